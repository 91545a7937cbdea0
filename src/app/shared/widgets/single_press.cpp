/*
 * Puts an event filter on a control that pairs left-button presses with releases, calls one
 * callback for each matching pair and swallows the second press of a double click. A press records
 * the part under the mouse, and the release acts if it lands on that same part. The filter is a
 * child of the control and is found again by its object name, so installing another replaces it.
 * Without a callback only the double click is taken, and single presses and releases pass on to
 * the control.
 */
#include "shared/widgets/single_press.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace velto {

namespace {

const QString kSinglePressFilterName = QStringLiteral("singlePress");

// Watches its parent's mouse events; a child of the control, so it goes
// with it.
class SinglePressFilter : public QObject {
public:
    SinglePressFilter(QWidget *control, SinglePress press) : QObject(control), m_press(std::move(press))
    {
        setObjectName(kSinglePressFilterName);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            return takeSecondPress(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonPress:
            return press(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent *>(event));
        case QEvent::Hide:
            // A press cannot be completed on a hidden control, so the pending part is forgotten
            // here; the event itself still goes on.
            m_pressedPart = -1;
            return false;
        default:
            return false;
        }
    }

private:
    int partAt(QPoint pos) const
    {
        if (m_press.partAt)
            return m_press.partAt(pos);
        return static_cast<QWidget *>(parent())->rect().contains(pos) ? 0 : -1;
    }

    bool takeSecondPress(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        // Taken, not passed on as a press (QWidget's default); a press
        // under way no longer ends in a press either.
        m_pressedPart = -1;
        event->accept();
        return true;
    }

    bool press(QMouseEvent *event)
    {
        if (!m_press.act || event->button() != Qt::LeftButton)
            return false;
        // A press outside the parts stores -1, which makes the matching release pass through as
        // well, so the control sees both halves of it.
        m_pressedPart = partAt(event->position().toPoint());
        if (m_pressedPart < 0)
            return false;
        event->accept();
        return true;
    }

    bool release(QMouseEvent *event)
    {
        if (!m_press.act || event->button() != Qt::LeftButton || m_pressedPart < 0)
            return false;
        // The state is reset before the action runs, because no member may be touched once act has
        // returned.
        const int pressed = std::exchange(m_pressedPart, -1);
        event->accept();
        if (partAt(event->position().toPoint()) == pressed) {
            // The action may take the control, and this filter, with it.
            const auto act = m_press.act;
            act(pressed, event->modifiers());
        }
        return true;
    }

    SinglePress m_press;
    int m_pressedPart = -1;
};

} // namespace

void actOnSinglePress(QWidget *control, SinglePress press)
{
    // Deleting null does nothing, so the first installation takes the same path. The old filter
    // goes at once, so two filters never handle the same press.
    delete control->findChild<SinglePressFilter *>(kSinglePressFilterName, Qt::FindDirectChildrenOnly);
    new SinglePressFilter(control, std::move(press));
}

void actOnSinglePress(QWidget *control, std::function<void()> act)
{
    actOnSinglePress(control, SinglePress{.act = [act = std::move(act)](int, Qt::KeyboardModifiers) { act(); }});
}

void ignoreDoubleClickPress(QAbstractButton *button) { actOnSinglePress(button, SinglePress{}); }

} // namespace velto
