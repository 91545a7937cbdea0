/*
 * Assembles the real desktop implementations behind the interfaces the rest of the program uses.
 * The order of construction matters where one service is built on another: the secret store comes
 * before the backend client and the process runner before the application launcher, each pair
 * sharing one instance. Fields not set here keep their defaults, so the window control and the
 * PTSL worker stay null.
 */
#include "platform/platform_services.h"

#include "platform/analytics_client.h"
#include "platform/app_launcher.h"
#include "platform/backend_client.h"
#include "platform/child_thread.h"
#include "platform/deep_link_stream.h"
#include "platform/file_dialogs.h"
#include "platform/hot_keys.h"
#include "platform/http_backend_client.h"
#include "platform/notifications.h"
#include "platform/posthog_analytics_client.h"
#include "platform/preference_store.h"
#include "platform/process_runner.h"
#include "platform/secret_store.h"
#include "platform/url_opener.h"

#include <QCoreApplication>

namespace velto {

PlatformServices desktopPlatformServices()
{
    PlatformServices services;
    services.processRunner = std::make_shared<QtProcessRunner>(std::make_shared<ChildThread>());
    services.preferences = std::make_shared<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultPath());
    services.secrets = std::make_shared<KeychainSecretStore>();
    services.backend = std::make_shared<HttpBackendClient>(services.secrets);
    services.notifications = std::make_shared<FreedesktopNotifications>();
    services.fileDialogs = std::make_shared<QtFileDialogs>();
    services.analytics = std::make_shared<PostHogAnalyticsClient>();
    // A plain pointer, not a shared one: the application object is passed in as parent, so it must
    // exist before this function is called.
    services.hotKeys = new HotKeyManager(QCoreApplication::instance());
    services.appLauncher = std::make_shared<SystemAppLauncher>(services.processRunner);
    services.deepLinks = std::make_shared<DeepLinkStream>();
    services.urlOpener = std::make_shared<DesktopUrlOpener>();
    services.audioPlayers = [](QObject *parent) { return makeAudioPlayer(parent); };
    services.videoPlayers = [] { return makeVideoPlayer(); };
    return services;
}

} // namespace velto
