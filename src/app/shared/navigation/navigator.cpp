/*
 * Keeps one list of routes, bottom first, and makes the widgets follow it: pages sit in a stacked
 * layout, while each pop-up sits in its own backdrop, a child of the window. Pushes go through
 * `add` and removals through `removeAt`, which also completes the route, so a waiting coroutine
 * gets its result whichever way the route was closed. The backdrops lie outside the navigator's
 * own widget tree when it is not the window itself, so event filters, show and hide events and an
 * owner property tie them back to it.
 */
#include "shared/navigation/navigator.h"

#include "shared/widgets/screen_tab_order.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/pending_waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>
#include <QStackedLayout>
#include <qcoro/qcorosignal.h>
#include <utility>

namespace velto {

namespace {
// Takes the shared pointer by value, so the coroutine itself keeps the completion alive after its
// route has left the stack.
QCoro::Task<QVariant> awaitCompletion(std::shared_ptr<RouteCompletion> completion)
{
    // A route that is already completed will not emit `settled` again, so waiting for it here
    // would not end.
    if (!completion->done()) {
        PendingWaitMark mark([c = completion.get()] { c->endWait(); });
        co_await qCoro(completion.get(), &RouteCompletion::settled);
        // `settled` comes both from `complete` and from `endWait`; only the first sets `done`,
        // which tells a result from a wait that was ended at quit.
        if (!completion->done())
            throw WorkEnded();
    }
    co_return completion->result();
}

// The navigator a backdrop belongs to (backdrops live in the window).
const char *const kOwnerProperty = "veltoPopupNavigator";
const char *const kDialogKeyProperty = "veltoDialogKey";
// The space kept free around a pop-up.
constexpr int kPopupMargin = 12;

// The dimmed backdrop of a pop-up, holding the pop-up. Tab and Shift+Tab
// go round the pop-up's controls, as they show on the screen, and never
// reach the page behind it.
class PopupScrim : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Qt passes an unhandled Tab up through the parents, so it arrives here after the pop-up's own
    // widgets. Returning true ends that climb.
    bool focusNextPrevChild(bool next) override
    {
        QWidget *popup = nullptr;
        // Child widgets that are windows of their own are passed over; the pop-up is the remaining
        // child widget.
        for (QObject *child : children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
                popup = w;
        if (!popup)
            return QWidget::focusNextPrevChild(next);
        // In the order the pop-up's controls show on the screen.
        if (QWidget *to = nextInScreenTabOrder(popup, QApplication::focusWidget(), next))
            focusByTab(to, next);
        return true; // nothing else to reach: the focus stays
    }
};

// Visibility is asked relative to the dialog, so a hidden ancestor of the dialog does not rule its
// buttons out.
bool usable(const QAbstractButton *button, const QWidget *dialog)
{
    return button->isVisibleTo(dialog) && button->isEnabled();
}

// A usable button marked by `setDialogKey` wins over one that merely reads "Cancel", wherever the
// two stand in the list. Null when there is neither.
QAbstractButton *cancelButton(QWidget *dialog)
{
    const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (usable(b, dialog) && b->property(kDialogKeyProperty).toString() == QLatin1String("cancel"))
            return b;
    for (QAbstractButton *b : buttons)
        if (usable(b, dialog) && b->text() == QLatin1String("Cancel"))
            return b;
    return nullptr;
}

// A marked button settles the matter: when it is hidden or disabled the answer is null, and no
// other button stands in for it. Without a mark, exactly one usable main action must exist.
QAbstractButton *acceptButton(QWidget *dialog)
{
    const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->property(kDialogKeyProperty).toString() == QLatin1String("accept"))
            return usable(b, dialog) ? b : nullptr;
    // The one button of a main action (the shared text button says which
    // of its variants is one).
    QAbstractButton *found = nullptr;
    for (QAbstractButton *b : buttons) {
        if (!usable(b, dialog) || !b->property("mainAction").toBool())
            continue;
        // Two usable main actions leave no clear choice, so Return presses neither.
        if (found)
            return nullptr;
        found = b;
    }
    return found;
}
} // namespace

