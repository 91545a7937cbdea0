#include "shared/widgets/velto_icons.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velto;

namespace {

constexpr VeltoIcon kAllIcons[] = {
    VeltoIcon::tune,         VeltoIcon::arrowDown,   VeltoIcon::refresh,      VeltoIcon::info,
    VeltoIcon::importTray,   VeltoIcon::exportShare, VeltoIcon::more,         VeltoIcon::account,
    VeltoIcon::manual,       VeltoIcon::featureRequest, VeltoIcon::reportIssue, VeltoIcon::onboarding,
    VeltoIcon::logout,       VeltoIcon::chevronLeft, VeltoIcon::chevronRight, VeltoIcon::eye,
    VeltoIcon::eyeOff,       VeltoIcon::check,       VeltoIcon::download,     VeltoIcon::folder,
    VeltoIcon::plus,         VeltoIcon::printer,     VeltoIcon::input,        VeltoIcon::close,
    VeltoIcon::trash,        VeltoIcon::edit,        VeltoIcon::arrowUp,      VeltoIcon::search,
    VeltoIcon::undo,         VeltoIcon::moveTo,
};

// The icon as an SVG renderer draws the same outline: the picture the
// program's own drawing of it stands for.
QImage svgReference(VeltoIcon icon, int size)
{
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                                       "stroke='#000000' stroke-width='1.8' stroke-linecap='round' "
                                       "stroke-linejoin='round'><path d='%1'/></svg>")
                            .arg(veltoIconPathData(icon));
    QSvgRenderer renderer(svg.toUtf8());
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    return image;
}

struct AlphaDifference {
    int largest = 0;     // the largest difference of one pixel's alpha
    double share = 0;    // the summed differences over the reference's summed alpha
};

AlphaDifference compareAlpha(const QImage &drawn, const QImage &reference)
{
    AlphaDifference d;
    double sum = 0, total = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const int a = qAlpha(drawn.pixel(x, y));
            const int b = qAlpha(reference.pixel(x, y));
            d.largest = std::max(d.largest, std::abs(a - b));
            sum += std::abs(a - b);
            total += b;
        }
    d.share = total > 0 ? sum / total : 1;
    return d;
}

TEST(VeltoIconsTest, EveryIconDrawsAsAnSvgRendererDrawsItsOutline)
{
    for (const int size : {18, 48}) {
        for (const VeltoIcon icon : kAllIcons) {
            const QImage drawn = veltoIconPixmap(icon, size, Qt::black).toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            const QImage reference = svgReference(icon, size);
            const AlphaDifference d = compareAlpha(drawn, reference);
            SCOPED_TRACE(testing::Message() << "icon " << int(icon) << " at " << size << " px: "
                                            << veltoIconPathData(icon).toStdString());
            EXPECT_LE(d.largest, 40);
            EXPECT_LT(d.share, 0.02);
        }
    }
}

int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

TEST(VeltoIconsTest, DrawingAnIconStartsNoThread)
{
    const int before = threadCount();
    const QIcon icon = veltoIcon(VeltoIcon::eye, Qt::black);
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
    EXPECT_EQ(threadCount(), before);
}

TEST(VeltoIconsTest, TheColourIsOpaqueAndItsAlphaIsTheOpacity)
{
    const QImage half = veltoIconPixmap(VeltoIcon::plus, 24, QColor(255, 0, 0, 128)).toImage();
    // The middle of the cross is covered fully by both strokes.
    const QColor middle = half.pixelColor(12, 12);
    EXPECT_NEAR(middle.red(), 255, 2);
    EXPECT_EQ(middle.green(), 0);
    EXPECT_NEAR(middle.alpha(), 128, 3);
    EXPECT_EQ(half.pixelColor(1, 1).alpha(), 0);
}

// A path written out element by element: type and point.
struct Element {
    QPainterPath::ElementType type;
    double x, y;
};

std::vector<Element> elementsOf(const QPainterPath &path)
{
    std::vector<Element> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out.push_back({e.type, e.x, e.y});
    }
    return out;
}

constexpr auto M = QPainterPath::MoveToElement;
constexpr auto L = QPainterPath::LineToElement;
constexpr auto C = QPainterPath::CurveToElement;
constexpr auto D = QPainterPath::CurveToDataElement;

struct ReadingCase {
    const char *name;
    const char *data;
    std::vector<Element> expected;
};

