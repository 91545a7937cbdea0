#include "features/login/login_page.h"

#include "shared/theme/velto_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

Login::Login(QString token, QWidget *parent) : QWidget(parent), m_token(std::move(token))
{
    setObjectName(QStringLiteral("Login"));
    setAutoFillBackground(true);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);
    layout->addWidget(themedLabel(QStringLiteral("Velto!"), 40, QFont::Bold, hig.brand, this));
    layout->addWidget(themedLabel(QStringLiteral("Sign in"), 21, QFont::DemiBold, hig.label, this));
    layout->addWidget(
        themedLabel(QStringLiteral("Your account screen opens here."), 13, QFont::Normal, hig.secondaryLabel, this));
}

} // namespace velto
