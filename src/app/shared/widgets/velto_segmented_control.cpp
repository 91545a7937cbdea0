/*
 * Shows a row of labels over a sliding thumb and reports which one the user asks for. Mouse, keys
 * and the accessibility interface emit currentChanged and leave m_selected alone; the caller
 * answers with setSelectedIndex, which moves the selection and starts the animations. These write
 * m_thumbLeft, m_textAmount and m_hoverAmount step by step and request repaints, and painting
 * reads the values as they stand. The lists of amounts and animations run parallel to m_labels and
 * are filled once, in the constructor.
 */
#include "shared/widgets/velto_segmented_control.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>

namespace velto {

VeltoSegmentedControl::VeltoSegmentedControl(QStringList labels, int selectedIndex, int width, int height,
                                             QWidget *parent)
    : QWidget(parent), m_labels(std::move(labels)), m_selected(selectedIndex)
{
    // The size has to be set before the thumb is placed below, because segmentWidth reads width().
    setFixedSize(width, height);
    // Without tracking, move events would arrive only while a button is held, and the hover fill
    // would not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    const int n = m_labels.size();
    for (int i = 0; i < n; ++i) {
        m_textAmount.append(i == m_selected ? 1.0 : 0.0);
        m_hoverAmount.append(0.0);
        m_textAnimations.append(new QVariantAnimation(this));
        m_hoverAnimations.append(new QVariantAnimation(this));
    }
    // Measured from the track's inner area, so kPadding is left out. At 240 wide with three labels
    // a segment is (240 - 6) / 3 = 78, and index 2 puts the thumb at 156.
    m_thumbLeft = m_selected * segmentWidth();
    m_thumb = new QVariantAnimation(this);
    m_thumb->setDuration(kThumbSlideMs);
    m_thumb->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_thumb, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_thumbLeft = v.toDouble();
        update();
    });
    // Pressing a segment is a tap on it: the caller decides what is shown.
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::PageTabList,
                          .segments = AccessibleControl::Segments{
                              .role = QAccessible::PageTab,
                              .labels = [this] { return m_labels; },
                              .selected = [this] { return m_selected; },
                              .rect = [this](int i) { return segmentRect(i).toRect(); },
                              .choose = [this](int i) { emit currentChanged(i); }}});
    actOnSinglePress(this, {.partAt = [this](QPoint at) { return segmentAt(at); },
                            .act = [this](int i, Qt::KeyboardModifiers) { emit currentChanged(i); }});
    // The arrows choose the neighbouring segment, Space and Return the next
    // one round.
    actOnKeys(this, {.press =
                         [this] {
                             // Wraps at the end: with three labels, index 2 leads to (2 + 1) % 3 =
                             // 0. The check also avoids a remainder by zero.
                             if (!m_labels.isEmpty())
                                 emit currentChanged((m_selected + 1) % int(m_labels.size()));
                         },
                     .move =
                         [this](int step) {
                             // Unlike the press above, a move stops at the first and last segment.
                             const int to = m_selected + step;
                             if (to >= 0 && to < m_labels.size())
                                 emit currentChanged(to);
                         },
                     .ring =
                         [this] {
                             QPainterPath path;
                             path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 17, 17);
                             return path;
                         }});
}

double VeltoSegmentedControl::segmentWidth() const
{
    if (m_labels.isEmpty())
        return 0;
    return (width() - 2.0 * kPadding) / m_labels.size();
}

QRectF VeltoSegmentedControl::segmentRect(int index) const
{
    return {kPadding + index * segmentWidth(), double(kPadding), segmentWidth(), height() - 2.0 * kPadding};
}

QRectF VeltoSegmentedControl::thumbRect() const
{
    return {kPadding + m_thumbLeft, double(kPadding), segmentWidth(), height() - 2.0 * kPadding};
}

// A point in the padding belongs to no segment and gives -1. QRectF counts its edges as inside, so
// a point on a shared edge goes to the lower index.
int VeltoSegmentedControl::segmentAt(const QPointF &pos) const
{
    for (int i = 0; i < m_labels.size(); ++i)
        if (segmentRect(i).contains(pos))
            return i;
    return -1;
}

QColor VeltoSegmentedControl::labelColor(int index) const
{
    const AppleHigTheme hig = appTheme();
    // value() gives 0 for an index out of range, hence the unselected colour.
    return lerpColor(hig.secondaryLabel, hig.label, m_textAmount.value(index));
}

