/*
 * Answers sign-in and table requests from memory. The constructor binds the routes; a handler
 * checks the public key first and then, where the call needs one, the bearer token. Signing in and
 * refreshing both end in sessionFor, which records a new pair of tokens, and later requests are
 * traced back to their user through those records. Table reads work on a copy of the stored rows,
 * while inserts append to the rows themselves.
 */
#include "fakes/fake_backend.h"

#include <QDateTime>
#include <QUuid>
#include <algorithm>

namespace velto::test {

namespace {

FakeResponse jsonError(int status, const char *code, const QString &message)
{
    Json body = Json::object();
    body["code"] = code;
    body["message"] = message;
    return FakeResponse::json(body, status);
}

QString newToken(const char *kind)
{
    return QString::fromLatin1(kind) + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString bearerOf(const RecordedRequest &r)
{
    const QString header = QString::fromUtf8(r.headers.value(QStringLiteral("authorization")));
    return header.startsWith(QStringLiteral("Bearer ")) ? header.mid(7) : QString();
}

// A cell as PostgREST compares it with a filter value.
QString cellText(const Json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // Anything but text is compared by its JSON form: true matches "eq.true", but a stored 1.0
    // gives "1.0" and does not match "eq.1".
    return QString::fromStdString(v.dump());
}

// -1, 0, 1; numbers by value, everything else by its text.
int compareCells(const Json &a, const Json &b)
{
    // Numbers sort by value, so 9 comes before 10. As text they sort by character: "10" comes
    // before "9", and a version "0.10.0" before "0.9.0".
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(cellText(a), cellText(b));
}

} // namespace

FakeBackend::FakeBackend(QString anonKey) : m_anonKey(std::move(anonKey))
{
    on(QStringLiteral("POST"), QStringLiteral("/auth/v1/token"), [this](const RecordedRequest &r) { return token(r); });
    // Open to any method because userRecord itself tells GET from PUT and answers 405 to the rest.
    on(QStringLiteral("*"), QStringLiteral("/auth/v1/user"), [this](const RecordedRequest &r) { return userRecord(r); });
    on(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"), [this](const RecordedRequest &r) { return logout(r); });
    onPrefix(QStringLiteral("GET"), QStringLiteral("/rest/v1/"), [this](const RecordedRequest &r) { return tableRead(r); });
    onPrefix(QStringLiteral("POST"), QStringLiteral("/rest/v1/"),
             [this](const RecordedRequest &r) { return tableInsert(r); });
}

QString FakeBackend::addUser(const QString &email, const QString &password, const Json &userMetadata)
{
    // Metadata that is not an object becomes an empty one, since a later PUT writes into it by
    // key. Duplicate addresses are not checked; lookups take the first match.
    User u{QUuid::createUuid().toString(QUuid::WithoutBraces), email, password,
           userMetadata.is_object() ? userMetadata : Json::object()};
    m_users.append(u);
    return u.id;
}

Json FakeBackend::user(const QString &email) const
{
    for (const auto &u : m_users)
        if (u.email == email)
            return userJson(u);
    return Json();
}

void FakeBackend::expireAccessTokens()
{
    // The tokens stay in m_accessTokens and are only marked here. Tokens issued later are not in
    // the set, and refresh tokens are untouched, so a client can recover by refreshing.
    for (auto it = m_accessTokens.cbegin(); it != m_accessTokens.cend(); ++it)
        m_expiredTokens.insert(it.key());
}

void FakeBackend::setTable(const QString &table, const Json &rows)
{
    // Replaces the whole table. A value that is not an array is taken as its single row: {"id": 1}
    // is stored as [{"id": 1}].
    m_tables.insert(table, rows.is_array() ? rows : Json::array({rows}));
}

Json FakeBackend::rows(const QString &table) const { return m_tables.value(table, Json::array()); }

// Users are added to those already there, while a table replaces the one of its name and unnamed
// tables stay. A user without an address stops the load: the users before it are kept and no table
// is set.
bool FakeBackend::seed(const Json &data)
{
    if (!data.is_object())
        return false;
    const Json users = data.value("users", Json::array());
    const Json tables = data.value("tables", Json::object());
    if (!users.is_array() || !tables.is_object())
        return false;
    for (const auto &u : users) {
        const QString email = json::stringOr(u, "email");
        if (email.isEmpty())
            return false;
        addUser(email, json::stringOr(u, "password"), u.value("user_metadata", Json::object()));
    }
    for (auto it = tables.begin(); it != tables.end(); ++it)
        setTable(QString::fromStdString(it.key()), it.value());
    return true;
}

Json FakeBackend::settingsSeed(const Settings &settings)
{
    Json utils = Json::object();
    utils["version"] = settings.version;
    utils["silicon_link"] = settings.siliconLink;
    utils["intel_link"] = settings.intelLink;
    utils["variables"] = Json{{"domain", settings.domain}, {"domain_no_scheme", settings.domainNoScheme}};
    utils["zarido"] = Json{
        {"active", settings.zaridoActive}, {"loginUrl", settings.zaridoLoginUrl}, {"apiUrl", settings.zaridoApiUrl}};
    utils["dynamic_components"] = Json::object();
    Json version = Json::object();
    version["version"] = settings.version;
    version["mandatory_update"] = false;
    version["release_date"] = "2024-01-01";
    // The update check reads the newest row of "product_versions_logic".
    Json logicVersion = version;
    // The copy keeps the version number equal in both version tables; only the changelog and the
    // links are added to it.
    logicVersion["changelog"] = "";
    logicVersion["download_base_url"] = settings.siliconLink;
    logicVersion["installer_url"] = settings.siliconLink;
    return Json{{"tables", Json{{"utils", Json::array({utils})},
                                {"product_versions", Json::array({version})},
                                {"product_versions_logic", Json::array({logicVersion})}}}};
}

Json FakeBackend::userJson(const User &u) const
{
    Json j = Json::object();
    j["id"] = u.id;
    j["aud"] = "authenticated";
    j["role"] = "authenticated";
    j["email"] = u.email;
    j["app_metadata"] = Json{{"provider", "email"}, {"providers", Json::array({"email"})}};
    j["user_metadata"] = u.metadata;
    return j;
}

std::optional<FakeResponse> FakeBackend::refusedKey(const RecordedRequest &r) const
{
    if (QString::fromUtf8(r.headers.value(QStringLiteral("apikey"))) != m_anonKey)
        return FakeResponse::json(Json{{"message", "Invalid API key"}}, 401);
    return std::nullopt;
}

std::optional<QString> FakeBackend::bearerUser(const RecordedRequest &r, FakeResponse &refusal, bool rest) const
{
    const QString bearer = bearerOf(r);
    // Expired tokens must be looked for first: they are still in m_accessTokens and would pass the
    // lookup below. `rest` picks the error style, 401 with a PGRST code for tables and 403
    // "bad_jwt" for the account calls.
    if (m_expiredTokens.contains(bearer)) {
        refusal = rest ? jsonError(401, "PGRST303", QStringLiteral("JWT expired"))
                       : jsonError(403, "bad_jwt",
                                   QStringLiteral("invalid JWT: unable to parse or verify signature, "
                                                  "token has invalid claims: token is expired"));
        return std::nullopt;
    }
    const auto it = m_accessTokens.constFind(bearer);
    if (it == m_accessTokens.constEnd()) {
        refusal = rest ? jsonError(401, "PGRST301", QStringLiteral("JWSError JWSInvalidSignature"))
                       : jsonError(403, "bad_jwt", QStringLiteral("invalid JWT: unable to parse or verify signature"));
        return std::nullopt;
    }
    return *it;
}

FakeResponse FakeBackend::sessionFor(const QString &userId)
{
    const auto u = std::find_if(m_users.cbegin(), m_users.cend(), [&](const User &x) { return x.id == userId; });
    const QString access = newToken("access");
    const QString refresh = newToken("refresh");
    m_accessTokens.insert(access, userId);
    m_refreshTokens.insert(refresh, userId);
    Json j = Json::object();
    j["access_token"] = access;
    j["token_type"] = "bearer";
    // The lifetime is only told to the client; no clock is checked here. With a lifetime of 1 the
    // token is still accepted after that second, until expireAccessTokens or a sign-out.
    j["expires_in"] = m_tokenLifetime;
    j["expires_at"] = QDateTime::currentSecsSinceEpoch() + m_tokenLifetime;
    j["refresh_token"] = refresh;
    j["user"] = u != m_users.cend() ? userJson(*u) : Json::object();
    return FakeResponse::json(j);
}

FakeResponse FakeBackend::token(const RecordedRequest &r)
{
    if (auto refused = refusedKey(r))
        return *refused;
    const QString grant = r.query.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
    const Json body = r.jsonBody().value_or(Json::object());
    if (grant == u"password") {
        const QString email = json::stringOr(body, "email");
        const QString password = json::stringOr(body, "password");
        // The address is matched without regard to case, the password exactly.
        for (const auto &u : m_users)
            if (u.email.compare(email, Qt::CaseInsensitive) == 0 && u.password == password)
                return sessionFor(u.id);
        return jsonError(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
    }
    if (grant == u"refresh_token") {
        const QString refresh = json::stringOr(body, "refresh_token");
        const auto it = m_refreshTokens.constFind(refresh);
        if (it == m_refreshTokens.constEnd())
            return jsonError(400, "refresh_token_not_found",
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        // Copied before the removal, which destroys the value the iterator points to. A second use
        // of the same refresh token then gets the 400 above.
        const QString userId = *it;
        m_refreshTokens.remove(refresh); // a refresh token is used once
        return sessionFor(userId);
    }
    return jsonError(400, "validation_failed", QStringLiteral("unsupported_grant_type"));
}

FakeResponse FakeBackend::userRecord(const RecordedRequest &r)
{
    if (auto refused = refusedKey(r))
        return *refused;
    FakeResponse refusal;
    const auto userId = bearerUser(r, refusal, false);
    if (!userId)
        return refusal;
    for (auto &u : m_users) {
        if (u.id != *userId)
            continue;
        if (r.method == u"PUT") {
            // Only "data" is read, and it is merged key by key: {"a": 1} sent to a user with {"a":
            // 0, "b": 2} leaves {"a": 1, "b": 2}.
            const Json body = r.jsonBody().value_or(Json::object());
            const Json data = body.value("data", Json::object());
            if (data.is_object())
                for (auto it = data.begin(); it != data.end(); ++it)
                    u.metadata[it.key()] = it.value();
        } else if (r.method != u"GET") {
            return jsonError(405, "method_not_allowed", QStringLiteral("Method not allowed"));
        }
        return FakeResponse::json(userJson(u));
    }
    return jsonError(404, "user_not_found", QStringLiteral("User from sub claim in JWT does not exist"));
}

FakeResponse FakeBackend::logout(const RecordedRequest &r)
{
    if (auto refused = refusedKey(r))
        return *refused;
    FakeResponse refusal;
    if (!bearerUser(r, refusal, false))
        return refusal;
    // Ends this one access token; the user's refresh tokens and other sessions go on. The removed
    // token is from now on refused as invalid.
    m_accessTokens.remove(bearerOf(r));
    return FakeResponse{204, {}, "application/json", 0};
}

std::optional<FakeResponse> FakeBackend::refusedTableCall(const RecordedRequest &r, QString &table) const
{
    if (auto refused = refusedKey(r))
        return refused;
    // The public key as bearer stands for a caller who is not signed in. It is no issued token, so
    // bearerUser would refuse it.
    if (bearerOf(r) != m_anonKey) {
        FakeResponse refusal;
        if (!bearerUser(r, refusal, true))
            return refusal;
    }
    table = r.path.mid(QStringLiteral("/rest/v1/").size());
    return std::nullopt;
}

FakeResponse FakeBackend::tableRead(const RecordedRequest &r)
{
    QString table;
    if (auto refused = refusedTableCall(r, table))
        return *refused;
    if (!m_tables.contains(table))
        return jsonError(404, "42P01", QStringLiteral("relation \"public.%1\" does not exist").arg(table));
    QList<Json> out;
    for (const auto &row : m_tables.value(table))
        out.append(row);

    QStringList orders;
    int limit = -1;
    QStringList columns;
    // Filters cut the rows as they are met, each narrowing what the last one left. The order,
    // limit and columns are only noted and applied after the loop, so their place in the query
    // does not matter.
    for (const auto &[key, value] : r.query.queryItems(QUrl::FullyDecoded)) {
        if (key == u"select") {
            if (value != u"*")
                columns = value.split(u',');
        } else if (key == u"order") {
            orders = value.split(u',');
        } else if (key == u"limit") {
            limit = value.toInt();
        } else if (value.startsWith(QStringLiteral("eq."))) {
            const QString wanted = value.mid(3);
            const std::string column = key.toStdString();
            out.removeIf([&](const Json &row) {
                return !row.contains(column) || row[column].is_null() || cellText(row[column]) != wanted;
            });
        } else {
            // Other operators, such as "gt.5", are refused; passing over them would return rows
            // the caller meant to leave out.
            return jsonError(400, "PGRST100", QStringLiteral("failed to parse filter (%1)").arg(value));
        }
    }
    // Keys are applied from last to first with a stable sort, so the first one decides and later
    // ones break its ties. For "order=a,b.desc" the rows are sorted by b downwards, then by a, and
    // rows with equal a keep their order by b.
    for (auto it = orders.crbegin(); it != orders.crend(); ++it) {
        const QStringList parts = it->split(u'.');
        const std::string column = parts.value(0).toStdString();
        const bool ascending = !parts.contains(QStringLiteral("desc"));
        // Without a nulls mark, nulls come last ascending and first descending.
        const bool nullsFirst = parts.contains(QStringLiteral("nullsfirst"))
                                || (!parts.contains(QStringLiteral("nullslast")) && !ascending);
        std::stable_sort(out.begin(), out.end(), [&](const Json &a, const Json &b) {
            const bool an = !a.contains(column) || a[column].is_null();
            const bool bn = !b.contains(column) || b[column].is_null();
            // Two nulls count as equal, because the sort needs an ordering in which neither of two
            // equal rows comes before the other.
            if (an || bn)
                return an != bn && (nullsFirst ? an : bn);
            const int c = compareCells(a[column], b[column]);
            return ascending ? c < 0 : c > 0;
        });
    }
    // Cut after sorting, so "order=id.desc&limit=1" gives the row with the highest id. Without a
    // limit, the -1 keeps all rows.
    if (limit >= 0 && out.size() > limit)
        out.resize(limit);
    Json rows = Json::array();
    for (const auto &row : out) {
        if (columns.isEmpty()) {
            rows.push_back(row);
            continue;
        }
        // Columns are picked last, so rows can be sorted by one that is not asked for. A column
        // the row lacks is left out, not sent as null.
        Json picked = Json::object();
        for (const auto &c : columns)
            if (row.contains(c.toStdString()))
                picked[c.toStdString()] = row[c.toStdString()];
        rows.push_back(picked);
    }
    // The caller wants one bare object instead of a list, which needs exactly one row. The limit
    // has been applied by now, so "limit=1" makes several matches a valid answer.
    if (r.headers.value(QStringLiteral("accept")).contains("application/vnd.pgrst.object+json")) {
        if (rows.size() != 1) {
            Json body = Json::object();
            body["code"] = "PGRST116";
            body["details"] = QStringLiteral("The result contains %1 rows").arg(rows.size());
            body["hint"] = nullptr;
            body["message"] = "JSON object requested, multiple (or no) rows returned";
            return FakeResponse::json(body, 406);
        }
        return FakeResponse::json(rows[0]);
    }
    return FakeResponse::json(rows);
}

FakeResponse FakeBackend::tableInsert(const RecordedRequest &r)
{
    QString table;
    if (auto refused = refusedTableCall(r, table))
        return *refused;
    const auto body = r.jsonBody();
    if (!body || !(body->is_object() || body->is_array()))
        return jsonError(400, "PGRST102", QStringLiteral("Empty or invalid json"));
    // Indexing creates an unknown table with a null value, which is then made an array; a first
    // insert thus brings a table into being that reads can find.
    Json &rows = m_tables[table];
    if (!rows.is_array())
        rows = Json::array();
    if (body->is_array())
        for (const auto &row : *body)
            rows.push_back(row);
    else
        rows.push_back(*body);
    return FakeResponse{201, {}, "application/json", 0};
}

} // namespace velto::test
