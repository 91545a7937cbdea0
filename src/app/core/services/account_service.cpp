#include "core/services/account_service.h"

#include "core/config/app_version.h"
#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/services/backend_reports.h"
#include "core/services/system_info.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "platform/analytics_client.h"
#include "platform/backend_client.h"
#include "platform/preference_store.h"

namespace velto {

namespace {

QString jsonText(const Json &j, const char *key)
{
    const Json *v = json::member(j, key);
    return v ? json::textOf(*v) : QString();
}

QString requiredString(const Json &j, const char *key) { return QString::fromStdString(j.at(key).get<std::string>()); }

} // namespace

AccountService::AccountService(BackendClient &backend, AnalyticsClient &analytics, PreferenceStore &preferences,
                               QString applicationsFolder, ProcessRunner &runner)
    : m_backend(backend), m_analytics(analytics), m_preferences(preferences),
      m_applicationsFolder(std::move(applicationsFolder)), m_runner(runner)
{
}

std::optional<QString> AccountService::savedEmail() const { return prefs::stored(prefs::email, m_preferences); }

void AccountService::rememberEmail(const QString &email)
{
    writeOrLog([&] { prefs::write(prefs::email, email, m_preferences); });
}

QCoro::Task<std::optional<BackendUser>> AccountService::userOrRefreshed()
{
    bool expired = false;
    try {
        BackendUser user = co_await m_backend.getUser();
        co_return user;
    } catch (const BackendAuthError &e) {
        expired = QString::fromUtf8(e.what()).contains(QStringLiteral("expired"));
        if (!expired)
            co_return std::nullopt;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("\u274C An unexpected error occurred: ") + errorText(e));
        co_return std::nullopt;
    }
    logDebug(QStringLiteral("\u26A0\uFE0F Token expired. Attempting to refresh session..."));
    try {
        co_await m_backend.refreshSession();
        logDebug(QStringLiteral("\u2705 Session refreshed successfully."));
        BackendUser user = co_await m_backend.getUser();
        co_return user;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("\u274C Failed to refresh session: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<BackendUser>> AccountService::restoreSession(QString token)
{
    co_await m_backend.waitUntilRestored();
    if (!token.isEmpty())
        co_await m_backend.setSession(token);
    std::optional<BackendUser> user = co_await userOrRefreshed();
    co_return user;
}

QCoro::Task<BackendSession> AccountService::signIn(QString email, QString password)
{
    BackendSession session = co_await m_backend.signInWithPassword(email, password);
    const BackendUser user = co_await m_backend.getUser();
    spawnGuarded(sendUsageSupa(m_backend, user.email, m_runner), QStringLiteral("_sendUsageSupa"));
    co_return session;
}

QCoro::Task<void> AccountService::firstRunCheck(std::function<void()> tourDue)
{
    try {
        const BackendUser user = co_await m_backend.getUser();
        const bool done = json::boolOr(user.userMetadata, "onboarding_v1", false);
        if (!done) {
            if (tourDue)
                tourDue();
            Json update = Json::object();
            update["onboarding_v1"] = true;
            co_await m_backend.updateUserMetadata(update);
        }
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error checking the first run: ") + errorText(e));
    }
}

QCoro::Task<void> AccountService::identify(BackendUser user)
{
    const Json daws = co_await getDawsVersions(m_applicationsFolder, m_runner);
    const Json software = co_await getSoftwareVersions(m_applicationsFolder, m_runner);
    Json properties = Json::object();
    properties["email"] = user.email.toStdString();
    properties["daw"] = daws;
    properties["sofware"] = software;
    m_analytics.identify(user.id, properties);
    m_analytics.capture(QStringLiteral("login"));
}

QCoro::Task<SettingsRow> AccountService::readSettingsRow(Deployment current)
{
    BackendQuery utilsQuery(QStringLiteral("utils"));
    utilsQuery.single();
    SettingsRow out;
    out.row = co_await m_backend.select(utilsQuery);
    out.deployment = std::move(current);
    Deployment &d = out.deployment;
    try {
        const Json &variables = out.row.at("variables");
        logDebug(QStringLiteral("variables ") + json::dump(variables));
        logDebug(QStringLiteral("domain name ") + d.domainName + QStringLiteral(" domain no scheme ") +
                 d.domainNameNoScheme);
        d.domainName = requiredString(variables, "domain");
        d.domainNameNoScheme = requiredString(variables, "domain_no_scheme");
        const Json &zarido = out.row.at("zarido");
        const bool active = zarido.at("active").get<bool>();
        const QString loginUrl = requiredString(zarido, "loginUrl");
        const QString apiUrl = requiredString(zarido, "apiUrl");
        logDebug(QStringLiteral("Setting zarido variables: isActive=") +
                 (active ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", loginUrl=") +
                 loginUrl + QStringLiteral(", apiUrl=") + apiUrl);
        d.zaridoActive = active;
        d.zaridoLoginUrl = loginUrl;
        d.zaridoBaseApiUrl = apiUrl;
        logDebug(QStringLiteral("domain name ") + d.domainName + QStringLiteral(" domain no scheme ") +
                 d.domainNameNoScheme);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error reading the settings row: ") + QString::fromUtf8(e.what()));
    }
    const Json *components = json::member(out.row, "dynamic_components");
    if (components && components->is_object()) {
        d.dynamicComponents = *components;
        out.hasDynamicComponents = true;
    }
    co_return out;
}

QCoro::Task<UpdateOffer> AccountService::checkForUpdate(Json settingsRow)
{
    BackendQuery versionQuery(QStringLiteral("product_versions"));
    versionQuery.order(QStringLiteral("release_date")).limit(1).single();
    const Json newest = co_await m_backend.select(versionQuery);
    logDebug(QStringLiteral("versionSupa ") + json::dump(newest));
    UpdateOffer offer;
    const QString remote = jsonText(settingsRow, "version");
    if (!remote.isEmpty() && isRemoteVersionNewer(appVersion(), remote)) {
        offer.newer = true;
        offer.siliconLink = jsonText(settingsRow, "silicon_link");
        offer.intelLink = jsonText(settingsRow, "intel_link");
        offer.mandatory = json::boolOr(newest, "mandatory_update", false);
    }
    co_return offer;
}

} // namespace velto
