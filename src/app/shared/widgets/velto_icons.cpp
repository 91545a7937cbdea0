#include "shared/widgets/velto_icons.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/banded_image.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace velto {

QString veltoIconPathData(VeltoIcon icon)
{
    switch (icon) {
    case VeltoIcon::tune:
        return QStringLiteral("M4 7h10M18 7h2M4 17h4M12 17h8M16 5v4M10 15v4");
    case VeltoIcon::arrowDown:
        return QStringLiteral("M7 10l5 5 5-5");
    case VeltoIcon::refresh:
        return QStringLiteral("M20 11a8 8 0 1 0-2.3 5.7M20 5v6h-6");
    case VeltoIcon::info:
        return QStringLiteral("M12 3a9 9 0 1 0 0.01 0M12 11v6M12 7.5v0.5");
    case VeltoIcon::importTray:
        return QStringLiteral("M4 14v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4M4 14h4l1 2h6l1-2h4M12 3v9M8.5 8.5L12 12l3.5-3.5");
    case VeltoIcon::exportShare:
        return QStringLiteral("M12 15V3M8 7l4-4 4 4M6 11H5a1 1 0 0 0-1 1v7a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-7a1 1 0 0 0-1-1h-1");
    case VeltoIcon::more:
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

namespace {
// Reads path data: commands, numbers ("-.5", "1e2", "0.5.4" is two numbers)
// and arc flags (one digit each, "0 01" is three flags), with blanks and
// commas between them or none.
class PathDataReader {
public:
    explicit PathDataReader(QStringView data) : m_data(data) {}

    bool atEnd()
    {
        skipSeparators();
        return m_at >= m_data.size();
    }
    // The next command letter, if a letter comes next.
    std::optional<QChar> command()
    {
        skipSeparators();
        if (m_at < m_data.size() && m_data[m_at].isLetter())
            return m_data[m_at++];
        return std::nullopt;
    }
    bool numberFollows()
    {
        skipSeparators();
        if (m_at >= m_data.size())
            return false;
        const QChar c = m_data[m_at];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    bool number(double &out)
    {
        skipSeparators();
        const qsizetype start = m_at;
        if (m_at < m_data.size() && (m_data[m_at] == u'-' || m_data[m_at] == u'+'))
            ++m_at;
        bool digits = skipDigits();
        if (m_at < m_data.size() && m_data[m_at] == u'.') {
            ++m_at;
            digits = skipDigits() || digits;
        }
        if (!digits) {
            m_at = start;
            return false;
        }
        if (m_at < m_data.size() && (m_data[m_at] == u'e' || m_data[m_at] == u'E')) {
            const qsizetype mark = m_at++;
            if (m_at < m_data.size() && (m_data[m_at] == u'-' || m_data[m_at] == u'+'))
                ++m_at;
            if (!skipDigits())
                m_at = mark;
        }
        // from_chars takes no leading '+' and reads the C locale's form.
        QByteArray text = m_data.sliced(start, m_at - start).toLatin1();
        if (text.startsWith('+'))
            text.remove(0, 1);
        const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), out);
        return error == std::errc() && end == text.constData() + text.size();
    }
    bool flag(bool &out)
    {
        skipSeparators();
        if (m_at < m_data.size() && (m_data[m_at] == u'0' || m_data[m_at] == u'1')) {
            out = m_data[m_at++] == u'1';
            return true;
        }
        return false;
    }

private:
    void skipSeparators()
    {
        while (m_at < m_data.size() && (m_data[m_at].isSpace() || m_data[m_at] == u','))
            ++m_at;
    }
    bool skipDigits()
    {
        const qsizetype start = m_at;
        while (m_at < m_data.size() && m_data[m_at].isDigit())
            ++m_at;
        return m_at > start;
    }

    QStringView m_data;
    qsizetype m_at = 0;
};

// An elliptical arc from `from` to `to` as cubic segments of at most a
// quarter turn each: the end point form of the path data turned into the
// ellipse's centre and angles.
void addArc(QPainterPath &path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
            QPointF to)
{
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = rotationDegrees * M_PI / 180;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double hx = (from.x() - to.x()) / 2;
    const double hy = (from.y() - to.y()) / 2;
    const double x1 = c * hx + s * hy;
    const double y1 = -s * hx + c * hy;
    // Radii too small to reach the end point grow until they just do.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coefficient = std::sqrt(std::max(0.0, numerator / denominator));
    if (largeArc == sweep)
        coefficient = -coefficient;
    const double cx1 = coefficient * rx * y1 / ry;
    const double cy1 = -coefficient * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2;
    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    const double start = std::atan2(uy, ux);
    double turn = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && turn > 0)
        turn -= 2 * M_PI;
    else if (sweep && turn < 0)
        turn += 2 * M_PI;
    const int segments = std::max(1, int(std::ceil(std::abs(turn) / (M_PI / 2) - 1e-9)));
    const double step = turn / segments;
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double a) {
        return QPointF(cx + rx * std::cos(a) * c - ry * std::sin(a) * s, cy + rx * std::cos(a) * s + ry * std::sin(a) * c);
    };
    const auto tangent = [&](double a) {
        return QPointF(-rx * std::sin(a) * c - ry * std::cos(a) * s, -rx * std::sin(a) * s + ry * std::cos(a) * c);
    };
    for (int i = 0; i < segments; ++i) {
        const double a = start + i * step;
        const double b = a + step;
        const QPointF end = i + 1 == segments ? to : point(b);
        path.cubicTo(point(a) + handle * tangent(a), end - handle * tangent(b), end);
    }
}
} // namespace