// The mark is a dynamic property on the button, which `cancelButton` and `acceptButton` read when
// a key arrives. A second call replaces the first mark.
void setDialogKey(QAbstractButton *button, DialogKey key)
{
    button->setProperty(kDialogKeyProperty,
                        key == DialogKey::cancel ? QStringLiteral("cancel") : QStringLiteral("accept"));
}


// A widget on top goes through `pop`, which refuses to remove the last route left. Anything else
// goes to `closePopup`, which matches pop-ups only, so a page lying under other routes stays where
// it is.
void popIfTop(Navigator *navigator, const QWidget *widget, const QVariant &value)
{
    if (!navigator || !widget)
        return;
    if (navigator->top().widget == widget)
        navigator->pop(value);
    else
        navigator->closePopup(widget, value);
}

Navigator::Navigator(QWidget *parent) : QWidget(parent)
{
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Backdrops in the window go with the navigator.
    for (Route &r : m_routes)
        if (r.scrim && r.scrim->parentWidget() != this)
            delete r.scrim;
    // Awaiters of routes that never popped learn that they are gone.
    for (Route &r : m_routes)
        r.completion->complete({});
}

// Looked up anew for each pop-up, because the navigator may have been moved to another window
// since the last one. The resize filter moves along with it; a navigator that is its own window
// needs none, as `resizeEvent` covers that case.
QWidget *Navigator::popupHost()
{
    QWidget *host = window();
    if (host != m_host) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = host;
        if (host != this)
            host->installEventFilter(this);
    }
    return host;
}

QSize Navigator::popupRoom() const
{
    const QWidget *host = m_host ? m_host.data() : window();
    // The margin counts on both sides: a window 424 wide leaves 400. One only 20 wide would give
    // -4, which the next line raises to 0.
    const QSize room = host->size() - QSize(2 * kPopupMargin, 2 * kPopupMargin);
    return room.expandedTo(QSize(0, 0));
}

// Puts the widget on top without checking for a second route of the same name; that check is in
// `addPage`. The returned reference points into `m_routes` and holds only until the list changes,
// so callers take the completion from it at once.
Navigator::Route &Navigator::add(QWidget *widget, const QString &name, bool popup)
{
    Route route;
    route.name = name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
    route.widget = widget;
    route.popup = popup;
    route.completion = std::make_shared<RouteCompletion>();
    if (popup) {
        // Noted before the pop-up is shown, since showing it moves the focus. The screen position
        // is kept as well, because the control may be gone when `giveFocusBack` needs it.
        route.focusBefore = QApplication::focusWidget();
        if (route.focusBefore)
            route.focusPoint = route.focusBefore->mapToGlobal(route.focusBefore->rect().center());
        QWidget *host = popupHost();
        auto *scrim = new PopupScrim(host);
        scrim->setObjectName(QStringLiteral("popupScrim"));
        scrim->setProperty(kOwnerProperty, QVariant::fromValue<QObject *>(this));
        scrim->setAttribute(Qt::WA_StyledBackground, true);
        scrim->setStyleSheet(QStringLiteral("#popupScrim { background-color: rgba(0, 0, 0, 138); }"));
        // The backdrop now owns the dialog, so deleting the backdrop deletes both. Changing the
        // parent also hides a widget, hence the `show` further down.
        widget->setParent(scrim);
        // Lets `eventFilter` see the key presses that reach the dialog, including those its inner
        // controls leave unhandled.
        widget->installEventFilter(this);
        route.scrim = scrim;
        scrim->setGeometry(host->rect());
        // A navigator out of sight (another module's) keeps its pop-ups out
        // of sight too.
        if (host == this || isVisibleTo(host)) {
            scrim->show();
        } else {
            scrim->hide();
            // Remembered so that `showEvent` brings it up together with the navigator.
            m_hiddenWithMe.append(scrim);
        }
        scrim->raise();
        widget->adjustSize();
        widget->show();
        // The keyboard goes to the dialog unless it put it somewhere inside.
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !widget->isAncestorOf(focus))
            widget->setFocus(Qt::PopupFocusReason);
    } else {
        m_pages->addWidget(widget);
        m_pages->setCurrentWidget(widget);
        // Pop-ups stay over pages pushed beneath them.
        for (const Route &r : m_routes)
            if (r.scrim)
                r.scrim->raise();
    }
    // Must come before `layoutPopups`, which sizes and centres only the pop-ups it finds in the
    // list.
    m_routes.append(route);
    layoutPopups();
    emit routePushed(m_routes.last().name, popup);
    return m_routes.last();
}

