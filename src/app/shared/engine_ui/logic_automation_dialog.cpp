/*
 * Builds the dialog that explains why Logic Pro cannot be controlled. Its two buttons work
 * differently: one runs the callback given to the constructor, the other emits closeRequested,
 * which whoever shows the dialog must connect to closing it.
 */
#include "shared/engine_ui/logic_automation_dialog.h"

#include "shared/engine_ui/popup_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// Used for both the frame and the visible heading, so the two cannot differ.
const QString kAutomationTitle = QStringLiteral("Can't control Logic Pro");
constexpr int kAutomationBodyMaxWidth = 460;
} // namespace

LogicAutomationDialog::LogicAutomationDialog(const QString &explanation,
                                             std::function<void()> openSettings, QWidget *parent)
    : QFrame(parent)
{
    setUpPopupFrame(this, QStringLiteral("logicAutomationDialog"), kAutomationTitle);
    auto *title = popupTitleLabel(kAutomationTitle, this);

    m_body = new QLabel(explanation, this);
    m_body->setWordWrap(true);
    m_body->setMaximumWidth(kAutomationBodyMaxWidth);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_openSettings = new QPushButton(QStringLiteral("Open Settings"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    // The callback moves into the connection and lives as long as it does. It may be empty, and
    // calling an empty std::function throws, hence the test.
    connect(m_openSettings, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] {
        if (openSettings)
            openSettings();
    });
    connect(m_ok, &QPushButton::clicked, this, &LogicAutomationDialog::closeRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_openSettings);
    buttons->addWidget(m_ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_body);
    layout->addLayout(buttons);
}

// Returns the label's text, so it matches what the dialog shows.
QString LogicAutomationDialog::explanation() const { return m_body->text(); }

} // namespace velto