QPainterPath pathFromSvgData(QStringView data)
{
    QPainterPath path;
    PathDataReader reader(data);
    QPointF current, subpathStart;
    // The control point a following S or T reflects, when the segment
    // before was a cubic or a quadratic one.
    std::optional<QPointF> lastCubic, lastQuad;
    QChar command;
    // Data that does not read ends the path there; what came before stays.
    while (!reader.atEnd()) {
        if (const std::optional<QChar> next = reader.command())
            command = *next;
        else if (command.isNull() || command.toUpper() == u'Z' || !reader.numberFollows())
            break;
        // Coordinates after a move are lines.
        else if (command == u'M')
            command = u'L';
        else if (command == u'm')
            command = u'l';
        const bool relative = command.isLower();
        const QPointF origin = relative ? current : QPointF();
        const auto readPoint = [&](QPointF &out) {
            double x = 0, y = 0;
            if (!reader.number(x) || !reader.number(y))
                return false;
            out = origin + QPointF(x, y);
            return true;
        };
        std::optional<QPointF> cubic, quad;
        switch (command.toUpper().unicode()) {
        case u'M': {
            QPointF p;
            if (!readPoint(p))
                return path;
            path.moveTo(p);
            current = subpathStart = p;
            break;
        }
        case u'L': {
            QPointF p;
            if (!readPoint(p))
                return path;
            path.lineTo(p);
            current = p;
            break;
        }
        case u'H':
        case u'V': {
            double v = 0;
            if (!reader.number(v))
                return path;
            const bool horizontal = command.toUpper() == u'H';
            QPointF p = current;
            if (horizontal)
                p.setX(relative ? current.x() + v : v);
            else
                p.setY(relative ? current.y() + v : v);
            path.lineTo(p);
            current = p;
            break;
        }
        case u'C':
        case u'S': {
            QPointF c1, c2, p;
            if (command.toUpper() == u'C') {
                if (!readPoint(c1))
                    return path;
            } else {
                c1 = lastCubic ? 2 * current - *lastCubic : current;
            }
            if (!readPoint(c2) || !readPoint(p))
                return path;
            path.cubicTo(c1, c2, p);
            cubic = c2;
            current = p;
            break;
        }
        case u'Q':
        case u'T': {
            QPointF c, p;
            if (command.toUpper() == u'Q') {
                if (!readPoint(c))
                    return path;
            } else {
                c = lastQuad ? 2 * current - *lastQuad : current;
            }
            if (!readPoint(p))
                return path;
            path.quadTo(c, p);
            quad = c;
            current = p;
            break;
        }
        case u'A': {
            double rx = 0, ry = 0, rotation = 0;
            bool largeArc = false, sweep = false;
            QPointF p;
            if (!reader.number(rx) || !reader.number(ry) || !reader.number(rotation) || !reader.flag(largeArc)
                || !reader.flag(sweep) || !readPoint(p))
                return path;
            addArc(path, current, rx, ry, rotation, largeArc, sweep, p);
            current = p;
            break;
        }
        case u'Z':
            path.closeSubpath();
            current = subpathStart;
            break;
        default:
            return path;
        }
        lastCubic = cubic;
        lastQuad = quad;
    }
    return path;
}

QPixmap veltoIconPixmap(VeltoIcon icon, int size, const QColor &color)
{
    const QPainterPath outline = pathFromSvgData(veltoIconPathData(icon));
    const QPen pen(QColor(color.rgb()), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const qreal opacity = color.alphaF();
    const qreal scale = size / 24.0;
    // In bands of a few rows: the stroke of a larger icon crosses each row
    // several times, enough spans for the raster engine to hand a whole one
    // to its thread pool.
    constexpr int kBandRows = 6;
    return QPixmap::fromImage(bandedImage(QSize(size, size), 1, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.scale(scale, scale);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }, kBandRows));
}

