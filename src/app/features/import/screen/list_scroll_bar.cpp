#include "features/import/screen/list_scroll_bar.h"

#include "shared/widgets/banded_image.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <limits>

namespace velto {

namespace {
// The image is drawn in one go: a style may replace the painter's clip (the
// Fusion style does), so that drawn in bands the bar would be drawn over
// itself. Only a change of the bar's values draws it again.
constexpr int kScrollBarBandRows = std::numeric_limits<int>::max() / 4;
} // namespace

ListScrollBar::ListScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void ListScrollBar::paintEvent(QPaintEvent *event)
{
    // Hovered, pressed or dragged, the bar shows it: the style draws it as usual.
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Look look{size(),
                    devicePixelRatioF(),
                    option.minimum,
                    option.maximum,
                    option.sliderPosition,
                    option.sliderValue,
                    option.pageStep,
                    option.singleStep,
                    int(option.state),
                    option.palette.cacheKey(),
                    style()};
    if (m_image.isNull() || !(look == m_look)) {
        const QStyle *drawing = style();
        const QWidget *self = this;
        m_image = bandedImage(
            size(), look.ratio,
            [&option, drawing, self](QPainter &p) { drawing->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, self); },
            kScrollBarBandRows);
        m_look = look;
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_image);
}

} // namespace velto
