/*
 * Hands the editing keys of a line edit to callbacks: Tab is taken in event(), Enter and Escape in
 * keyPressEvent(), a click elsewhere in focusOutEvent(). Where a callback is unset, the key or
 * event takes QLineEdit's usual course.
 */
#include "features/import/screen/name_field.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace velto {

bool NameField::event(QEvent *event)
{
    // Tab would move the focus before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && onTab) {
            const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // Called through a copy, here and below: the callback may replace onTab or destroy the
            // field while it runs. No member is touched afterwards.
            auto tab = onTab;
            tab(backwards);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void NameField::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onSubmit) {
        auto submit = onSubmit;
        submit(text());
        return;
    }
    if (event->key() == Qt::Key_Escape && onCancel) {
        auto cancel = onCancel;
        cancel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::MouseFocusReason && onCancel) {
        auto cancel = onCancel;
        cancel();
    }
}

} // namespace velto
