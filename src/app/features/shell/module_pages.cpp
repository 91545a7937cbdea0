#include "features/shell/module_pages.h"

#include "core/utils/task_spawner.h"
#include "features/shell/app_routes.h"
#include "features/shell/velto_app_bar.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"
#include "state/app_module_controller.h"
#include "state/state_container.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {
// A module's first screen until the module installs its own: the top bar
// over an empty body.
QWidget *modulePage(StateContainer &state, const QString &name, VeltoAppBar::Flags flags)
{
    // Made without a parent, so whoever receives the page has to give it one.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new VeltoAppBar(state, flags, page));
    column->addStretch(1);
    return page;
}

// A module's settings page until the module installs its own: its title and
// a way back.
void pushSettingsPage(Navigator *nav, const QString &title)
{
    // A module's navigator is null until the shell has built it; the request is then dropped
    // before any widget is made.
    if (!nav)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SettingsPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    auto *back = new VeltoTextButton(QStringLiteral("Back"), VeltoTextButtonVariant::secondary, Sizes::sm, page);
    // `nav` is also the connection's context object, so the connection ends with the navigator and
    // the captured raw pointer is not used after it.
    QObject::connect(back, &VeltoTextButton::clicked, nav, [nav] { nav->pop(); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addWidget(themedLabel(title, 21, QFont::DemiBold, appTheme().label, page));
    column->addStretch(1);
    nav->push(page, QStringLiteral("Settings"));
}
} // namespace

ShellHooks &shellHooks()
{
    // Built on the first call, so a module can install its hooks whatever the order in which
    // source files are initialised.
    static ShellHooks hooks;
    return hooks;
}

AppRoutes &appRoutes()
{
    static AppRoutes routes;
    return routes;
}

QWidget *makeLoginRoute(const QString &token) { return appRoutes().login ? appRoutes().login(token) : new QWidget; }
QWidget *makeShellRoute() { return appRoutes().shell ? appRoutes().shell() : new QWidget; }
QWidget *makeOnboardingRoute() { return appRoutes().onboarding ? appRoutes().onboarding() : new QWidget; }

QWidget *makeHome(StateContainer &state, bool needImportDialog)
{
    if (shellHooks().home)
        return shellHooks().home(state, needImportDialog);
    return modulePage(state, QStringLiteral("Home"), {true, false, false});
}

QWidget *makeExportMain(StateContainer &state, const ExportSessionArgs &args)
{
    if (shellHooks().exportMain)
        return shellHooks().exportMain(state, args);
    return modulePage(state, QStringLiteral("ExportMain"), {true, true, true});
}

void showSettings(StateContainer &state)
{
    // Returning the hook's void call ends the function here; otherwise the plain page would be
    // pushed as well.
    if (shellHooks().showSettings)
        return shellHooks().showSettings(state);
    const bool exportModule = state.appModuleProvider().module() == AppModule::Export;
    pushSettingsPage(exportModule ? exportNavigator() : importNavigator(), QStringLiteral("Import settings"));
}

void showExportSettings(StateContainer &state)
{
    if (shellHooks().showExportSettings)
        return shellHooks().showExportSettings(state);
    // Goes to the Export navigator even while Import is the current module, unlike showSettings,
    // which picks by the current one.
    pushSettingsPage(exportNavigator(), QStringLiteral("Export settings"));
}

namespace {
// Takes the address by value: the coroutine can outlive the caller's string, so its frame must own
// a copy.
QCoro::Task<void> openInBrowserNow(QString address)
{
    co_await openLink(std::move(address), rootNavigator());
}
} // namespace

void openInBrowser(const QString &address, const QString &where)
{
    spawnGuarded(openInBrowserNow(address), where);
}

} // namespace velto
