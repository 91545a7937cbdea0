#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QStackedLayout;

namespace velto {

// Completes a pushed route once; lives as long as the route or its awaiter.
class RouteCompletion : public QObject {
    Q_OBJECT
public:
    void complete(const QVariant &result)
    {
        if (m_done)
            return;
        m_done = true;
        m_result = result;
        emit completed(result);
        emit settled();
    }
    // At quit: the route's awaiter stops waiting (and throws WorkEnded).
    void endWait() { emit settled(); }
    bool done() const { return m_done; }
    QVariant result() const { return m_result; }

signals:
    void completed(const QVariant &result);
    // Completed, or its wait ended at quit.
    void settled();

private:
    bool m_done = false;
    QVariant m_result;
};

// One entry of a navigator: a page, or a pop-up (dialog) shown over the
// pages.
struct RouteInfo {
    QString name;
    QWidget *widget = nullptr;
    bool popup = false;
    bool first = false; // the bottom page
};

// A stack of pages with dialogs as pop-up routes on top. The top route is
// the one shown; a pushed route's completion carries the value it was popped
// with (an empty QVariant when it was removed otherwise).
//
// A pop-up covers the whole window the navigator is in (a dimmed backdrop)
// and is centred in it, at most as large as the window allows: a dialog
// that wants more room gets less and scrolls inside. While it is the top
// route it takes the keyboard: Escape presses its "Cancel" button (or the
// button marked with DialogKey::cancel), or closes a dismissible pop-up
// without a value; Return presses the focused button, or else the dialog's
// main button (marked with DialogKey::accept, or its one primary button);
// Tab and Shift+Tab go round its controls and never reach the page behind;
// on the pages, as in a pop-up, Tab follows the order the controls show on
// the screen (see screenTabOrder), whenever each one was made;
// when it closes, the keyboard goes back where it was before it opened (to
// the control nearest that place when that one is gone meanwhile).
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // A page of a name the navigator already holds is refused: the page is
    // deleted and nothing changes (a second press of what opens a page
    // opens no second one). The name is the page's class name when empty.
    void push(QWidget *page, const QString &name = {});
    // Pushes and completes when the page is popped; at once, with an empty
    // value, when the page was refused.
    QCoro::Task<QVariant> pushAndWait(QWidget *page, const QString &name = {});
    // Pushes a page over one of the same name on purpose (the sign-in page
    // of a link over the sign-in form) and completes when it is popped.
    QCoro::Task<QVariant> pushAgainAndWait(QWidget *page, const QString &name);
    void pushAgain(QWidget *page, const QString &name) { add(page, name, false); }
    // A route of the name is held (shown or under others).
    bool holds(const QString &name) const;
    // Shows a dialog as a pop-up route over the current page and completes
    // when it is popped.
    QCoro::Task<QVariant> showDialog(QWidget *dialog, const QString &name = {});
    void showDialogNoWait(QWidget *dialog, const QString &name = {});

    // Pops the top route with a result; false when only the first page is
    // left.
    bool pop(const QVariant &result = {});
    // Closes the pop-up route of the widget with the result wherever it is in
    // the stack (a dialog under another one closes too); false when the
    // widget is no pop-up route of this navigator.
    bool closePopup(const QWidget *popup, const QVariant &result = {});
    // A pop-up that a click beside it closes; Escape closes it too.
    void setDismissible(const QWidget *popup, bool dismissible = true);
    bool canPop() const { return m_routes.size() > 1; }
    // Pops until the predicate holds for the top route (never the first one).
    void popUntil(const std::function<bool(const RouteInfo &)> &predicate);
    // Removes every route and shows the page as the only one.
    void replaceAll(QWidget *page, const QString &name = {});
    // Puts the page in place of the top route.
    void replaceTop(QWidget *page, const QString &name = {});

    // The nearest navigator that holds the widget; null when none does.
    static Navigator *of(const QWidget *widget);
    // The outermost navigator that holds the widget, or the widget itself
    // when it is a navigator that none holds: the window's root navigator
    // for a widget shown in the window. Null when no navigator holds it.
    static Navigator *rootOf(const QWidget *widget);

    int depth() const { return m_routes.size(); }
    RouteInfo top() const;
    QList<RouteInfo> routes() const;
    QWidget *currentPage() const;

    // The room a pop-up can take: the window less a margin all round.
    QSize popupRoom() const;

    static bool isFirst(const RouteInfo &route) { return route.first; }
    static bool isFirstOrPopup(const RouteInfo &route) { return route.first || route.popup; }

signals:
    // Route observers: a route became the top one by a push or replace, or was
    // removed.
    void routePushed(const QString &name, bool popup);
    void routePopped(const QString &name, bool popup);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Route {
        QString name;
        QPointer<QWidget> widget;
        QPointer<QWidget> scrim; // the pop-up's backdrop
        QPointer<QWidget> focusBefore; // where the keyboard was when it opened
        std::optional<QPoint> focusPoint; // and where that control stood, on the screen
        bool popup = false;
        bool dismissible = false;
        std::shared_ptr<RouteCompletion> completion{};
    };
    Route &add(QWidget *widget, const QString &name, bool popup);
    // Pushes the page unless its name is held; the completion of its route,
    // or none when it was refused.
    std::shared_ptr<RouteCompletion> addPage(QWidget *page, const QString &name);
    void removeTop(const QVariant &result);
    void removeAt(int index, const QVariant &result);
    void layoutPopups();
    RouteInfo info(int index) const;
    // Where pop-ups are shown: the window the navigator is in.
    QWidget *popupHost();
    bool handlePopupKey(int index, QKeyEvent *event);
    // The keyboard back where it was before the pop-up of `route` opened, or
    // to the control nearest that place when that control is gone, hidden
    // or disabled.
    void giveFocusBack(const Route &route);

    QStackedLayout *m_pages = nullptr;
    QList<Route> m_routes;
    QPointer<QWidget> m_host;
    // Backdrops hidden because the navigator went out of sight.
    QList<QPointer<QWidget>> m_hiddenWithMe;
};

// The keys of a pop-up a button answers (see Navigator).
enum class DialogKey { cancel, accept };
void setDialogKey(QAbstractButton *button, DialogKey key);

// Pops the top route with the value when the widget is that route (a dialog
// closing itself); nothing happens when another route is on top. A pop-up
// closes also under another pop-up: a dialog that asks to close never stays
// behind the next one.
void popIfTop(Navigator *navigator, const QWidget *widget, const QVariant &value = {});

} // namespace velto
