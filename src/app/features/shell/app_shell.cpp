/*
 * Lays out the signed-in screen as a row of side bar and module area, and fills the area as
 * modules are needed. AppShell::build runs at construction and on each change of the module state:
 * it swaps a placeholder for a Navigator, registers that with ModuleNavigation and brings the
 * current module to the front. Index 0 stands for Import and 1 for Export, in m_slots and in the
 * stack alike.
 */
#include "features/shell/app_shell.h"

#include "features/shell/module_navigation.h"
#include "features/shell/sidebar.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace velto {

InShell::InShell(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("InShell")); }

// The walk starts at the widget itself, so the marker counts as inside; null gives false. Parent
// links are followed across window borders, so a dialog parented inside the area counts too.
bool InShell::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (qobject_cast<const InShell *>(w))
            return true;
    return false;
}

AppShell::AppShell(StateContainer &state, ModuleNavigation &navigation, AppRoutes &routes, BackendClient &backend,
                   PreferenceStore &preferences, UrlOpener &urlOpener, QWidget *parent)
    : QWidget(parent), m_state(state), m_navigation(navigation)
{
    setObjectName(QStringLiteral("AppShell"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new Sidebar(state, routes, backend, preferences, urlOpener, this));

    auto *area = new InShell(this);
    m_stack = new QStackedLayout(area);
    m_stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        // An empty box until the module is first shown.
        m_slots[i] = new QWidget(area);
        m_slots[i]->setFixedSize(0, 0);
        m_stack->addWidget(m_slots[i]);
    }
    row->addWidget(area, 1);

    connect(&state.appModuleProvider(), &StateHolder::changed, this, &AppShell::build);
    build();
}

void AppShell::build()
{
    const AppModule current = m_state.appModuleProvider().module();
    m_visited.insert(current);
    for (AppModule module : {AppModule::Import, AppModule::Export}) {
        const int i = module == AppModule::Export ? 1 : 0;
        // Import is in m_visited from the start, so the first build makes its navigator even when
        // Export is current. The cast tells a finished slot from a placeholder and keeps later
        // calls from building it twice.
        if (!m_visited.contains(module) || qobject_cast<Navigator *>(m_slots[i]))
            continue;
        auto *nav = new Navigator;
        nav->setObjectName(module == AppModule::Export ? QStringLiteral("exportNavigator")
                                                        : QStringLiteral("importNavigator"));
        if (module == AppModule::Export)
            nav->push(m_navigation.screens().makeExportMain({}), QStringLiteral("ExportMain"));
        else
            nav->push(m_navigation.screens().makeHome(false), QStringLiteral("Home"));
        m_stack->removeWidget(m_slots[i]);
        m_slots[i]->deleteLater();
        m_stack->insertWidget(i, nav);
        m_slots[i] = nav;
        m_navigation.setModuleNavigator(module, nav);
    }
    // Has to come last: removing and inserting pages above can move the stack's current index.
    m_stack->setCurrentIndex(current == AppModule::Export ? 1 : 0);
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame: the DAW and session watcher (once per process;
    // a second start returns at once).
    QPointer<AppShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_navigation.screens().perpetualCheckProtools();
    });
}

} // namespace velto