QIcon veltoIcon(VeltoIcon icon, const QColor &color)
{
    QIcon out;
    for (int size : {12, 16, 18, 24, 32, 48})
        out.addPixmap(veltoIconPixmap(icon, size, color));
    return out;
}

VeltoLogo::VeltoLogo(int height, QWidget *parent) : QWidget(parent), m_height(height)
{
    setObjectName(QStringLiteral("mainLogo"));
    setFixedSize(sizeHint());
}

QFont VeltoLogo::logoFont() const
{
    QFont f = font();
    f.setPixelSize(std::max(8, int(m_height * 0.8)));
    f.setWeight(QFont::Black);
    f.setLetterSpacing(QFont::PercentageSpacing, 96);
    return f;
}

QSize VeltoLogo::sizeHint() const
{
    const QFontMetrics fm(logoFont());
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
    const int total = fm.horizontalAdvance(QStringLiteral("Velto!"));
    int x = (width() - total) / 2;
    p.setPen(hig.label);
    p.drawText(QRect(x, 0, total, height()), Qt::AlignVCenter | Qt::AlignLeft, word);
    x += fm.horizontalAdvance(word);
    p.setPen(hig.brand);
    p.drawText(QRect(x, 0, total, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("!"));
}

VeltoSpinner::VeltoSpinner(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(diameter, diameter);
}

void VeltoSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(16);
}

void VeltoSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

void VeltoSpinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    m_angle = (m_angle + 6) % 360;
    update();
}

QImage VeltoSpinner::render(int diameter, int angle, QColor track, QColor arc, qreal pixelRatio)
{
    // Each pixel's cover is worked out here rather than stroked by QPainter:
    // the raster engine fills a stroke of a few hundred spans on threads of
    // the global pool, and the spinner is the first screen's only drawing.
    const int size = std::max(1, qRound(diameter * pixelRatio));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    const double scale = size / double(std::max(1, diameter));
    const double stroke = std::max(2.0, diameter / 10.0) * scale;
    const double half = stroke / 2;
    const double centre = size / 2.0;
    const double radius = (size - 2 * stroke) / 2;
    // The arc runs counter-clockwise (y up) from -angle over 100 degrees.
    const double start = -angle * M_PI / 180;
    const double span = 100 * M_PI / 180;
    const double endAngle = start + span;
    const QPointF capA(centre + radius * std::cos(start), centre - radius * std::sin(start));
    const QPointF capB(centre + radius * std::cos(endAngle), centre - radius * std::sin(endAngle));
    const auto cover = [half](double distance) { return std::clamp(half + 0.5 - distance, 0.0, 1.0); };
    const auto blend = [](QRgb under, const QColor &colour, double alpha) {
        const double a = colour.alphaF() * alpha;
        const auto mix = [a](int over, int below) { return int(std::lround(over * a + below * (1 - a))); };
        return qRgba(mix(colour.red(), qRed(under)), mix(colour.green(), qGreen(under)),
                     mix(colour.blue(), qBlue(under)), mix(255, qAlpha(under)));
    };
    // Away from the ring nothing covers a pixel: the arc is part of the
    // ring and its caps lie on it, so neither is nearer. Most pixels are
    // told apart by their squared distance from the centre alone.
    const double outer = radius + half + 0.5;
    const double inner = std::max(0.0, radius - half - 0.5);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double squared = dx * dx + dy * dy;
            QRgb pixel = qRgba(0, 0, 0, 0);
            if (squared >= outer * outer || squared <= inner * inner) {
                line[x] = pixel;
                continue;
            }
            const double fromRing = std::abs(std::sqrt(squared) - radius);
            if (const double c = cover(fromRing); c > 0)
                pixel = blend(pixel, track, c);
            double theta = std::atan2(-dy, dx) - start;
            theta -= 2 * M_PI * std::floor(theta / (2 * M_PI));
            const double fromArc = theta <= span
                                       ? fromRing
                                       : std::min(std::hypot(x + 0.5 - capA.x(), y + 0.5 - capA.y()),
                                                  std::hypot(x + 0.5 - capB.x(), y + 0.5 - capB.y()));
            if (const double c = cover(fromArc); c > 0)
                pixel = blend(pixel, arc, c);
            line[x] = pixel;
        }
    }
    return image;
}

void VeltoSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPointF(0, 0), render(m_diameter, m_angle, appTheme().hairline, currentTheme().scheme.primary,
                                      devicePixelRatioF()));
}

} // namespace velto
