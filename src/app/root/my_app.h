#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class AppRoutes;
class DeepLinkStream;
class HotKeyManager;
class ModuleNavigation;
class Navigator;
class ProcessRunner;
class StateContainer;
class WindowControl;

// The background services that the root view starts, each without waiting,
// in this order.
struct RootServices {
    // The update check (AppUpdater.init); start-up gives the program's own
    // over the root navigator when none is set.
    std::function<QCoro::Task<void>()> updateCheck{};
    // Opens the companion application and starts the local server; start-up
    // fills it from the composition's companions when left empty.
    std::function<QCoro::Task<void>()> initLocalServer{};
    // The endless watchdog of the companion application; start-up fills it
    // like initLocalServer.
    std::function<QCoro::Task<void>()> watchCompanion{};
    // The deep-link dispatcher: handles one incoming link.
    std::function<void(const QString &)> dispatchDeepLink{};
    // The local server's port, whose listeners the kill switch ends.
    int localServerPort = 64183;
    // Records a page shown on the root navigator as a screen view
    // (analytics); none records nothing.
    std::function<void(const QString &screenName)> screenView{};
};

// The program's background services: the update check. Start-up adds the
// local-server launch and the companion watchdog of the composition's
// companions, and the deep-link dispatcher of the composition root.
RootServices defaultRootServices();

// The root view: starts the background services, takes over the main
// window (closing hides it), registers the in-application hot keys Cmd+Q
// and Cmd+Ctrl+F, and shows the root navigator with Login as first page.
class MyApp : public QWidget {
    Q_OBJECT
public:
    // `hotKeys` takes the in-application keys; the kill switch runs on
    // `runner`; the links of `deepLinks` go to the deep-link dispatcher.
    MyApp(StateContainer *state, WindowControl *window, RootServices services, AppRoutes &routes,
          ModuleNavigation &navigation, QWidget *parent, HotKeyManager &hotKeys, ProcessRunner &runner,
          DeepLinkStream &deepLinks);
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }
    StateContainer *state() const { return m_state; }
    // The hot keys' identifiers, once registered.
    QStringList hotKeyIds() const { return m_hotKeyIds; }

    // Cmd+Q: allow closing again, close the window, destroy it.
    void quit();
    // Stops the DAW work under way (at most kQuitStopLimitMs), then quits.
    QCoro::Task<void> quitWhenStopped();
    static constexpr int kQuitStopLimitMs = 30'000;
    // Cmd+Ctrl+F: kill every process that listens on the local server's port
    // with signal 9, then start the local server again.
    QCoro::Task<void> killSwitch();

    // The shell script of the kill switch; it takes the port as its first
    // argument.
    static QString killSwitchScript();

    // The latest start of the background work when no frame comes first.
    static constexpr int kBackgroundWorkLatestMs = 1000;

private:
    void initState(DeepLinkStream &deepLinks);
    void startBackgroundWork();
    QCoro::Task<void> initAll();
    void initWindow();
    void initDeepLinks(DeepLinkStream &deepLinks);
    void build();

    // Runs a window operation, then rebuilds.
    void windowAction(void (WindowControl::*action)());
    void onWindowClose();
    void onWindowFocus();
    void onWindowRestore();

    StateContainer *m_state;
    QPointer<WindowControl> m_window;
    RootServices m_services;
    AppRoutes &m_routes;
    // The navigation may go first (tests); it is only told about the root
    // navigator while both exist.
    QPointer<ModuleNavigation> m_navigation;
    Navigator *m_navigator = nullptr;
    QStringList m_hotKeyIds;
    bool m_backgroundWorkStarted = false;
    QMetaObject::Connection m_deepLinks;
    HotKeyManager &m_hotKeys;
    ProcessRunner &m_runner;
};

} // namespace velto
