/*
 * Builds a fixed notice out of a bold title, a wrapped text and one OK button stacked from top to
 * bottom. The panel never closes itself: a click on OK is passed on as `closeRequested`, and
 * whoever shows the panel has to act on it.
 */
#include "shared/engine_ui/pro_tools_language_dialog.h"

#include "shared/engine_ui/popup_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {
const QString kLanguageTitle = QStringLiteral("Set Pro Tools to English");
const QString kBody = QStringLiteral(
    "Velto automates Pro Tools through its English menu names, so automation can't run while Pro Tools is set to "
    "another language.\n\n"
    "Set Pro Tools to English (System Settings \u2192 General \u2192 Language & Region, add Pro Tools under "
    "\u201CApplications\u201D and choose English \u2014 or change your Mac's language), then restart Pro Tools and "
    "try again.");
constexpr int kBodyWidth = 460;
} // namespace

ProToolsLanguageDialog::ProToolsLanguageDialog(QWidget *parent) : QFrame(parent)
{
    setUpPopupFrame(this, QStringLiteral("proToolsLanguageDialog"), kLanguageTitle);
    auto *title = popupTitleLabel(kLanguageTitle, this);

    m_body = new QLabel(kBody, this);
    m_body->setWordWrap(true);
    // A fixed width makes the wrapped text grow downwards only, so the label's height follows from
    // the text and the font.
    m_body->setFixedWidth(kBodyWidth);
    QFont bodyFont = m_body->font();
    bodyFont.setPointSize(14);
    m_body->setFont(bodyFont);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ProToolsLanguageDialog::closeRequested);

    // The stretch takes the spare width before the button and pushes it to the end of the row.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_body);
    layout->addLayout(buttons);
}

// Read from the label, so it is the text on display.
QString ProToolsLanguageDialog::body() const { return m_body->text(); }

} // namespace velto