// Expects the closed route to be out of `m_routes` already, so that the last entry is what is now
// on top.
void Navigator::giveFocusBack(const Route &route)
{
    QWidget *before = route.focusBefore;
    if (before && before->isVisible() && before->isEnabled()) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!route.focusPoint)
        return; // nothing had the keyboard before
    // That control went (or hid) while the pop-up was open: the control of
    // what is now on top (the pop-up below, or the page) nearest to where it
    // stood takes the keyboard.
    QWidget *scope = this;
    if (!m_routes.isEmpty() && m_routes.last().widget)
        scope = m_routes.last().widget;
    QWidget *nearest = nullptr;
    qint64 best = 0;
    for (QWidget *control : screenTabOrder(scope)) {
        const QPoint d = control->mapToGlobal(control->rect().center()) - *route.focusPoint;
        // Squared distances are enough to compare, and 64 bits keep the squares from overflowing.
        // An offset of (30, 40) gives 2500 and beats one of (0, 60) with 3600; on a tie the
        // earlier control in tab order stays.
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (!nearest || distance < best) {
            nearest = control;
            best = distance;
        }
    }
    if (nearest)
        nearest->setFocus(Qt::OtherFocusReason);
}

bool Navigator::holds(const QString &name) const
{
    return std::any_of(m_routes.begin(), m_routes.end(), [&](const Route &r) { return r.name == name; });
}

std::shared_ptr<RouteCompletion> Navigator::addPage(QWidget *page, const QString &name)
{
    // The default name is worked out before the check, so the name compared is the very one the
    // route will carry.
    const QString routeName = name.isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : name;
    if (holds(routeName)) {
        logDebug(QStringLiteral("A page named ") + routeName + QStringLiteral(" is open already; no second one is shown"));
        // The navigator takes ownership even of a page it refuses, so a caller must not touch its
        // pointer after a push that may have been turned down.
        delete page;
        return nullptr;
    }
    return add(page, routeName, false).completion;
}

void Navigator::push(QWidget *page, const QString &name) { addPage(page, name); }

// A QCoro task starts running at the call, so the page is already pushed when the caller gets the
// task, before anything awaits it.
QCoro::Task<QVariant> Navigator::pushAndWait(QWidget *page, const QString &name)
{
    auto completion = addPage(page, name);
    if (!completion)
        co_return QVariant();
    co_return co_await awaitCompletion(completion);
}

// Goes straight to `add` and so past the check for a name already held.
QCoro::Task<QVariant> Navigator::pushAgainAndWait(QWidget *page, const QString &name)
{
    auto completion = add(page, name, false).completion;
    co_return co_await awaitCompletion(completion);
}

QCoro::Task<QVariant> Navigator::showDialog(QWidget *dialog, const QString &name)
{
    auto completion = add(dialog, name, true).completion;
    co_return co_await awaitCompletion(completion);
}

void Navigator::showDialogNoWait(QWidget *dialog, const QString &name) { add(dialog, name, true); }

// Needs a non-empty stack; its callers check that first, with `canPop` or `isEmpty`.
void Navigator::removeTop(const QVariant &result) { removeAt(m_routes.size() - 1, result); }

