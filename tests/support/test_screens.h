#pragma once

// The program's screens for tests: the real sign-in, shell and tour pages,
// plain named pages for the module screens unless a test gives its own, and
// a record of every chooser, settings page and outputs read asked for.

#include "fakes/fake_video_player.h"
#include "fakes/recording_analytics_client.h"
#include "features/login/login_page.h"
#include "platform/machine_paths.h"
#include "platform/peer_addresses.h"
#include "features/onboarding/onboarding_page.h"
#include "features/shell/app_routes.h"
#include "features/shell/app_shell.h"
#include "features/shell/module_navigation.h"
#include "core/services/link_requests.h"
#include "features/shell/module_screens.h"
#include "platform/hot_keys.h"
#include "platform/http_backend_client.h"
#include "platform/process_runner.h"
#include "platform/secret_store.h"
#include "platform/url_opener.h"
#include "support/temp_preference_store.h"

#include <QLabel>
#include <QStringList>
#include <functional>

namespace velto::test {

class TestScreens : public AppRoutes, public ModuleScreens {
public:
    explicit TestScreens(StateContainer &state) : state(state), navigation(state, *this) {}

    QWidget *login(const QString &token = {}) override
    {
        return new Login(state, *this, *analytics, token, nullptr, hotKeys, *backend, *preferences, secrets,
                         MachinePaths{}.applicationsFolder, *processRunner, linkRequests, *urlOpener, videoPlayers);
    }
    QWidget *shell() override { return new AppShell(state, navigation, *this, *backend, *preferences, *urlOpener); }
    QWidget *onboarding() override
    {
        return new Onboarding(state, *this, *analytics, *preferences, *processRunner, *urlOpener, videoPlayers);
    }
    QString companionAddress() const override { return companion; }

    QWidget *makeHome(bool needImportDialog) override
    {
        if (home)
            return home(needImportDialog);
        return plainPage(QStringLiteral("Home"));
    }
    QWidget *makeExportMain(const ExportSessionArgs &args) override
    {
        if (exportMain)
            return exportMain(args);
        return plainPage(QStringLiteral("ExportMain"));
    }
    QCoro::Task<bool> showSettings() override
    {
        opened << QStringLiteral("settings");
        if (settings)
            co_return co_await settings();
        co_return false;
    }
    void showExportSettings() override { opened << QStringLiteral("exportSettings"); }
    QCoro::Task<void> sessionDialogProTools(QWidget *) override { return record(QStringLiteral("protools")); }
    QCoro::Task<void> sessionDialogLogicPro(QWidget *) override { return record(QStringLiteral("logic")); }
    QCoro::Task<void> sessionDialogNone(QWidget *) override { return record(QStringLiteral("none")); }
    QCoro::Task<void> sessionDialogAll(QWidget *) override { return record(QStringLiteral("all")); }
    QCoro::Task<void> sessionDialogProToolsBatchImport(QWidget *) override
    {
        return record(QStringLiteral("batchImport"));
    }
    QCoro::Task<void> getOutputs(QWidget *) override
    {
        opened << QStringLiteral("outputs");
        if (outputs)
            co_await outputs();
    }
    void perpetualCheckProtools() override { opened << QStringLiteral("watcher"); }
    QWidget *makeImportQueue() override
    {
        opened << QStringLiteral("importQueue");
        return plainPage(QStringLiteral("MultiImport"));
    }

    StateContainer &state;
    ModuleNavigation navigation;
    // The registry of the sign-in page's key.
    HotKeyManager hotKeys;
    // The links the sign-in pages send the user for.
    LinkRequests linkRequests;
    // What the sign-in and tour pages report to.
    std::shared_ptr<AnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    // Where the pages keep their settings and the sign-in (a test may give
    // its own).
    TempPreferenceStore ownPreferences;
    std::shared_ptr<PreferenceStore> preferences = ownPreferences.shared();
    std::shared_ptr<SecretStore> secrets = std::make_shared<MemorySecretStore>();
    // The account screens' backend client, its session kept in `secrets`
    // (not initialised unless a test points it at a backend).
    std::shared_ptr<BackendClient> backend = std::make_shared<HttpBackendClient>(secrets);
    // Where the sign-out tells the companion (the standard address unless a
    // test points it at its fake).
    QString companion = PeerAddresses{}.companion;
    // What the sign-in and tour pages run their probes and scripts on.
    std::shared_ptr<ProcessRunner> processRunner = std::make_shared<QtProcessRunner>();
    // Where the pages open web addresses (the desktop's browser unless a
    // test gives its own).
    std::shared_ptr<UrlOpener> urlOpener = std::make_shared<DesktopUrlOpener>();
    // What the tour's videos play on (players that note their addresses in
    // `videos` unless a test gives its own).
    QList<QUrl> videos;
    VideoPlayerFactory videoPlayers = [this] { return std::make_unique<FakeVideoPlayer>(&videos); };
    // What a test puts in place of the plain pages and the empty operations.
    std::function<QWidget *(bool needImportDialog)> home{};
    std::function<QWidget *(const ExportSessionArgs &)> exportMain{};
    std::function<QCoro::Task<bool>()> settings{};
    std::function<QCoro::Task<void>()> outputs{};
    // Every chooser, settings page, outputs read and watcher start asked for.
    QStringList opened;

private:
    static QWidget *plainPage(const QString &name)
    {
        auto *page = new QLabel(name);
        page->setObjectName(name);
        return page;
    }
    QCoro::Task<void> record(QString what)
    {
        opened << what;
        co_return;
    }
};

} // namespace velto::test
