#pragma once

#include "state/app_module_controller.h"

#include <QSet>
#include <QWidget>

class QStackedLayout;

namespace velto {

class AppRoutes;
class BackendClient;
class ModuleNavigation;
class PreferenceStore;
class UrlOpener;
class StateContainer;

// The marker around the shell's module area. InShell::of tells a widget
// whether it lies inside it.
class InShell : public QWidget {
    Q_OBJECT
public:
    explicit InShell(QWidget *parent = nullptr);
    static bool of(const QWidget *widget);
};

// The main screen once signed in: the side bar, then the module area with
// one nested navigator per module. A module's navigator is built the first
// time the module is current and then kept, with its pages, as long as the
// shell lives.
class AppShell : public QWidget {
    Q_OBJECT
public:
    // The side bar signs out of `backend`, remembers the chosen module in
    // `preferences` and opens its pages through `urlOpener`.
    AppShell(StateContainer &state, ModuleNavigation &navigation, AppRoutes &routes, BackendClient &backend,
             PreferenceStore &preferences, UrlOpener &urlOpener, QWidget *parent = nullptr);

    const QSet<AppModule> &visited() const { return m_visited; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    StateContainer &m_state;
    ModuleNavigation &m_navigation;
    QSet<AppModule> m_visited{AppModule::Import};
    QStackedLayout *m_stack = nullptr;
    // Each module's place in the stack: an empty box, then its navigator.
    QWidget *m_slots[2] = {nullptr, nullptr};
    bool m_started = false;
};

} // namespace velto
