/*
 * Covers the prints area with a dimmed layer and a centred card whose progress depends on elapsed
 * time alone, not on the reading itself. The constructor starts the clock, then sets the track
 * count, which fixes the time constant, and then starts the ticker. Each tick turns the elapsed
 * seconds into the bar's value and the percent label. A later count changes the text and the time
 * constant while the clock runs on.
 */
#include "features/export/screen/bus_reading_overlay.h"

#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr int kTickerSeconds = 86400;
}

double BusReadingOverlay::tauFor(int n)
{
    // 100 tracks give 50 / 1.9, about 26.3 s; 4 tracks give 2, raised to 3, so about 1.6 s; an
    // unknown count takes 6 / 1.9, about 3.2 s.
    const double b = n > 0 ? 0.5 * n : 6.0;
    return std::clamp(b, 3.0, 600.0) / 1.9;
}

double BusReadingOverlay::progressAt(double seconds, double tau)
{
    // After one tau this gives 0.63; after five it would be 0.993 and is held at 0.99. Tau must
    // not be zero, which the lower bound in tauFor ensures.
    return std::clamp(1.0 - std::exp(-seconds / tau), 0.0, 0.99);
}

QString BusReadingOverlay::percentText(double progress)
{
    return QString::number(int(std::lround(progress * 100))) + u'%';
}

QString BusReadingOverlay::lineFor(int n)
{
    if (n < 1)
        return QStringLiteral("Loading input and output routing from your session.");
    return QStringLiteral("Loading input and output routing for ") + QString::number(n) + u' ' +
           (n == 1 ? QStringLiteral("track") : QStringLiteral("tracks")) + u'.';
}

BusReadingOverlay::BusReadingOverlay(int trackCount, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusReadingOverlay"));
    const AppleHigTheme theme = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("busReadingCard"));
    card->setFixedWidth(380);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("QWidget#busReadingCard { background: %1; border-radius: 14px; }")
                            .arg(theme.elevatedBackground.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->addWidget(themedLabel(QStringLiteral("Reading buses from Pro Tools"), 16, QFont::DemiBold, theme.label, card));
    m_line = themedLabel(QString(), 13, QFont::Normal, theme.secondaryLabel, card);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    auto *row = new QHBoxLayout;
    m_bar = new QProgressBar(card);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    row->addWidget(m_bar, 1);
    m_percent = themedLabel(QString(), 12, QFont::Normal, theme.secondaryLabel, card);
    m_percent->setFixedWidth(34);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_percent);
    column->addLayout(row);
    outer->addWidget(card);

    m_clock.start();
    setTrackCount(trackCount);
    connect(&m_ticker, &QTimer::timeout, this, &BusReadingOverlay::tick);
    m_ticker.start(16);
    tick();
}

void BusReadingOverlay::setTrackCount(int trackCount)
{
    // The test on m_tau lets the first call through even for a count of 0, which equals the
    // member's initial value; otherwise text and tau would stay unset.
    if (m_tau > 0 && trackCount == m_trackCount)
        return;
    m_trackCount = trackCount;
    m_tau = tauFor(trackCount);
    m_line->setText(lineFor(trackCount));
}

void BusReadingOverlay::tick()
{
    const double seconds = m_clock.elapsed() / 1000.0;
    // After a day the timer stops and the card keeps its last values.
    if (seconds > kTickerSeconds) {
        m_ticker.stop();
        return;
    }
    const double progress = progressAt(seconds, m_tau);
    // The bar's range of 1000 gives steps of a tenth of a percent: 0.632 becomes 632, while the
    // label says 63%.
    m_bar->setValue(int(progress * 1000));
    m_percent->setText(percentText(progress));
}

QString BusReadingOverlay::line() const { return m_line->text(); }
QString BusReadingOverlay::percent() const { return m_percent->text(); }

void BusReadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

// Accepting ends the press here; an ignored one would travel on to the parent widget.
void BusReadingOverlay::mousePressEvent(QMouseEvent *event) { event->accept(); }

} // namespace velto
