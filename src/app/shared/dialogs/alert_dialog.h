#pragma once

#include "shared/widgets/velto_text_button.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace velto {

class Navigator;

// A modal card of the application's look: a rounded, elevated panel with a
// hairline, a bold heading, its content and a row of buttons at the bottom
// right. Texts are shown as plain text, never as rich text. A button asks
// to close the dialog with its value (closeRequested).
class AlertDialog : public QFrame {
    Q_OBJECT
public:
    explicit AlertDialog(const QString &title, QWidget *parent = nullptr);

    // A plain-text paragraph under the heading.
    QLabel *addText(const QString &text);
    // Any widget under the heading.
    void addContent(QWidget *content);
    // A button at the bottom; a press asks to close with `value`.
    VeltoTextButton *addButton(const QString &label, VeltoTextButtonVariant variant, const QVariant &value = {});
    // A button at the bottom that does not close by itself.
    VeltoTextButton *addActionButton(const QString &label, VeltoTextButtonVariant variant);
    // Asks the shower to close the dialog with the value.
    void requestClose(const QVariant &value = {}) { emit closeRequested(value); }

    QLabel *titleLabel() const { return m_title; }
    QList<VeltoTextButton *> buttons() const { return m_buttons; }
    VeltoTextButton *button(const QString &label) const;

signals:
    void closeRequested(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QList<VeltoTextButton *> m_buttons;
};

// Paints the dialog card (the elevated, rounded panel with its hairline)
// over the whole widget; for dialogs with a layout of their own.
void paintDialogCard(QWidget *widget);

// Shows a dialog as a pop-up route of the navigator and completes with the
// value it was closed with (an empty QVariant when it went otherwise). The
// dialog's closeRequested pops it; with `dismissible`, a click on the
// backdrop around it closes it without a value.
QCoro::Task<QVariant> showPopup(QPointer<Navigator> navigator, QWidget *dialog, QString name, bool dismissible);
// Wires an AlertDialog's closeRequested to popping it.
void closeOnRequest(QPointer<Navigator> navigator, AlertDialog *dialog);

} // namespace velto
