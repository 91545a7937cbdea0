#pragma once

// Whether what a window shows fits it: every visible control lies inside
// the window and inside each widget that holds it (a control pushed out of
// a dialog that is too small for it is cut off, as one past the window's
// edge is). Content in a scroll area may lie outside the area's view in the
// directions it scrolls; in a direction whose scroll bar is switched off it
// has to fit.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace velto::test {

inline bool isControl(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w))
        return false; // part of its scroll area
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || (w->focusPolicy() & Qt::TabFocus) ||
           // A painted control that takes clicks says so with its cursor.
           (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
}

inline QString describe(const QWidget *w, const QRect &r)
{
    QString text;
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *l = qobject_cast<const QLabel *>(w))
        text = l->text().left(40);
    else if (const auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->text();
    return QStringLiteral("%1 \"%2\" (%3) at %4,%5 %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), text, w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The visible controls of the window that do not fit, each described with
// the widget that cuts it off.
inline QStringList controlsOutside(QWidget *window)
{
    QStringList out;
    const QRect area = window->rect();
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->isWindow() || !isControl(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        bool horizontal = true;
        bool vertical = true;
        QString cutBy;
        for (QWidget *p = w->parentWidget(); p && p != window && cutBy.isEmpty(); p = p->parentWidget()) {
            const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
            if (auto *scroll = qobject_cast<QAbstractScrollArea *>(p->parentWidget()); scroll && scroll->viewport() == p) {
                // Scrolled content: only where the area cannot scroll.
                horizontal = horizontal && scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
                vertical = vertical && scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            }
            const bool inX = !horizontal || (r.left() >= pr.left() && r.right() <= pr.right());
            const bool inY = !vertical || (r.top() >= pr.top() && r.bottom() <= pr.bottom());
            if (!inX || !inY)
                cutBy = describe(p, pr);
        }
        const bool inX = !horizontal || (r.left() >= area.left() && r.right() <= area.right());
        const bool inY = !vertical || (r.top() >= area.top() && r.bottom() <= area.bottom());
        if (cutBy.isEmpty() && (!inX || !inY))
            cutBy = QStringLiteral("the window");
        if (!cutBy.isEmpty())
            out << describe(w, r) + QStringLiteral(" is cut off by ") + cutBy;
    }
    return out;
}

} // namespace velto::test