TEST(VeltoIconsTest, PathDataReadsAsWritten)
{
    const ReadingCase cases[] = {
        {"numbers run together", "M1.5.5L-.5-1e1", {{M, 1.5, 0.5}, {L, -0.5, -10}}},
        {"commas and a plus sign", "M 1,2 L+3,4", {{M, 1, 2}, {L, 3, 4}}},
        {"pairs after a move are lines", "M1 1 2 2m1 0 1 1", {{M, 1, 1}, {L, 2, 2}, {M, 3, 2}, {L, 4, 3}}},
        {"horizontal and vertical, absolute and relative", "M1 1h2v3H0V1", {{M, 1, 1}, {L, 3, 1}, {L, 3, 4}, {L, 0, 4}, {L, 0, 1}}},
        {"a relative line continues from the last point", "M1 1l1 1 1 1", {{M, 1, 1}, {L, 2, 2}, {L, 3, 3}}},
        {"a close returns to the subpath's start", "M1 1h2zl1 1",
         {{M, 1, 1}, {L, 3, 1}, {L, 1, 1}, {M, 1, 1}, {L, 2, 2}}},
        {"a smooth cubic reflects the last control point", "M0 0C1 0 2 1 2 2S3 4 4 4",
         {{M, 0, 0}, {C, 1, 0}, {D, 2, 1}, {D, 2, 2}, {C, 2, 3}, {D, 3, 4}, {D, 4, 4}}},
        {"a smooth cubic after a line starts at the current point", "M0 0L1 1s1 1 2 0",
         {{M, 0, 0}, {L, 1, 1}, {C, 1, 1}, {D, 2, 2}, {D, 3, 1}}},
        {"data that does not read ends the path", "M0 0L1 1L2", {{M, 0, 0}, {L, 1, 1}}},
        {"a number after a close ends the path", "M0 0h1z 5 5", {{M, 0, 0}, {L, 1, 0}, {L, 0, 0}}},
        {"an unknown command ends the path", "M0 0h1X2 2h1", {{M, 0, 0}, {L, 1, 0}}},
        {"numbers without a command read nothing", "1 2 3", {}},
    };
    for (const ReadingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Element> got = elementsOf(pathFromSvgData(QString::fromLatin1(c.data)));
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "element " << i);
            EXPECT_EQ(got[i].type, c.expected[i].type);
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-9);
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-9);
        }
    }
}

struct ArcCase {
    const char *name;
    const char *data;
    QPointF middle;  // the point half-way along the arc
    double height;   // the height of its bounds
};

TEST(VeltoIconsTest, ArcsTakeTheSideAndSizeTheirFlagsChoose)
{
    const double root3 = std::sqrt(3.0);
    const ArcCase cases[] = {
        // Half circles from (0,0) to (2,0): the sweep flag picks the side
        // (y grows downwards, a set flag turns clockwise on the screen).
        {"sweep set", "M0 0A1 1 0 0 1 2 0", {1, -1}, 1},
        {"sweep clear", "M0 0A1 1 0 0 0 2 0", {1, 1}, 1},
        {"relative end point", "M5 5a1 1 0 0 1 2 0", {6, 4}, 1},
        // Radii too small to reach the end grow until they do.
        {"radii grown", "M0 0a0.5 0.5 0 0 1 2 0", {1, -1}, 1},
        // Radius 2 over a chord of 2: the large or the small of two arcs.
        {"small arc", "M0 0a2 2 0 0 1 2 0", {1, root3 - 2}, 2 - root3},
        {"large arc", "M0 0a2 2 0 1 0 2 0", {1, 2 + root3}, 2 + root3},
        // Flags written without blanks between them.
        {"flags run together", "M0 0a2 2 0 102 0", {1, 2 + root3}, 2 + root3},
    };
    for (const ArcCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = pathFromSvgData(QString::fromLatin1(c.data));
        const QPointF middle = path.pointAtPercent(0.5);
        EXPECT_NEAR(middle.x(), c.middle.x(), 0.02);
        EXPECT_NEAR(middle.y(), c.middle.y(), 0.02);
        EXPECT_NEAR(path.boundingRect().height(), c.height, 0.02);
        const QPointF end = path.currentPosition();
        const QPointF expectedEnd = path.elementAt(0) + QPointF(2, 0);
        EXPECT_NEAR(end.x(), expectedEnd.x(), 1e-9);
        EXPECT_NEAR(end.y(), expectedEnd.y(), 1e-9);
    }
}

TEST(VeltoIconsTest, AnArcToItsOwnStartDrawsNothingAndAFlatOneIsALine)
{
    EXPECT_EQ(pathFromSvgData(u"M1 1A3 3 0 0 1 1 1").elementCount(), 1);
    const std::vector<Element> flat = elementsOf(pathFromSvgData(u"M1 1A0 3 0 0 1 4 1"));
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[1].type, L);
    EXPECT_EQ(flat[1].x, 4);
}

} // namespace
