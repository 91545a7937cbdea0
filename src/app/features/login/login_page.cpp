#include "features/login/login_page.h"

#include "shared/theme/velto_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

Login::Login(QString token, QWidget *parent) : QWidget(parent), m_token(std::move(token))
{
    setObjectName(QStringLiteral("Login"));
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);

    auto *brand = new QLabel(QStringLiteral("Velto!"), this);
    QFont brandFont = brand->font();
    brandFont.setPointSize(30);
    brandFont.setBold(true);
    brand->setFont(brandFont);
    brand->setAlignment(Qt::AlignCenter);
    QPalette p = brand->palette();
    p.setColor(QPalette::WindowText, hig.brand);
    brand->setPalette(p);

    auto *title = new QLabel(QStringLiteral("Sign in"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    p = title->palette();
    p.setColor(QPalette::WindowText, hig.label);
    title->setPalette(p);

    auto *note = new QLabel(QStringLiteral("Your account screen opens here."), this);
    note->setAlignment(Qt::AlignCenter);
    p = note->palette();
    p.setColor(QPalette::WindowText, hig.secondaryLabel);
    note->setPalette(p);

    layout->addWidget(brand);
    layout->addWidget(title);
    layout->addWidget(note);
}

void Login::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme().background);
}

} // namespace velto
