/*
 * Gives widgets an accessibility interface whose answers come from callbacks. setAccessibleControl
 * hangs a holder with those callbacks under the widget and, on its first call, installs a factory
 * that recognises a widget by its holder. The interface made there asks the holder afresh at each
 * query for names, states, segments and the pop-up. A segment has no widget, so its object is made
 * on demand and registered with Qt, and its id stays in the holder until the holder dies. The
 * notify functions announce changed flags and do nothing while accessibility is inactive.
 */
#include "shared/widgets/accessible_control.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace velto {

namespace {

// Holds a widget's accessible face; a child of the widget, so it goes with it.
class AccessibleControlHolder : public QObject {
public:
    AccessibleControlHolder(QWidget *widget, AccessibleControl control)
        : QObject(widget), control(std::move(control))
    {
        setObjectName(QStringLiteral("accessibleControl"));
    }
    ~AccessibleControlHolder() override
    {
        // Segment interfaces belong to Qt's cache once registered, and with no QObject behind them
        // nothing there ties them to the widget's end. They are dropped here by id, both when the
        // widget dies and when setAccessibleControl replaces the holder.
        for (QAccessible::Id id : std::as_const(segmentIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    AccessibleControl control;
    // The segments' interfaces, made when first asked for.
    QList<QAccessible::Id> segmentIds;
};

AccessibleControlHolder *holderOf(const QObject *object)
{
    // The holder class has no Q_OBJECT, so the object name is what tells it from other children,
    // and no other direct child may bear that name. The search stays at direct children so that a
    // plain container does not pass for a control because a widget inside it has a holder.
    return object ? object->findChild<AccessibleControlHolder *>(QStringLiteral("accessibleControl"),
                                                                 Qt::FindDirectChildrenOnly)
                  : nullptr;
}

int segmentCount(const AccessibleControlHolder *holder)
{
    // A missing holder, segment set or label callback counts as zero segments, so callers can add
    // the result without checks.
    return holder && holder->control.segments && holder->control.segments->labels
               ? int(holder->control.segments->labels().size())
               : 0;
}

// One segment of a segmented control: it has no widget of its own.
class AccessibleSegment : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleSegment(QWidget *control, int index) : m_control(control), m_index(index) {}

    // The index is compared with the labels as they are now, so a segment turns invalid when the
    // label list shrinks below it, though its object stays registered.
    bool isValid() const override { return m_control && m_index < segmentCount(holderOf(m_control)); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *p = parent();
        return p ? p->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const auto *s = segments();
        if (t != QAccessible::Name || !s)
            return {};
        return s->labels().value(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto *s = segments();
        if (!s || !s->rect)
            return {};
        const QRect r = s->rect(m_index);
        // The callback answers in the control's coordinates, while accessibility clients expect
        // screen coordinates.
        return {m_control->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override
    {
        const auto *s = segments();
        return s ? s->role : QAccessible::PageTab;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        const auto *s = segments();
        if (!m_control || !s) {
            st.invalid = true;
            return st;
        }
        st.invisible = !m_control->isVisible();
        st.disabled = !m_control->isEnabled();
        st.selectable = true;
        st.checkable = true;
        // Without a selected callback no segment is current. Both flags below carry the same fact,
        // matching the pair that notifyAccessibleSegments announces.
        const bool current = s->selected && s->selected() == m_index;
        st.selected = current;
        st.checked = current;
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at a different address from
        // the object itself, and the caller takes the void pointer for the action interface.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return m_control && m_control->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        const auto *s = segments();
        if (name == pressAction() && s && s->choose && m_control->isEnabled())
            s->choose(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const AccessibleControl::Segments *segments() const
    {
        // A non-null result also proves that m_control is alive, because holderOf gives null for a
        // null widget. rect() and doAction() rely on this when they use m_control unchecked.
        const AccessibleControlHolder *h = holderOf(m_control);
        return h && h->control.segments ? &*h->control.segments : nullptr;
    }

    QPointer<QWidget> m_control;
    int m_index;
};

class AccessibleControlInterface : public QAccessibleWidget {
public:
    // The widget must already have a holder, which controlFactory checks. The role is fixed here,
    // while the callbacks are looked up at each query.
    explicit AccessibleControlInterface(QWidget *widget)
        : QAccessibleWidget(widget, holderOf(widget)->control.role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; the callback only fills in when Qt finds none.
        QString text = QAccessibleWidget::text(t);
        if (const AccessibleControlHolder *h = holder(); t == QAccessible::Name && text.isEmpty() && h && h->control.name)
            text = h->control.name();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (const AccessibleControlHolder *h = holder(); h && h->control.checked) {
            st.checkable = true;
            st.checked = h->control.checked();
        }
        return st;
    }

    int childCount() const override
    {
        // Children come in a fixed order: the widget's own, then the segments, then the open
        // pop-up. With no own children, two segments and an open menu the count is 3: indexes 0
        // and 1 are segments and 2 is the menu. child() and indexOfChild() must keep to the same
        // order.
        return QAccessibleWidget::childCount() + segmentCount(holder()) + (shownPopup() ? 1 : 0);
    }
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const int segments = segmentCount(holder());
        if (index < own + segments)
            return segment(index - own);
        QWidget *popup = shownPopup();
        return popup && index == own + segments ? QAccessible::queryAccessibleInterface(popup) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleWidget::childCount();
        const int n = segmentCount(holder());
        // Comparing pointers works because segment() hands out the same registered object each
        // time.
        for (int i = 0; i < n; ++i)
            if (segment(i) == child)
                return own + i;
        if (QWidget *popup = shownPopup(); popup && child && child->object() == popup)
            return own + n;
        return QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        const AccessibleControlHolder *h = holder();
        if (h && h->control.press && widget()->isEnabled()) {
            names.prepend(pressAction());
            if (h->control.checked)
                names.append(toggleAction());
        }
        return names;
    }
    void doAction(const QString &name) override
    {
        AccessibleControlHolder *h = holder();
        // Press and Toggle run the same callback. On a disabled widget the request ends here
        // without reaching the base class.
        if (h && h->control.press && (name == pressAction() || name == toggleAction())) {
            if (widget()->isEnabled())
                h->control.press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    AccessibleControlHolder *holder() const { return holderOf(widget()); }

    QWidget *shownPopup() const
    {
        const AccessibleControlHolder *h = holder();
        QWidget *popup = h && h->control.popup ? h->control.popup() : nullptr;
        // A hidden pop-up counts as none, so the child count falls by one when the menu closes.
        return popup && popup->isVisible() ? popup : nullptr;
    }

    QAccessibleInterface *segment(int index) const
    {
        AccessibleControlHolder *h = holder();
        if (!h || index < 0 || index >= segmentCount(h))
            return nullptr;
        // Ids are appended in index order, so a list position is also the segment's index. Asking
        // for segment 2 first therefore makes 0, 1 and 2. The list does not shrink with the
        // labels; the range check above keeps surplus entries out of reach.
        while (h->segmentIds.size() <= index)
            h->segmentIds.append(QAccessible::registerAccessibleInterface(
                new AccessibleSegment(widget(), int(h->segmentIds.size()))));
        return QAccessible::accessibleInterface(h->segmentIds[index]);
    }
};

QAccessibleInterface *controlFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves the object to Qt's other factories, so widgets without a holder keep their usual
    // interface.
    return widget && holderOf(widget) ? new AccessibleControlInterface(widget) : nullptr;
}

} // namespace

void setAccessibleControl(QWidget *widget, const QString &name, AccessibleControl control)
{
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The old holder must go before the new one is made, since both have the same object name and
    // holderOf could find the old one. The new one is owned by the widget as its parent.
    delete holderOf(widget);
    new AccessibleControlHolder(widget, std::move(control));
    // A widget may have been given its plain face while it was made (a
    // label announces its text): that one goes, the next query makes this.
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        face && !dynamic_cast<AccessibleControlInterface *>(face))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    // An empty name leaves the widget's accessible name as it is, which lets the name callback
    // answer.
    if (!name.isEmpty())
        widget->setAccessibleName(name);
}

void notifyAccessibleChecked(QWidget *widget, bool)
{
    if (!QAccessible::isActive())
        return;
    // The event says which flag changed, not its new value; clients ask state() for that. The
    // control must therefore have updated itself before this call.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyAccessibleSegments(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
    if (!control)
        return;
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    for (int i = 0; i < control->childCount(); ++i) {
        QAccessibleInterface *c = control->child(i);
        // Having no object marks a child as a segment and skips child widgets and the pop-up. All
        // segments are announced, because one lost the selection as another gained it.
        if (c && !c->object()) {
            QAccessibleStateChangeEvent event(c, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace velto
