#pragma once

#include "shared/widgets/hover_widget.h"
#include "state/app_module_controller.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QAction;
class QMenu;

namespace velto {

class StateContainer;
class AppRoutes;
class BackendClient;
class PreferenceStore;
class SidebarModuleButton;
class UrlOpener;

// The column at the left of the window: the module buttons at the top, the
// account menu at the bottom. Inside the shell's module area it shows
// nothing, so a page that draws its own side bar has one only when it is
// shown over the shell.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;

    // "Log out" signs out of `backend`; the chosen module is remembered in
    // `preferences`; the account menu's pages open through `urlOpener`. All
    // outlive the side bar.
    Sidebar(StateContainer &state, AppRoutes &routes, BackendClient &backend, PreferenceStore &preferences,
            UrlOpener &urlOpener, QWidget *parent = nullptr);

    bool hiddenInShell() const { return m_hiddenInShell; }
    SidebarModuleButton *moduleButton(AppModule module) const;
    // The account menu and its entries ("Account", "Manual", "Feature
    // request", "Report issue", "Onboarding", "Log out").
    QMenu *menu() const { return m_menu; }
    QAction *menuEntry(const QString &text) const;

    // A module button's press.
    QCoro::Task<void> chooseModule(AppModule module);
    // "Log out": the remote sign-out, the local lists, the companion app's
    // "/logout", then the sign-in screen.
    QCoro::Task<void> logOut();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    void updatePlacement();
    void updateButtons();

    StateContainer &m_state;
    AppRoutes &m_routes;
    BackendClient &m_backend;
    bool m_hiddenInShell = false;
    QWidget *m_content = nullptr;
    SidebarModuleButton *m_buttons[2] = {nullptr, nullptr};
    QMenu *m_menu = nullptr;
    PreferenceStore &m_preferences;
    UrlOpener &m_urlOpener;
};

// One module button: its icon, its label under it; while its module is
// current, a face tinted with the primary colour and a bar of it along the
// left edge. The focus ring (an outline) shows only while it has the keyboard.
class SidebarModuleButton : public HoverWidget {
    Q_OBJECT
public:
    SidebarModuleButton(const QString &label, int icon, QWidget *parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override { return {64, 64}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    int m_icon;
    bool m_current = false;
};

} // namespace velto
