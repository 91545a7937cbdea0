#include "features/onboarding/onboarding_page.h"

#include "shared/theme/velto_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

Onboarding::Onboarding(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Onboarding"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(themedLabel(QStringLiteral("Welcome to Velto!"), 24, QFont::Bold, appTheme().label, this));
}

} // namespace velto
