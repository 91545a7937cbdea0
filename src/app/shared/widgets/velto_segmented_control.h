#pragma once

#include <QList>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

namespace velto {

// A segmented control: a recessed track with a thumb under the selected
// label that slides to a new selection. A tap emits currentChanged with the
// segment's index; the control shows a new selection only when the caller
// sets it. Tab reaches it; Left and Right ask for the neighbouring segment,
// Space and Return for the next one round.
class VeltoSegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 3;
    static constexpr int kThumbSlideMs = 220;
    static constexpr int kTextMs = 180;
    static constexpr int kHoverMs = 150;

    VeltoSegmentedControl(QStringList labels, int selectedIndex, int width = 240, int height = 34,
                          QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    const QStringList &labels() const { return m_labels; }

    // The track's inner width divided by the number of labels.
    double segmentWidth() const;
    // A segment's area in widget coordinates.
    QRectF segmentRect(int index) const;
    // The thumb's left edge inside the track's inner area (animated).
    double thumbLeft() const { return m_thumbLeft; }
    QRectF thumbRect() const;
    int hoveredSegment() const { return m_hovered; }
    // The hover fill's current opacity (0 to 1) on a segment.
    double hoverAmount(int index) const { return m_hoverAmount.value(index); }
    // The current (animated) label colour of a segment.
    QColor labelColor(int index) const;
    int segmentAt(const QPointF &pos) const;

signals:
    // A segment was tapped (the selection shown changes only by setSelectedIndex).
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(int index);
    void animateTo(QList<QVariantAnimation *> &animations, QList<double> &values, int index, double target,
                   int durationMs);

    QStringList m_labels;
    int m_selected = 0;
    int m_hovered = -1;
    double m_thumbLeft = 0;
    QVariantAnimation *m_thumb = nullptr;
    QList<double> m_textAmount;  // 1 selected look, 0 unselected
    QList<double> m_hoverAmount; // hover fill opacity
    QList<QVariantAnimation *> m_textAnimations;
    QList<QVariantAnimation *> m_hoverAnimations;
};

} // namespace velto
