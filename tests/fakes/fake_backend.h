#pragma once

#include "fakes/http_fake_server.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace velto::test {

// The hosted backend on loopback: the authentication service ("/auth/v1":
// password and refresh-token grants, the user record, sign-out) over an
// in-memory user list, and the tables ("/rest/v1/<table>": reads with
// select, eq filters, order, limit and single-row answers; inserts) over
// in-memory rows. Every request is recorded (HttpFakeServer::requests()).
// Requests without the right "apikey" are refused, as the service does.
class FakeBackend : public HttpFakeServer {
public:
    static inline const QString kAnonKey = QStringLiteral("test-anon-key");

    explicit FakeBackend(QString anonKey = kAnonKey);

    // Adds a user; returns its id.
    QString addUser(const QString &email, const QString &password, const Json &userMetadata = Json::object());
    Json user(const QString &email) const;

    // Seconds an access token lives (default 3600).
    void setTokenLifetime(qint64 seconds) { m_tokenLifetime = seconds; }
    // Every access token issued so far is refused from now on as expired.
    void expireAccessTokens();
    // Issued refresh tokens are refused from now on.
    void revokeRefreshTokens() { m_refreshTokens.clear(); }

    void setTable(const QString &table, const Json &rows);
    Json rows(const QString &table) const;

    // Loads {"users": [{"email", "password", "user_metadata"}], "tables":
    // {"name": [rows]}}; false when the JSON has another shape.
    bool seed(const Json &data);

    // The settings the program reads at start, as seed() takes them: one
    // "utils" row (the newest version, its downloads, the web app's address,
    // the upload service) and one row of that version in "product_versions"
    // and in "product_versions_logic" (the update check's table).
    struct Settings {
        std::string version;
        std::string siliconLink{};
        std::string intelLink{};
        std::string domain; // with its scheme
        std::string domainNoScheme;
        bool zaridoActive = false;
        std::string zaridoLoginUrl;
        std::string zaridoApiUrl;
    };
    static Json settingsSeed(const Settings &settings);

    const QString &anonKey() const { return m_anonKey; }

private:
    struct User {
        QString id;
        QString email;
        QString password;
        Json metadata;
    };

    FakeResponse token(const RecordedRequest &r);
    FakeResponse userRecord(const RecordedRequest &r);
    FakeResponse logout(const RecordedRequest &r);
    FakeResponse tableRead(const RecordedRequest &r);
    FakeResponse tableInsert(const RecordedRequest &r);
    // The refusal of a table request by its key or caller (the anon key or
    // a user's valid token); otherwise nothing, and the table its path names.
    std::optional<FakeResponse> refusedTableCall(const RecordedRequest &r, QString &table) const;

    std::optional<FakeResponse> refusedKey(const RecordedRequest &r) const;
    // The user of the bearer token; an error answer when the token is
    // unknown or expired.
    std::optional<QString> bearerUser(const RecordedRequest &r, FakeResponse &refusal, bool rest) const;
    FakeResponse sessionFor(const QString &userId);
    Json userJson(const User &u) const;

    QString m_anonKey;
    qint64 m_tokenLifetime = 3600;
    QList<User> m_users;
    QHash<QString, QString> m_accessTokens;  // token -> user id
    QSet<QString> m_expiredTokens;
    QHash<QString, QString> m_refreshTokens; // token -> user id
    QHash<QString, Json> m_tables;
};

} // namespace velto::test
