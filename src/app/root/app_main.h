#pragma once

#include "platform/platform_services.h"
#include "root/my_app.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class AppComposition;
class EngineServices;
class MainWindow;

struct StartupOptions {
    // The platform services the host built.
    PlatformServices platform;
    // The configuration asset that the program bundles.
    QString envPath = QStringLiteral(":/assets/.env");
    // The identifier under which desktop notifications are set up.
    QString applicationId = QStringLiteral("com.velto.Velto");
    // The background services; each one left empty is the program's own
    // (defaultRootServices over the composition root's services, and its
    // deep-link dispatcher).
    RootServices rootServices;
    // Called once when start-up ends with an error (after the error hook
    // has logged it). The program has no window then; the host ends it, so
    // that a later launch can start afresh.
    std::function<void()> onStartupFailed{};
};

// What start-up made; the root view exists once start-up has finished.
struct StartupResult {
    QPointer<MyApp> root;
    AppComposition *composition = nullptr;
    StateContainer *state = nullptr;
    EngineServices *engine = nullptr;
};

// The start-up steps in their order, from the log to the mounted root view.
// The platform services must hold the window control. Any error ends start-up
// at its step.
QCoro::Task<StartupResult> startApp(MainWindow *window, StartupOptions options);

// The application's entry: runs the start-up inside the guarded zone, so an
// error that ends it is logged as an uncaught error and the program stays
// without a root view. Returns at once.
void appMain(MainWindow *window, StartupOptions options = {});

} // namespace velto
