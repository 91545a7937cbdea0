/*
 * Turns an icon value into SVG path data, wraps that in a small document and has Qt's image reader
 * draw it into a transparent pixmap; veltoIcon gathers such pixmaps at several sizes into one
 * icon. The stroke takes the colour without its alpha, which is applied when the drawn image is
 * painted. The remaining code paints a word mark in two colours, with a font derived from the
 * widget's height, and gives a spinner its colours from the theme.
 */
#include "shared/widgets/velto_icons.h"

#include "core/logging/log.h"
#include "shared/theme/velto_theme.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
// Stroked outlines on a 24 × 24 grid.
QString pathOf(VeltoIcon icon)
{
    // In the path data, capital letters take absolute coordinates and small ones are relative to
    // the current point: "M4 7h10" draws from (4, 7) to (14, 7). A value without a case falls
    // through to the empty string below, which draws nothing.
    switch (icon) {
    case VeltoIcon::tune:
        return QStringLiteral("M4 7h10M18 7h2M4 17h4M12 17h8M16 5v4M10 15v4");
    case VeltoIcon::arrowDown:
        return QStringLiteral("M7 10l5 5 5-5");
    case VeltoIcon::refresh:
        return QStringLiteral("M20 11a8 8 0 1 0-2.3 5.7M20 5v6h-6");
    case VeltoIcon::info:
        // SVG leaves out an arc whose two ends coincide, so a full circle is written as a large
        // arc that ends 0.01 beside its start. The round caps close the gap.
        return QStringLiteral("M12 3a9 9 0 1 0 0.01 0M12 11v6M12 7.5v0.5");
    case VeltoIcon::importTray:
        return QStringLiteral("M4 14v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4M4 14h4l1 2h6l1-2h4M12 3v9M8.5 8.5L12 12l3.5-3.5");
    case VeltoIcon::exportShare:
        return QStringLiteral("M12 15V3M8 7l4-4 4 4M6 11H5a1 1 0 0 0-1 1v7a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-7a1 1 0 0 0-1-1h-1");
    case VeltoIcon::more:
        // Each stroke is only 0.01 long; the round caps turn it into a dot as wide as the stroke.
        return QStringLiteral("M5 12h0.01M12 12h0.01M19 12h0.01");
    case VeltoIcon::account:
        return QStringLiteral("M12 12a4 4 0 1 0 0.01 0M4 21a8 8 0 0 1 16 0");
    case VeltoIcon::manual:
        return QStringLiteral("M4 5a2 2 0 0 1 2-2h13v16H6a2 2 0 0 0-2 2zM4 21a2 2 0 0 1 2-2h13v2H6M9 7h6");
    case VeltoIcon::featureRequest:
        return QStringLiteral("M9 18h6M10 21h4M12 3a6 6 0 0 0-3.5 10.9c.5.4.5 1 .5 1.6V16h6v-.5c0-.6 0-1.2.5-1.6A6 6 0 0 0 12 3z");
    case VeltoIcon::reportIssue:
        return QStringLiteral("M12 3L2 20h20zM12 10v4M12 17v0.5");
    case VeltoIcon::onboarding:
        return QStringLiteral("M2 9l10-5 10 5-10 5zM6 11v5c0 1.5 3 3 6 3s6-1.5 6-3v-5M22 9v6");
    case VeltoIcon::logout:
        return QStringLiteral("M10 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h4M15 8l4 4-4 4M9 12h10");
    case VeltoIcon::chevronLeft:
        return QStringLiteral("M15 5l-7 7 7 7");
    case VeltoIcon::chevronRight:
        return QStringLiteral("M9 5l7 7-7 7");
    case VeltoIcon::eye:
        return QStringLiteral("M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0.01 0");
    case VeltoIcon::eyeOff:
        // This repeats the path of the eye and adds a diagonal from (4, 4) to (20, 20), so a
        // change to one outline has to be made in both.
        return QStringLiteral("M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0.01 0M4 4l16 16");
    case VeltoIcon::check:
        return QStringLiteral("M5 12.5l4.5 4.5L19 7");
    case VeltoIcon::download:
        return QStringLiteral("M12 4v11M7.5 10.5L12 15l4.5-4.5M5 20h14");
    case VeltoIcon::folder:
        return QStringLiteral("M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z");
    case VeltoIcon::plus:
        return QStringLiteral("M12 5v14M5 12h14");
    case VeltoIcon::printer:
        return QStringLiteral("M7 9V4h10v5M7 17H5a2 2 0 0 1-2-2v-4a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v4a2 2 0 0 1-2 2h-2M7 14h10v6H7z");
    case VeltoIcon::input:
        return QStringLiteral("M10 12h10M16 8l4 4-4 4M4 4v16");
    case VeltoIcon::close:
        return QStringLiteral("M6 6l12 12M18 6L6 18");
    case VeltoIcon::trash:
        return QStringLiteral("M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13M10 11v6M14 11v6");
    case VeltoIcon::edit:
        return QStringLiteral("M4 20h4L19 9l-4-4L4 16v4zM13 7l4 4");
    case VeltoIcon::arrowUp:
        return QStringLiteral("M6 15l6-6 6 6");
    case VeltoIcon::search:
        return QStringLiteral("M10.5 4a6.5 6.5 0 1 0 0.01 0M15.5 15.5L20 20");
    case VeltoIcon::undo:
        return QStringLiteral("M9 14L4 9l5-5M4 9h10.5a5.5 5.5 0 0 1 0 11H11");
    case VeltoIcon::moveTo:
        return QStringLiteral("M12 19V5M6 11l6-6 6 6");
    }
    return {};
}

