#include "platform/start_screen.h"

#include "platform/spinner.h"

#include <QVBoxLayout>

namespace velto {

StartScreen::StartScreen(QWidget *parent) : QWidget(parent), m_spinner(new Spinner(kSpinnerDiameter, this))
{
    setObjectName(QStringLiteral("startScreen"));
    setAccessibleName(QStringLiteral("Velto is starting"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    setPalette(colours);
    setAutoFillBackground(true);
    // Laid out as the sign-in screen lays out its spinner.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

} // namespace velto
