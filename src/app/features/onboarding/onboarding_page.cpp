#include "features/onboarding/onboarding_page.h"

#include "shared/theme/velto_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

Onboarding::Onboarding(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Onboarding"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Welcome to Velto!"), this);
    QFont f = title->font();
    f.setPointSize(18);
    f.setBold(true);
    title->setFont(f);
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, appTheme().label);
    title->setPalette(p);
    layout->addWidget(title);
}

void Onboarding::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme().background);
}

} // namespace velto