// The route leaves the list first, so the focus search, the page choice and the signal handlers
// below all work on the stack as it will be.
void Navigator::removeAt(int index, const QVariant &result)
{
    Route route = m_routes.takeAt(index);
    if (route.popup) {
        // The keyboard goes back to where it was before the pop-up opened
        // (the control that opened it), when the pop-up had it.
        const QWidget *focus = QApplication::focusWidget();
        // Must be read before the backdrop is hidden, because hiding it takes the focus away. No
        // focus at all counts as the pop-up having had it; a focus elsewhere is left alone.
        const bool hadFocus = !focus || (route.scrim && route.scrim->isAncestorOf(focus));
        // Gone from sight at once, not when the deletion comes round.
        if (route.scrim) {
            route.scrim->hide();
            // Deletion is deferred because this may run inside a click or key press of the
            // dialog's own widgets, which must outlive that call.
            route.scrim->deleteLater();
        }
        // The backdrop lives on until the deferred deletion, and `showEvent` would show it again
        // if it were still listed.
        m_hiddenWithMe.removeAll(route.scrim);
        if (hadFocus)
            giveFocusBack(route);
    } else if (route.widget) {
        // Taking a page out of the layout does not delete it, so that is done separately.
        m_pages->removeWidget(route.widget);
        route.widget->deleteLater();
    }
    // The page below a popped page comes back.
    for (int i = m_routes.size() - 1; i >= 0; --i) {
        if (!m_routes[i].popup && m_routes[i].widget) {
            m_pages->setCurrentWidget(m_routes[i].widget);
            break;
        }
    }
    // Signal and completion come last, so code that reacts to them finds this route gone and the
    // page below in place.
    emit routePopped(route.name, route.popup);
    route.completion->complete(result);
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    removeTop(result);
    return true;
}

bool Navigator::closePopup(const QWidget *popup, const QVariant &result)
{
    // Searches from the top and stops before index 0, so the first route cannot be closed this
    // way.
    for (int i = m_routes.size() - 1; i > 0; --i) {
        if (m_routes[i].popup && m_routes[i].widget == popup) {
            removeAt(i, result);
            return true;
        }
    }
    return false;
}

// The flag sits on the route, so this works only after the pop-up has been shown; for an unknown
// widget nothing changes.
void Navigator::setDismissible(const QWidget *popup, bool dismissible)
{
    for (Route &r : m_routes)
        if (r.popup && r.widget == popup)
            r.dismissible = dismissible;
}

// The predicate is asked before each removal, so a top route that already meets it stays. The
// routes removed complete with an empty value.
void Navigator::popUntil(const std::function<bool(const RouteInfo &)> &predicate)
{
    while (canPop() && !predicate(top()))
        removeTop({});
}

// Removes the first route too, which `pop` would refuse. Observers hear of every removal before
// the new page is announced.
void Navigator::replaceAll(QWidget *page, const QString &name)
{
    while (!m_routes.isEmpty())
        removeTop({});
    add(page, name, false);
}

// On an empty stack this is a plain push. Otherwise the old route is completed with an empty value
// before the new page is added.
void Navigator::replaceTop(QWidget *page, const QString &name)
{
    if (!m_routes.isEmpty())
        removeTop({});
    add(page, name, false);
}

// Starts at the parent, so a navigator is not its own holder. A pop-up's parents lead to the
// window and not to its navigator; the owner property on the backdrop bridges that gap.
Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(w))
            return nav;
        if (auto *owner = qobject_cast<Navigator *>(w->property(kOwnerProperty).value<QObject *>()))
            return owner;
    }
    return nullptr;
}

// Starting from the widget itself covers a navigator that no other one holds; each further step
// moves one navigator outwards.
Navigator *Navigator::rootOf(const QWidget *widget)
{
    Navigator *root = qobject_cast<Navigator *>(const_cast<QWidget *>(widget));
    for (Navigator *nav = of(widget); nav; nav = of(nav))
        root = nav;
    return root;
}

RouteInfo Navigator::info(int index) const
{
    const Route &r = m_routes[index];
    return RouteInfo{r.name, r.widget, r.popup, index == 0};
}

RouteInfo Navigator::top() const { return m_routes.isEmpty() ? RouteInfo{} : info(m_routes.size() - 1); }

QList<RouteInfo> Navigator::routes() const
{
    QList<RouteInfo> out;
    for (int i = 0; i < m_routes.size(); ++i)
        out.append(info(i));
    return out;
}

QWidget *Navigator::currentPage() const { return m_pages->currentWidget(); }

