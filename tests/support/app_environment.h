#pragma once

#include "fakes/recording_analytics_client.h"
#include "fakes/fake_video_player.h"
#include "fakes/recording_notifications.h"
#include "fakes/recording_url_opener.h"
#include "platform/deep_link_stream.h"
#include "platform/hot_keys.h"
#include "platform/main_window.h"
#include "platform/platform_services.h"
#include "platform/secret_store.h"
#include "platform/window_control.h"
#include "support/console_capture.h"
#include "support/temp_home.h"
#include "support/temp_preference_store.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace velto::test {

// What the host gives the application, for one test: a temporary home and
// preference store, the main window with its window control (quitting is
// only counted), recording notifications and analytics, an in-memory secret
// store, its own hot-key registry and deep-link stream, a link opener and a
// video player that only note their addresses, and the console captured.
class AppEnvironment {
public:
    AppEnvironment();
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment &) = delete;
    AppEnvironment &operator=(const AppEnvironment &) = delete;

    // Writes a configuration asset into the temporary home; returns its path.
    QString writeEnv(const QString &text) const;
    // A complete configuration with loopback addresses.
    static QString validEnv();

    // Today's log file, without the banner lines.
    QStringList logFileLines() const;

    // The platform services of this test: its fakes, the temporary
    // preference store and hot-key registry, its link opener, deep-link
    // stream and video players, and the real process runner, backend client
    // (a new one at each call), file dialogs, application launcher and audio
    // player.
    PlatformServices platform();
    // The same, with Pro Tools' scripting service at `ptsl` (a fake's
    // address) and the DAW bundles looked for below `fileSystemRoot`.
    PlatformServices platform(const QString &ptsl, const QString &fileSystemRoot);

    TempHome home;
    TempPreferenceStore prefs;
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    HotKeyManager hotKeys;
    // The test's own incoming links.
    std::shared_ptr<DeepLinkStream> deepLinks = std::make_shared<DeepLinkStream>();
    // Notes the web addresses the program opens; no browser starts.
    std::shared_ptr<RecordingUrlOpener> urlOpener = std::make_shared<RecordingUrlOpener>();
    QPointer<MainWindow> window;
    QPointer<WindowControl> control;
    int quitCalls = 0;
    QList<QUrl> videos;
    // Makes players that note their addresses in `videos`.
    VideoPlayerFactory videoPlayers = [this] { return std::make_unique<FakeVideoPlayer>(&videos); };
    ConsoleCapture console;
};

} // namespace velto::test