// Moves values[index] to the target from where it stands now, so a fade interrupted halfway turns
// round without a jump. The connected lambda keeps a reference to the list, so pass only a list
// that lives as long as the widget, such as a member.
void VeltoSegmentedControl::animateTo(QList<QVariantAnimation *> &animations, QList<double> &values, int index,
                                      double target, int durationMs)
{
    QVariantAnimation *a = animations[index];
    // Both sides are shifted by 1 because qFuzzyCompare does not work against 0. A running
    // animation is restarted even if its value equals the target at this moment, since it may be
    // heading elsewhere.
    if (qFuzzyCompare(values[index] + 1, target + 1) && a->state() != QAbstractAnimation::Running)
        return;
    a->stop();
    // Drops the connection of the previous run; otherwise each restart would add one more writer
    // of the same value.
    a->disconnect(this);
    a->setDuration(durationMs);
    a->setStartValue(values[index]);
    a->setEndValue(target);
    connect(a, &QVariantAnimation::valueChanged, this, [this, &values, index](const QVariant &v) {
        values[index] = v.toDouble();
        update();
    });
    a->start();
}

// Does not emit currentChanged, so a caller can use it directly in the handler of that signal. An
// index out of range or already selected changes nothing.
void VeltoSegmentedControl::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_labels.size() || index == m_selected)
        return;
    m_selected = index;
    m_thumb->stop();
    // Starting from the present position lets a slide that was cut short go on from there.
    m_thumb->setStartValue(m_thumbLeft);
    m_thumb->setEndValue(index * segmentWidth());
    m_thumb->start();
    // Going through all labels also turns back fades still under way from an earlier change; those
    // at rest on their target return at once.
    for (int i = 0; i < m_labels.size(); ++i)
        animateTo(m_textAnimations, m_textAmount, i, i == index ? 1.0 : 0.0, kTextMs);
    // The hover fill never shows on the selected segment.
    animateTo(m_hoverAnimations, m_hoverAmount, index, 0.0, kHoverMs);
    // The pointer may rest on the segment that has just lost the selection, for instance after a
    // key press. It had no fill while selected, and setHovered does nothing until the pointer
    // reaches another segment, so the fill is started here.
    if (m_hovered >= 0 && m_hovered != index)
        animateTo(m_hoverAnimations, m_hoverAmount, m_hovered, 1.0, kHoverMs);
    update();
    notifyAccessibleSegments(this);
}

void VeltoSegmentedControl::setHovered(int index)
{
    if (index == m_hovered)
        return;
    if (m_hovered >= 0)
        animateTo(m_hoverAnimations, m_hoverAmount, m_hovered, 0.0, kHoverMs);
    // The selected segment is recorded too, though it gets no fill, so that setSelectedIndex can
    // find it later.
    m_hovered = index;
    if (index >= 0 && index != m_selected)
        animateTo(m_hoverAnimations, m_hoverAmount, index, 1.0, kHoverMs);
}

void VeltoSegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(segmentAt(event->position()));
}

void VeltoSegmentedControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(-1);
}

void VeltoSegmentedControl::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hig.recessedFill);
    p.drawRoundedRect(QRectF(rect()), 17, 17);

    for (int i = 0; i < m_labels.size(); ++i) {
        if (i == m_selected || m_hoverAmount[i] <= 0)
            continue;
        QColor hover = hig.hairline;
        // The amount scales the hairline's own alpha: at 0.5 the fill is half as opaque as a
        // hairline.
        hover.setAlphaF(hover.alphaF() * m_hoverAmount[i]);
        p.setBrush(hover);
        p.drawRoundedRect(segmentRect(i), 14, 14);
    }

    // The pen is centred on its path, so half a point of inset keeps the 1-point border inside the
    // thumb's area. The thumb is drawn after the hover fills and before the labels, which stay
    // readable as it passes beneath them.
    const QRectF thumb = thumbRect().adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(hig.elevatedBackground);
    p.setPen(QPen(hig.hairline, 1));
    p.drawRoundedRect(thumb, 14, 14);

    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < m_labels.size(); ++i) {
        p.setPen(labelColor(i));
        p.drawText(segmentRect(i), Qt::AlignCenter, m_labels[i]);
    }
}

} // namespace velto
