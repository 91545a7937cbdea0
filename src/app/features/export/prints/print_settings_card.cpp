/*
 * Draws the rounded card that groups print settings: a title row, a hairline and an empty body
 * layout, m_body, for the card's content. Two free helpers stand beside it, an info icon in a
 * fixed size and a coroutine that asks before a deletion.
 */
#include "features/export/prints/print_settings_card.h"

#include "features/export/prints/print_widgets.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

PrintSettingsCard::PrintSettingsCard(const QString &title, QWidget *trailing, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("printSettingsCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    m_title = themedLabel(title, 15, QFont::Bold, Qt::white);
    titleRow->addWidget(m_title, 1);
    if (trailing)
        titleRow->addWidget(trailing);
    column->addLayout(titleRow);
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    // HexArgb keeps the hairline's alpha, which the default name() format would drop.
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(appTheme().hairline.name(QColor::HexArgb)));
    column->addWidget(divider);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
}

QString PrintSettingsCard::title() const
{
    return m_title->text();
}

void PrintSettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(appTheme().hairline, 1));
    p.setBrush(argb(kCardColor));
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole stroke inside:
    // at a width of 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

QLabel *dialogInfoIcon(const QString &message)
{
    return infoIcon(message, 15, 320);
}

// The arguments are taken by value because they must outlive the wait for the answer. Whatever
// onConfirm captures has to live that long too. Without a navigator it ends at once, and onConfirm
// is not called.
QCoro::Task<void> showDeleteConfirmationDialog(QPointer<Navigator> navigator, std::function<void()> onConfirm,
                                               QString title)
{
    if (!navigator)
        co_return;
    auto *dialog = new AlertDialog(title);
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));
    for (VeltoTextButton *b : {dialog->addButton(QStringLiteral("Dismiss"), VeltoTextButtonVariant::secondary, false),
                               dialog->addButton(QStringLiteral("Delete"), VeltoTextButtonVariant::primary, true)})
        b->setFixedWidth(140);
    // Has to come before the wait below, since code after co_await runs only once the popup has
    // been answered.
    closeOnRequest(navigator, dialog);
    const QVariant answer = co_await showPopup(navigator, dialog, QStringLiteral("deleteConfirmation"), true);
    if (answer.toBool() && onConfirm)
        onConfirm();
}

} // namespace velto
