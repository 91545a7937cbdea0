/*
 * Shows two labelled segments and fades the highlight between them when the choice changes. Mouse,
 * keys and assistive technology all end in select(), which switches m_selected at once and starts
 * one animation per segment. The animations write to m_amount, from which painting takes the fill
 * and label colours, so the look trails the state for a moment. segmentRect is the one source of
 * geometry for painting, hit testing and accessibility.
 */
#include "shared/widgets/elegant_toggle.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"

#include <QFontMetrics>
#include <QPainter>

namespace velto {

// An initial index other than 1 selects the first segment.
ElegantToggle::ElegantToggle(QString first, QString second, int initialIndex, QWidget *parent)
    : QWidget(parent), m_labels{std::move(first), std::move(second)}, m_selected(initialIndex == 1 ? 1 : 0)
{
    setCursor(Qt::PointingHandCursor);
    // Set directly, so the first paint shows the selection without a fade.
    m_amount[m_selected] = 1;
    for (int i = 0; i < 2; ++i) {
        auto *a = new QVariantAnimation(this);
        a->setDuration(kColourMs);
        // The index is captured by value, so each animation keeps driving its own entry of
        // m_amount.
        connect(a, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &v) {
            m_amount[i] = v.toDouble();
            update();
        });
        m_animations.append(a);
    }
    setFixedHeight(kSegmentHeight + 2 * kPadding);
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::Grouping,
                          .segments = AccessibleControl::Segments{
                              .role = QAccessible::RadioButton,
                              .labels = [this] { return m_labels; },
                              .selected = [this] { return m_selected; },
                              .rect = [this](int i) { return segmentRect(i); },
                              .choose = [this](int i) { select(i); }}});
    actOnSinglePress(this, {.partAt =
                                [this](QPoint at) {
                                    for (int i = 0; i < 2; ++i)
                                        if (segmentRect(i).contains(at))
                                            return i;
                                    // The padding around the segments belongs to neither of them.
                                    return -1;
                                },
                            .act = [this](int i, Qt::KeyboardModifiers) { select(i); }});
    // Space and Return turn it to the other segment; the arrows choose
    // the segment on their side.
    actOnKeys(this, {.press = [this] { select(1 - m_selected); },
                     .move = [this](int step) { select(step < 0 ? 0 : 1); },
                     .ring =
                         [this] {
                             QPainterPath path;
                             path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
                             return path;
                         }});
}

QSize ElegantToggle::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    const QFontMetrics fm(f);
    // Both halves are sized for the longer label, so the segments stay equal. If it is 40 wide,
    // the width is 2 * 3 + 2 * (40 + 24) = 134.
    const int widest = std::max(fm.horizontalAdvance(m_labels[0]), fm.horizontalAdvance(m_labels[1]));
    return {2 * kPadding + 2 * (widest + 24), kSegmentHeight + 2 * kPadding};
}

QRect ElegantToggle::segmentRect(int index) const
{
    const int inner = width() - 2 * kPadding;
    // With an odd inner width the second segment takes the spare pixel. At width 107 the inner
    // width is 101: the first gets 50 from x 3, the second 51 from x 53, ending at 104, just
    // before the right padding.
    const int half = inner / 2;
    return {kPadding + index * half, kPadding, index == 0 ? half : inner - half, kSegmentHeight};
}

QColor ElegantToggle::segmentFill(int index) const
{
    QColor c = appTheme().hairline;
    // The theme colour's own alpha is the ceiling; at amount 0 the fill is fully transparent.
    c.setAlphaF(c.alphaF() * m_amount[index]);
    return c;
}

QColor ElegantToggle::labelColor(int index) const
{
    const AppleHigTheme hig = appTheme();
    return lerpColor(hig.tertiaryLabel, hig.secondaryLabel, m_amount[index]);
}

void ElegantToggle::select(int index)
{
    if (index != m_selected) {
        for (int i = 0; i < 2; ++i) {
            QVariantAnimation *a = m_animations[i];
            a->stop();
            // Starting from the present amount keeps a quick second choice smooth: a segment
            // caught at 0.4 goes on from 0.4 and does not jump to an end value.
            a->setStartValue(m_amount[i]);
            a->setEndValue(i == index ? 1.0 : 0.0);
            a->start();
        }
        // This must precede the announcement, since clients then read the selection back through
        // the selected callback.
        m_selected = index;
        update();
        notifyAccessibleSegments(this);
    }
    // Emitted also when the segment was already current, so receivers must accept the same index
    // twice in a row.
    emit currentChanged(index);
}

void ElegantToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(currentTheme().scheme.surfaceContainer);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    for (int i = 0; i < 2; ++i) {
        const QRectF seg(segmentRect(i));
        // The label pen of the first pass would otherwise outline the second segment. Both fills
        // are drawn each time because during a fade both are partly visible.
        p.setPen(Qt::NoPen);
        p.setBrush(segmentFill(i));
        p.drawRoundedRect(seg, 6, 6);
        p.setPen(labelColor(i));
        p.drawText(seg, Qt::AlignCenter, m_labels[i]);
    }
}

} // namespace velto
