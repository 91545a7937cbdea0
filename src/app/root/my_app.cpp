#include "root/my_app.h"

#include "state/daw_work.h"

#include "core/logging/log.h"
#include "root/app_updater.h"
#include "core/utils/delay.h"
#include "core/utils/first_frame_gate.h"
#include "core/utils/task_spawner.h"
#include "features/shell/app_routes.h"
#include "features/shell/module_navigation.h"
#include "platform/deep_link_stream.h"
#include "platform/first_frame_reporter.h"
#include "platform/hot_keys.h"
#include "platform/preference_store.h"
#include "platform/process_runner.h"
#include "platform/window_control.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "state/state_container.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {
// Runs the service with its function kept in this frame: a coroutine
// lambda's captures live in the lambda object, which must outlive the task.
QCoro::Task<void> runKept(std::function<QCoro::Task<void>()> make) { co_await make(); }

// Starts a task without waiting; it fails alone.
void start(const std::function<QCoro::Task<void>()> &make, const QString &where)
{
    if (make)
        spawnGuarded(runKept(make), where);
}
} // namespace

RootServices defaultRootServices()
{
    RootServices s;
    return s;
}

MyApp::MyApp(StateContainer *state, WindowControl *window, RootServices services, AppRoutes &routes,
             ModuleNavigation &navigation, QWidget *parent, HotKeyManager &hotKeys, ProcessRunner &runner,
             DeepLinkStream &deepLinks)
    : QWidget(parent), m_state(state), m_window(window), m_services(std::move(services)), m_routes(routes),
      m_navigation(&navigation), m_hotKeys(hotKeys), m_runner(runner)
{
    setObjectName(QStringLiteral("MyApp"));
    build();
    initState(deepLinks);
}

MyApp::~MyApp()
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    if (m_deepLinks)
        disconnect(m_deepLinks);
    if (m_navigation && m_navigation->root() == m_navigator)
        m_navigation->setRoot(nullptr);
}

void MyApp::initState(DeepLinkStream &deepLinks)
{
    // The update check and the companion processes (child processes, a
    // process scan, a request) wait until the first frame is on the screen,
    // so that they do not hold it up; a window that is not painted soon
    // does not hold them up either.
    new FirstFrameReporter(this, [this] { startBackgroundWork(); });
    QTimer::singleShot(kBackgroundWorkLatestMs, this, [this] { startBackgroundWork(); });
    if (m_window) {
        connect(m_window, &WindowControl::windowClose, this, &MyApp::onWindowClose);
        connect(m_window, &WindowControl::windowFocus, this, &MyApp::onWindowFocus);
        connect(m_window, &WindowControl::windowRestore, this, &MyApp::onWindowRestore);
    }
    spawnGuarded(initAll(), QStringLiteral("_initAll"));
    initWindow();
    initDeepLinks(deepLinks);
}

void MyApp::startBackgroundWork()
{
    if (m_backgroundWorkStarted)
        return;
    m_backgroundWorkStarted = true;
    // What waited for the first frame (the sign-in screen's start, requests)
    // goes first: it decides what the screen shows next.
    releaseAfterFirstFrame();
    // After it, also when start-up still holds the gate (see startApp).
    afterFirstFrame(this, [this] {
        start(m_services.updateCheck, QStringLiteral("AppUpdater.init"));
        start(m_services.initLocalServer, QStringLiteral("localserverComponents"));
        start(m_services.watchCompanion, QStringLiteral("managerVeltoManager"));
    });
}

QCoro::Task<void> MyApp::initAll()
{
    QPointer<MyApp> self(this);
    HotKey quitKey{Qt::Key_Q, Qt::ControlModifier, HotKeyScope::inApp};
    m_hotKeyIds << m_hotKeys.registerHotKey(quitKey, [self] {
        if (self)
            spawnGuarded(self->quitWhenStopped(), QStringLiteral("quit"));
    });
    co_await delay(0);
    if (!self)
        co_return;
    HotKey killKey{Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier, HotKeyScope::inApp};
    m_hotKeyIds << m_hotKeys.registerHotKey(killKey, [self] {
        if (self)
            spawnGuarded(self->killSwitch(), QStringLiteral("killSwitch"));
    });
    co_await delay(0);
    if (!self)
        co_return;
    update();
}

void MyApp::initWindow()
{
    if (!m_window)
        return;
    m_window->setPreventClose(true);
    m_window->focus();
    // The program shows its window, centred, with the start screen before
    // the root view exists; moved again, it would jump by its frame.
    if (!m_window->isVisible())
        m_window->center();
    m_window->show();
    update();
}

void MyApp::initDeepLinks(DeepLinkStream &deepLinks)
{
    auto dispatch = m_services.dispatchDeepLink;
    m_deepLinks = deepLinks.listen(this, [dispatch](const QString &link) {
        if (dispatch)
            dispatch(link);
        else
            logDebug(QStringLiteral("No deep-link dispatcher: link dropped."));
    });
}

void MyApp::build()
{
    installTheme(buildVeltoTheme());
    // The icon is drawn with text (fonts): after the first frame.
    afterFirstFrame(this, [] { QGuiApplication::setWindowIcon(applicationIcon()); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    m_navigator->setObjectName(QStringLiteral("rootNavigator"));
    layout->addWidget(m_navigator);
    m_navigation->setRoot(m_navigator);

    // The analytics route observer: every page shown is a screen view.
    auto screenView = m_services.screenView;
    connect(m_navigator, &Navigator::routePushed, this, [screenView](const QString &name, bool popup) {
        if (!popup && screenView)
            screenView(name);
    });
    m_navigator->push(m_routes.login(), QStringLiteral("Login"));
}

void MyApp::windowAction(void (WindowControl::*action)())
{
    if (m_window)
        (m_window->*action)();
    update();
}

void MyApp::onWindowClose() { windowAction(&WindowControl::hide); }

void MyApp::onWindowFocus() { update(); }

void MyApp::onWindowRestore() { windowAction(&WindowControl::show); }

QCoro::Task<void> MyApp::quitWhenStopped()
{
    QPointer<MyApp> self(this);
    // DAW work under way is stopped first, so that it puts the session back
    // as it found it (solos, mutes, the view).
    if (m_state) {
        const bool ended = co_await m_state->dawWorkProvider().stopAndWait(kQuitStopLimitMs);
        Q_UNUSED(ended);
    }
    if (self)
        self->quit();
}

void MyApp::quit()
{
    QPointer<WindowControl> window = m_window;
    if (!window)
        return;
    window->setPreventClose(false);
    if (window)
        window->close();
    if (window)
        window->destroy();
}

QString MyApp::killSwitchScript()
{
    return QStringLiteral(
        "port=\"$1\"\n"
        "pids=$(lsof -nP -t -iTCP:\"$port\" -sTCP:LISTEN 2>/dev/null)\n"
        "if [ -n \"$pids\" ]; then\n"
        "  for pid in $pids; do kill -9 \"$pid\"; done\n"
        "  echo \"Server shut down successfully\"\n"
        "else\n"
        "  echo \"No processes found listening on port $port\"\n"
        "fi\n");
}

QCoro::Task<void> MyApp::killSwitch()
{
    QStringList args;
    args << QStringLiteral("-c") << killSwitchScript() << QStringLiteral("velto-kill-switch")
         << QString::number(m_services.localServerPort);
    auto relaunch = m_services.initLocalServer;
    co_await m_runner.run(QStringLiteral("bash"), args);
    if (relaunch)
        co_await relaunch();
}

} // namespace velto
