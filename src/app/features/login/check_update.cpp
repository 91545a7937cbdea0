/*
 * Shows a logo, a title and one gradient button, and turns a click on that button into an opened
 * link. The click starts download() as a guarded task, which first asks for the machine's
 * architecture and then hands one of the two links given at construction to the opener. The widget
 * may be gone by the time the answer arrives, so the code after the wait works from local copies.
 */
#include "features/login/check_update.h"

#include "core/utils/task_spawner.h"
#include "core/services/system_info.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// "Download": 150 × 30, corner radius 20, an orange gradient.
class GradientButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Replaces the style's painting altogether, so nothing beyond the pressed colour shows a
    // change of state here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Both ends lie on the top edge, so the colour runs from left to right and is the same
        // down a column.
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, argb(0xFFE14402));
        g.setColorAt(1, argb(0xFFF87A19));
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? QBrush(argb(0xFFC93C02)) : QBrush(g));
        // 15 is half of the fixed height of 30, which makes the two ends full half circles.
        p.drawRoundedRect(QRectF(rect()), 15, 15);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
} // namespace

CheckUpdate::CheckUpdate(QString siliconLink, QString intelLink, ProcessRunner &runner, UrlOpener &urlOpener,
                         QWidget *parent)
    : QWidget(parent), m_siliconLink(std::move(siliconLink)), m_intelLink(std::move(intelLink)), m_runner(runner),
      m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("CheckUpdate"));
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(18);
    column->addWidget(new VeltoLogo(100, this), 0, Qt::AlignHCenter);
    auto *title = themedLabel(QStringLiteral("Update Available"), 20, QFont::Normal, appTheme().label, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *button = new GradientButton(QStringLiteral("Download"), this);
    button->setObjectName(QStringLiteral("downloadButton"));
    button->setFixedSize(150, 30);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] { spawnGuarded(download(), QStringLiteral("download")); });
    column->addWidget(button, 0, Qt::AlignHCenter);
}

QCoro::Task<void> CheckUpdate::download()
{
    // The members are copied before the wait because the widget may be destroyed during it; the
    // root navigator is held in a QPointer for the same reason and reads as null once it is gone.
    const QString silicon = m_siliconLink;
    const QString intel = m_intelLink;
    UrlOpener &opener = m_urlOpener;
    const QPointer<Navigator> root = Navigator::rootOf(this);
    const QString arch = co_await machineArchitecture(m_runner);
    // Any answer other than "arm64", an empty one included, takes the Intel link.
    const QString link = arch == QStringLiteral("arm64") ? silicon : intel;
    openLinkFrom(link, root.data(), opener);
}

} // namespace velto