// An icon that cannot be drawn shows as empty; the log says why, once.
void logIconFailureOnce(const QString &reason)
{
    // The flag lasts as long as the process, so a later failure for another reason leaves no
    // entry.
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    logDebug(QStringLiteral("Icons cannot be drawn: %1").arg(reason), LogLevel::error);
}
} // namespace

QPixmap veltoIconPixmap(VeltoIcon icon, int size, const QColor &color)
{
    const QString svg = QStringLiteral(
                            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' "
                            "stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'><path d='%2'/></svg>")
                            .arg(color.name(QColor::HexRgb), pathOf(icon));
    // Drawn by Qt's SVG image plugin: Qt SVG loads with the first icon,
    // after the first frame, not with the program.
    QByteArray data = svg.toUtf8();
    // The buffer reads from data without copying it, so data must stay alive and unchanged until
    // the read is done.
    QBuffer source(&data);
    QImageReader reader(&source, "svg");
    // Set before reading, so the outline is drawn at the wanted size and not enlarged from its
    // 24-pixel grid.
    reader.setScaledSize(QSize(size, size));
    const QImage drawn = reader.read();
    // A failure does not end the function: drawing a null image does nothing, so the caller still
    // gets a transparent pixmap of the requested size.
    if (drawn.isNull())
        logIconFailureOnce(reader.errorString());
    QPixmap pm(size, size);
    // A new pixmap has undefined contents and must be cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // HexRgb left the alpha out of the stroke colour, so it is applied here; an alpha of 128
    // paints at about half strength.
    p.setOpacity(color.alphaF());
    p.drawImage(QRect(0, 0, size, size), drawn);
    return pm;
}

QIcon veltoIcon(VeltoIcon icon, const QColor &color)
{
    QIcon out;
    // QIcon scales a pixmap down but not up, so a request above 48 yields the 48-pixel one.
    for (int size : {12, 16, 18, 24, 32, 48})
        out.addPixmap(veltoIconPixmap(icon, size, color));
    return out;
}

VeltoLogo::VeltoLogo(int height, QWidget *parent) : QWidget(parent), m_height(height)
{
    setObjectName(QStringLiteral("mainLogo"));
    // The width is measured once, with the font in force at construction; nothing here measures it
    // again after a font change.
    setFixedSize(sizeHint());
}

QFont VeltoLogo::logoFont() const
{
    QFont f = font();
    // A height of 30 gives 24-pixel text; below a height of 10 the size stays at 8.
    f.setPixelSize(std::max(8, int(m_height * 0.8)));
    f.setWeight(QFont::Black);
    f.setLetterSpacing(QFont::PercentageSpacing, 96);
    return f;
}

QSize VeltoLogo::sizeHint() const
{
    const QFontMetrics fm(logoFont());
    // The extra quarter of the height is side room: at a height of 40 it is 10, or 5 on each side
    // once the word is centred.
    return {fm.horizontalAdvance(QStringLiteral("Velto!")) + m_height / 4, m_height};
}

void VeltoLogo::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void VeltoLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setFont(logoFont());
    const AppleHigTheme hig = appTheme();
    const QFontMetrics fm(p.font());
    const QString word = QStringLiteral("Velto");
    // Both pieces are measured as one string so that they are centred together; the second then
    // starts where the advance of the first ends.
    const int total = fm.horizontalAdvance(QStringLiteral("Velto!"));
    int x = (width() - total) / 2;
    p.setPen(hig.label);
    p.drawText(QRect(x, 0, total, height()), Qt::AlignVCenter | Qt::AlignLeft, word);
    x += fm.horizontalAdvance(word);
    p.setPen(hig.brand);
    // The rectangle keeps the full width although it has moved right; the text is left-aligned, so
    // only its left edge matters.
    p.drawText(QRect(x, 0, total, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("!"));
}

// The theme is looked up at each call and not stored, so the colour follows a change of theme.
QColor VeltoSpinner::trackColour() const { return appTheme().hairline; }

QColor VeltoSpinner::arcColour() const { return currentTheme().scheme.primary; }

} // namespace velto