// Covers the navigator that is its own window, for which `popupHost` installs no filter.
void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPopups();
}

void Navigator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list is emptied before anything is shown, so the next hide fills it afresh. Backdrops
    // deleted meanwhile have turned null and are skipped.
    const QList<QPointer<QWidget>> hidden = std::exchange(m_hiddenWithMe, {});
    for (const QPointer<QWidget> &scrim : hidden)
        if (scrim)
            scrim->show();
    layoutPopups();
}

void Navigator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // When the window itself is hidden, or the backdrops are children of the navigator, they
    // vanish along with their parent and need no bookkeeping.
    if (!m_host || m_host == this || !m_host->isVisible())
        return;
    // Backdrops in the window would stay over whatever replaced the
    // navigator.
    for (const Route &r : m_routes) {
        // A backdrop hidden earlier is on the list already; this test keeps it from being added
        // twice.
        if (r.scrim && !r.scrim->isHidden()) {
            r.scrim->hide();
            m_hiddenWithMe.append(r.scrim);
        }
    }
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        layoutPopups();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int top = m_routes.size() - 1;
        // Only the top route answers keys, so a dialog under another one does not react.
        if (top >= 0 && m_routes[top].popup && m_routes[top].widget == watched)
            return handlePopupKey(top, static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool Navigator::focusNextPrevChild(bool next)
{
    // A navigator inside another one leaves Tab to the outer one, which
    // holds the whole screen.
    if (Navigator::of(this))
        return QWidget::focusNextPrevChild(next);
    QWidget *to = nextInScreenTabOrder(this, QApplication::focusWidget(), next);
    if (!to)
        return QWidget::focusNextPrevChild(next);
    focusByTab(to, next);
    return true;
}

// True means the key was used and goes no further; false lets it carry on to the dialog.
bool Navigator::handlePopupKey(int index, QKeyEvent *event)
{
    QWidget *dialog = m_routes[index].widget;
    // Enter on the number pad carries the keypad modifier, which is ignored here so that it acts
    // like Return. Any other modifier leaves the key to the dialog.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        // A Cancel button comes before plain dismissal, so the dialog's own handler runs. With
        // neither of them, Escape stays unhandled.
        if (QAbstractButton *cancel = cancelButton(dialog)) {
            cancel->click();
        } else if (m_routes[index].dismissible) {
            removeAt(index, {});
        } else {
            return false;
        }
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        // The focused button wins over the main one, even when it is Cancel.
        QAbstractButton *button = focused && dialog->isAncestorOf(focused) && focused->isEnabled()
                                      ? focused
                                      : acceptButton(dialog);
        if (!button)
            return false;
        button->click();
        event->accept();
        return true;
    }
    return false;
}

void Navigator::layoutPopups()
{
    QWidget *host = m_host ? m_host.data() : this;
    const QRect area = host->rect();
    const QSize room = popupRoom();
    for (const Route &r : m_routes) {
        if (!r.scrim || !r.widget)
            continue;
        r.scrim->setGeometry(area);
        // A widget without a usable size hint, such as one with no layout, keeps the size it
        // already has.
        QSize wanted = r.widget->sizeHint();
        if (!wanted.isValid() || wanted.isEmpty())
            wanted = r.widget->size();
        // Centred by the size it will take: a fixed width wins over a wider
        // hint, and the window wins over both.
        wanted = wanted.expandedTo(r.widget->minimumSize()).boundedTo(r.widget->maximumSize());
        // Qt does not make a widget smaller than its minimum, so without lowering it the pop-up
        // would stick out of a small window.
        if (r.widget->minimumWidth() > room.width() || r.widget->minimumHeight() > room.height())
            r.widget->setMinimumSize(r.widget->minimumSize().boundedTo(room));
        // A hint of 500 by 200 with a fixed width of 460 comes to 460 by 200; a window of 424 by
        // 600 has room for 400 by 576, so the box ends up 400 by 200.
        QRect box(QPoint(0, 0), wanted.boundedTo(room));
        box.moveCenter(area.center());
        r.widget->setGeometry(box);
    }
}

} // namespace velto
