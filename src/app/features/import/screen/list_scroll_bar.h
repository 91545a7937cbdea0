#pragma once

// The track list's scroll bar: the style's own scroll bar, copied from an
// image while neither the pointer nor a press is on it. The style fills the
// groove and the handle with gradients the height of the list, fills that
// the raster engine hands to its thread pool; the list repaints the bar
// whenever a row under it changes.

#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace velto {

class ListScrollBar : public QScrollBar {
public:
    explicit ListScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the image shows: the bar's state and values as the style sees them.
    struct Look {
        QSize size;
        qreal ratio = 0;
        int minimum = 0, maximum = 0, position = 0, value = 0, pageStep = 0, singleStep = 0;
        int state = 0;
        qint64 palette = 0;
        const QStyle *style = nullptr;
        bool operator==(const Look &) const = default;
    };

    QImage m_image;
    Look m_look;
};

} // namespace velto
