#pragma once

// A signed-out program around the account screens: the fake backend with
// one user and the settings rows, fake macOS tools (every permission granted
// unless a test says otherwise), a recording browser, the state container
// and a shown root navigator whose routes are the real screens.

#include "core/config/app_version.h"
#include "core/utils/delay.h"
#include "platform/backend_client.h"
#include "platform/machine_paths.h"
#include "platform/url_opener.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_url_opener.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/test_screens.h"

#include <optional>

namespace velto::test {

class AccountFixture {
public:
    static inline const QString kEmail = QStringLiteral("dev@velto.local");
    static inline const QString kPassword = QStringLiteral("s3cret-Pa55");

    explicit AccountFixture(const QStringList &tools = {QStringLiteral("osascript"), QStringLiteral("open")})
    {
        setDelayPace(0.001);
        initAppVersion();
        fakeTools.emplace(tools);
        backend.start();
        backend.seed(defaultTables());
        userId = backend.addUser(kEmail, kPassword, Json{{"onboarding_v1", true}});
        screens.backend = std::make_shared<HttpBackendClient>(env.secrets);
        client().initialize(backend.baseUrl(), FakeBackend::kAnonKey);
        runTask(client().waitUntilRestored());
        screens.urlOpener = opener;
        screens.videoPlayers = env.videoPlayers;
        screens.analytics = env.analytics;
        screens.preferences = env.prefs.shared();
        screens.secrets = env.secrets;
        screens.navigation.setRoot(&nav);
        nav.resize(771, 823);
        nav.show();
    }
    ~AccountFixture()
    {
        nav.replaceAll(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setDelayPace(1.0);
    }

    static Json defaultTables()
    {
        return FakeBackend::settingsSeed({.version = "0.0.1",
                                          .siliconLink = "https://downloads.example/velto-arm64.dmg",
                                          .intelLink = "https://downloads.example/velto-x86_64.dmg",
                                          .domain = "https://app.example",
                                          .domainNoScheme = "app.example",
                                          .zaridoActive = true,
                                          .zaridoLoginUrl = "https://z.example/login",
                                          .zaridoApiUrl = "https://z.example/api"});
    }

    // Signs the stored session in, as an earlier run would have left it.
    void storeSession() { runTask(client().signInWithPassword(kEmail, kPassword)); }
    // The program's backend client, pointed at the fake backend; the real
    // screens of `screens` are given it.
    BackendClient &client() const { return *screens.backend; }

    Login *mountLogin(const QString &token = {})
    {
        auto *login = new Login(state, screens, *env.analytics, token, nullptr, screens.hotKeys, client(),
                                env.prefs.store(), env.secrets, MachinePaths{}.applicationsFolder,
                                *screens.processRunner, screens.linkRequests, *opener, env.videoPlayers);
        // A link's sign-in page goes over the form on purpose.
        nav.pushAgain(login, QStringLiteral("Login"));
        return login;
    }

    QString topName() const { return nav.top().name; }
    bool waitForTop(const QString &name, int ms = 5000)
    {
        return waitUntil([&] { return topName() == name; }, ms);
    }
    QList<RecordedRequest> tokenGrants(const QString &grant) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : backend.requestsTo(QStringLiteral("/auth/v1/token")))
            if (r.query.queryItemValue(QStringLiteral("grant_type")) == grant)
                out.append(r);
        return out;
    }

    AppEnvironment env;
    std::optional<FakeTools> fakeTools;
    FakeBackend backend;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    StateContainer state{nullptr, env.prefs.shared()};
    TestScreens screens{state};
    Navigator nav;
    QString userId;
};

} // namespace velto::test
