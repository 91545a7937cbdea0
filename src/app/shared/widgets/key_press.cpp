/*
 * Adds keyboard actions and a focus ring to a control from outside, through an event filter that
 * is the control's child. actOnKeys installs the filter; from then on key presses go through key,
 * which picks an action from the KeyPress, and paints go through paint, which draws the ring over
 * the control's own picture while it has the focus.
 */
#include "shared/widgets/key_press.h"

#include "shared/theme/velto_theme.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace velto {

namespace {

// actOnKeys finds the earlier filter by this name, so no other direct child of a control may carry
// it.
const QString kKeyPressFilterName = QStringLiteral("keyPress");

// Watches its parent's keys, focus and painting; a child of the control, so
// it goes with it.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QWidget *control, KeyPress keys) : QObject(control), m_keys(std::move(keys))
    {
        setObjectName(kKeyPressFilterName);
        control->setFocusPolicy(m_keys.focusPolicy);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto *control = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return key(control, static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The ring follows hasFocus, so a change of focus needs a repaint to draw or drop it.
            control->update();
            return false;
        case QEvent::Paint:
            return paint(control, event);
        default:
            return false;
        }
    }

private:
    bool key(QWidget *control, QKeyEvent *event)
    {
        // The keypad's Enter carries KeypadModifier, so that one is let through; Shift+Return, for
        // one, passes on to the control.
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A copy, so the action stays alive when it replaces or deletes this filter while it runs.
        std::function<void()> act;
        switch (event->key()) {
        case Qt::Key_Space:
            if (!m_keys.press)
                return false; // a button's own
            act = m_keys.press;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_keys.press) {
                act = m_keys.press;
            } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                act = [button] { button->click(); };
            } else {
                return false;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (!m_keys.move)
                return false;
            act = [move = m_keys.move, step = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up ? -1 : 1] {
                move(step);
            };
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (!m_keys.remove)
                return false;
            act = m_keys.remove;
            break;
        default:
            return false;
        }
        // Repeats are swallowed as well, so a held Return neither acts again nor reaches the
        // parent.
        event->accept();
        // The action may take the control, and this filter, with it.
        if (!event->isAutoRepeat() && control->isEnabled())
            act();
        return true;
    }

    // Calling event directly goes past the event filters, so this paint does not come back here.
    // The cast is needed because event is public in QObject but protected in QWidget. Returning
    // true keeps Qt from delivering the paint again, which would cover the ring.
    bool paint(QWidget *control, QEvent *event)
    {
        if (!control->hasFocus())
            return false;
        // The control paints itself first, the ring goes over it.
        static_cast<QObject *>(control)->event(event);
        QPainter p(control);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        if (m_keys.ring) {
            path = m_keys.ring();
        } else {
            // The pen is 2 wide and centred on the path, so an inset of 1 puts the ring from 0 to
            // 2 inside the edge, with nothing cut off.
            path.addRoundedRect(QRectF(control->rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        paintFocusRing(p, path, m_keys.ringColor ? m_keys.ringColor() : focusRingColor());
        return true;
    }

    KeyPress m_keys;
};

} // namespace

void actOnKeys(QWidget *control, KeyPress keys)
{
    // The old filter goes first, or both would handle the same key.
    delete control->findChild<KeyPressFilter *>(kKeyPressFilterName, Qt::FindDirectChildrenOnly);
    new KeyPressFilter(control, std::move(keys));
}

void actOnKeys(QWidget *control, std::function<void()> press)
{
    actOnKeys(control, KeyPress{.press = std::move(press)});
}

QColor focusRingColor() { return appTheme().tint; }

void paintFocusRing(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.save();
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace velto
