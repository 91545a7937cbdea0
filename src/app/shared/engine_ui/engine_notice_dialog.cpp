/*
 * Builds a notice with a title, a wrapped message and an OK button, whose click is passed on as
 * closeRequested. The dialog does not close itself, so whoever shows it must connect that signal.
 */
#include "shared/engine_ui/engine_notice_dialog.h"

#include "shared/engine_ui/popup_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {
constexpr int kBodyMaxWidth = 460;
} // namespace

EngineNoticeDialog::EngineNoticeDialog(const QString &title, const QString &message, QWidget *parent)
    : QFrame(parent)
{
    setUpPopupFrame(this, QStringLiteral("engineNotice"), title);
    auto *heading = popupTitleLabel(title, this);

    m_body = new QLabel(message, this);
    m_body->setWordWrap(true);
    // Caps the width so that a long message wraps and grows downwards.
    m_body->setMaximumWidth(kBodyMaxWidth);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &EngineNoticeDialog::closeRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_body);
    layout->addLayout(buttons);
}

// Read back from the label, which holds the only copy the dialog keeps.
QString EngineNoticeDialog::message() const { return m_body->text(); }

} // namespace velto
