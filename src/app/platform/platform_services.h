#pragma once

#include "platform/audio_player.h"
#include "platform/machine_paths.h"
#include "platform/peer_addresses.h"
#include "platform/video_player.h"

#include <memory>

namespace velto {

class AnalyticsClient;
class AppLauncher;
class BackendClient;
class DeepLinkStream;
class FileDialogs;
class HotKeyManager;
class Notifications;
class PreferenceStore;
class ProcessRunner;
class PtslWorker;
class SecretStore;
class UrlOpener;
class WindowControl;

// The services the platform gives the program. The host builds them once
// (desktopPlatformServices) and hands them to the composition root, which
// hands each engine service, holder and screen the ones it uses; a test
// builds its own with fakes. Nothing below the root reaches them any other
// way.
struct PlatformServices {
    std::shared_ptr<ProcessRunner> processRunner{};
    std::shared_ptr<PreferenceStore> preferences{};
    std::shared_ptr<SecretStore> secrets{};
    std::shared_ptr<BackendClient> backend{};
    std::shared_ptr<Notifications> notifications{};
    std::shared_ptr<FileDialogs> fileDialogs{};
    std::shared_ptr<AnalyticsClient> analytics{};
    // The hot-key registry; it lives as long as the application object.
    HotKeyManager *hotKeys = nullptr;
    // The main window's control; the host sets it once the window exists.
    WindowControl *windowControl = nullptr;
    // Opens the companion application's bundle.
    std::shared_ptr<AppLauncher> appLauncher{};
    // Where the peers on this machine listen (the standard addresses).
    PeerAddresses peers{};
    // Where the program looks on this machine (the host takes the file-system
    // root from the environment, for the development stand-ins).
    MachinePaths paths{};
    // The thread for the gRPC start and wind-down of every PTSL client (the
    // host makes it; none: the engine makes its own).
    std::shared_ptr<PtslWorker> ptslWorker{};
    // The incoming links (later launches, the start link); the root view
    // listens to it.
    std::shared_ptr<DeepLinkStream> deepLinks{};
    // Hands addresses to the browser.
    std::shared_ptr<UrlOpener> urlOpener{};
    // Make the import screen's preview player and the tour's video players.
    AudioPlayerFactory audioPlayers{};
    VideoPlayerFactory videoPlayers{};
};

// The desktop's own services, as a run of the program uses them.
PlatformServices desktopPlatformServices();

} // namespace velto
