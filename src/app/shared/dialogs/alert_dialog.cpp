/*
 * Lays out and paints the modal card and runs dialogs as pop-up routes of a navigator. A button
 * from addButton only emits closeRequested; closeOnRequest turns that signal into a pop with the
 * value, and the task of showPopup completes with it. showPopup does not connect the signal
 * itself, so whoever shows an AlertDialog calls closeOnRequest first.
 */
#include "shared/dialogs/alert_dialog.h"

#include "core/utils/errors.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/single_press.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto {

namespace {
constexpr int kRadius = 14;

// Closes a pop-up when its backdrop (not the dialog) is pressed. When the
// first click of a double click opened the pop-up, the second press lands
// on the backdrop: it is no press there, and the pop-up stays.
void dismissOnBackdropPress(QPointer<Navigator> navigator, QWidget *dialog)
{
    // The parent is the backdrop only once the navigator has taken the dialog, so this must run
    // after showDialog has started.
    QWidget *backdrop = dialog->parentWidget();
    QPointer<QWidget> shown(dialog);
    // geometry() is in the parent's coordinates, so the point must be in those of the backdrop.
    // With a card at 100,100 of 320 by 200, a press at 50,50 gives 0 and one at 150,150 gives -1.
    // A dialog that is gone also gives -1.
    actOnSinglePress(backdrop, {.partAt = [shown](QPoint at) { return shown && !shown->geometry().contains(at) ? 0 : -1; },
                                .act =
                                    [navigator, shown](int, Qt::KeyboardModifiers) {
                                        if (shown)
                                            popIfTop(navigator, shown);
                                    }});
}
} // namespace

AlertDialog::AlertDialog(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("alertDialog"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    m_title = themedLabel(title, 16, QFont::Bold, hig.label, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    // The empty content column and the button row take their places now, so later content lands
    // between title and buttons whatever the order of calls.
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    layout->addLayout(m_content);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(12);
    // The stretch goes in first and pushes the buttons added later to the right edge, in the order
    // of their calls.
    m_buttonRow->addStretch();
    layout->addLayout(m_buttonRow);
    setMinimumWidth(320);
    setMaximumWidth(520);
}

QLabel *AlertDialog::addText(const QString &text)
{
    QLabel *label = themedLabel(text, 13, QFont::Normal, appTheme().secondaryLabel, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_content->addWidget(label);
    return label;
}

// Adding to the layout makes the dialog the parent of the widget, and so its owner.
void AlertDialog::addContent(QWidget *content) { m_content->addWidget(content); }

VeltoTextButton *AlertDialog::addButton(const QString &label, VeltoTextButtonVariant variant, const QVariant &value)
{
    VeltoTextButton *button = addActionButton(label, variant);
    // The value is copied into the connection, so each button keeps its own answer.
    connect(button, &QAbstractButton::clicked, this, [this, value] { emit closeRequested(value); });
    return button;
}

VeltoTextButton *AlertDialog::addActionButton(const QString &label, VeltoTextButtonVariant variant)
{
    auto *button = new VeltoTextButton(label, variant, Sizes::sm, this);
    m_buttonRow->addWidget(button);
    m_buttons.append(button);
    return button;
}

// Compares with the current text, so a button whose label has changed is found only under the new
// one. The first match wins, and no match gives null.
VeltoTextButton *AlertDialog::button(const QString &label) const
{
    for (VeltoTextButton *b : m_buttons)
        if (b->text() == label)
            return b;
    return nullptr;
}

void AlertDialog::paintEvent(QPaintEvent *) { paintDialogCard(this); }

void paintDialogCard(QWidget *widget)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, hig.elevatedBackground);
    p.setPen(QPen(hig.separator, 1));
    p.drawPath(path);
}

QCoro::Task<QVariant> showPopup(QPointer<Navigator> navigator, QWidget *dialog, QString name, bool dismissible)
{
    if (!navigator) {
        // Without a navigator nothing would take over the dialog, so it is deleted here. Callers
        // must not touch it after this error.
        delete dialog;
        throw StateError(QStringLiteral("No navigator to show \"") + name + QStringLiteral("\" on"));
    }
    // The route is in place once showDialog has started.
    QCoro::Task<QVariant> shown = navigator->showDialog(dialog, name);
    // A dialog without a parent has no backdrop to listen on, so dismissible has no effect then.
    if (dismissible && dialog->parentWidget()) {
        dismissOnBackdropPress(navigator, dialog);
        navigator->setDismissible(dialog);
    }
    co_return co_await std::move(shown);
}

void closeOnRequest(QPointer<Navigator> navigator, AlertDialog *dialog)
{
    // With the dialog as context the connection ends with it, so the bare pointer is valid
    // whenever the lambda runs.
    QObject::connect(dialog, &AlertDialog::closeRequested, dialog,
                     [navigator, dialog](const QVariant &value) { popIfTop(navigator, dialog, value); });
}

} // namespace velto
