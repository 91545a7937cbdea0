#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

namespace velto {

// A two-way switch: two equal segments on a dark rounded row. A tap selects
// the segment at once, then emits currentChanged with its index (0 or 1).
// Tab reaches it; Space and Return turn it to the other segment, Left and
// Right choose the segment on their side.
class ElegantToggle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 3;
    static constexpr int kSegmentHeight = 26;
    static constexpr int kColourMs = 150;

    ElegantToggle(QString first, QString second, int initialIndex = 0, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    QRect segmentRect(int index) const;
    // The current (animated) fill and label colour of a segment.
    QColor segmentFill(int index) const;
    QColor labelColor(int index) const;

    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void select(int index);

    QStringList m_labels;
    int m_selected = 0;
    // Per segment, 0 (unselected look) to 1 (selected look).
    QList<double> m_amount{0, 0};
    QList<QVariantAnimation *> m_animations;
};

} // namespace velto
