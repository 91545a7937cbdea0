/*
 * Draws push buttons whose measures come from a size and whose colours come from a variant,
 * through the tables buttonSize and buttonLook. Colours are looked up at each paint, so a changed
 * variant shows on the next repaint. The body comes from a cache of images that the buttons share,
 * while the label and icons are drawn over it every time. Whether a button reacts follows from its
 * variant alone, and the enabled state, cursor and main action mark are derived from it.
 */
#include "shared/widgets/velto_text_button.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/banded_image.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {
constexpr int kIconSize = 12;
constexpr int kTrailingGap = 5;
constexpr int kLeadingGap = 6;
} // namespace

ButtonSize buttonSize(Sizes size)
{
    switch (size) {
    case Sizes::sm:
        return {25, 0, 12};
    case Sizes::md:
        return {35, 0, 13};
    case Sizes::md2lg:
        return {35, 150, 13};
    case Sizes::lg:
        return {40, 200, 16};
    case Sizes::adaptableLg:
        return {40, 0, 13};
    }
    // Reached only by a value outside the enumeration, which gets the measures of md.
    return {35, 0, 13};
}

// The cases follow the order in which VeltoTextButtonVariant declares its values, because the
// overload below casts the variant to its position; reordering the enumeration would swap the
// looks. None of them sets a radius, so each keeps the default 22.
ButtonLook buttonLook(int position)
{
    const AppleHigTheme hig = appTheme();
    const VeltoTheme &theme = currentTheme();
    switch (position) {
    case 0:
        return {theme.scheme.primary, std::nullopt, 0, hig.label};
    case 1:
        return {hig.brand, std::nullopt, 0, hig.label};
    case 2:
        return {argb(0x99252528), hig.hairline, 0.5, hig.secondaryLabel};
    case 3:
        return {hig.fill, hig.hairline, 1, hig.secondaryLabel};
    case 4:
        return {hig.failure, std::nullopt, 0, hig.secondaryLabel};
    default:
        return {theme.scheme.surface, hig.hairline, 1, hig.secondaryLabel};
    }
}

ButtonLook buttonLook(VeltoTextButtonVariant variant) { return buttonLook(static_cast<int>(variant)); }

namespace {
// Return in a dialog presses its main action (see Navigator).
void markMainAction(QAbstractButton &button, VeltoTextButtonVariant variant)
{
    // Other variants store false instead of skipping the property, so a button changed from
    // primary to ghost loses the mark.
    button.setProperty("mainAction",
                       variant == VeltoTextButtonVariant::primary || variant == VeltoTextButtonVariant::hero);
}

// The body of a button of one size and look, drawn once (see banded_image.h).
struct ButtonBodyKey {
    // A new field that affects the pixels must also go into operator==, or two different bodies
    // would share one image. qHash has to agree with it: equal keys need equal hashes.
    QSize size;
    qreal ratio;
    QRgb fill;
    QRgb border;
    qreal borderWidth;
    bool bordered;
    qreal radius;
    bool operator==(const ButtonBodyKey &o) const
    {
        return size == o.size && ratio == o.ratio && fill == o.fill && border == o.border &&
               borderWidth == o.borderWidth && bordered == o.bordered && radius == o.radius;
    }
};

size_t qHash(const ButtonBodyKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.size.width(), k.size.height(), k.ratio, k.fill, k.border, k.borderWidth, k.bordered,
                      k.radius);
}

// The reference points into the cache and holds only until the next call, which may insert or
// clear entries; copy the QImage to keep it longer.
const QImage &buttonBodyImage(const ButtonBodyKey &key)
{
    static QHash<ButtonBodyKey, QImage> bodies;
    constexpr int kMaxBodies = 64;
    auto it = bodies.constFind(key);
    if (it != bodies.constEnd())
        return *it;
    // Each width and each hovered or pressed fill makes its own entry, so resizing a button could
    // grow the cache without end. At 64 entries it is emptied, and bodies are drawn again as they
    // are needed.
    if (bodies.size() >= kMaxBodies)
        bodies.clear();
    const QImage body = bandedImage(key.size, key.ratio, [&key](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path; pulling the box in by half the border, 0.5 for a border of
        // 1, keeps the whole line inside the image.
        const double inset = key.bordered ? key.borderWidth / 2 : 0;
        const QRectF box = QRectF(QPointF(0, 0), QSizeF(key.size)).adjusted(inset, inset, -inset, -inset);
        p.setBrush(QColor::fromRgba(key.fill));
        if (key.bordered)
            p.setPen(QPen(QColor::fromRgba(key.border), key.borderWidth));
        else
            p.setPen(Qt::NoPen);
        p.drawRoundedRect(box, key.radius, key.radius);
    });
    return *bodies.insert(key, body);
}
} // namespace

VeltoTextButton::VeltoTextButton(Options options, QWidget *parent)
    : QAbstractButton(parent), m_options(std::move(options))
{
    // Painting uses m_options.label; the base class's text gives accessibility the button's name.
    setText(m_options.label);
    setEnabled(reacts());
    setCursor(reacts() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    markMainAction(*this, m_options.variant);
    ignoreDoubleClickPress(this);
    setFont(labelFont());
    const ButtonSize s = buttonSize(m_options.size);
    setFixedHeight(s.height);
    if (s.width > 0)
        setFixedWidth(s.width);
    // Tab reaches it and a ring shows it has the focus; Return and Enter
    // click it as Space does.
    // The ring goes just inside the edge in the label colour: the tint
    // would not show on a button filled with it.
    actOnKeys(this, KeyPress{.ring =
                                 [this] {
                                     const QRectF inner = QRectF(rect()).adjusted(3, 3, -3, -3);
                                     // Keeps the ring parallel to the body: at a height of 35 the
                                     // borderless body has a radius of 17.5, and the ring, 3
                                     // further in and 29 high, gets min(19, 14.5) = 14.5.
                                     const double radius = std::min<double>(
                                         buttonLook(m_options.variant).radius - 3, inner.height() / 2.0);
                                     QPainterPath path;
                                     path.addRoundedRect(inner, std::max(radius, 0.0), std::max(radius, 0.0));
                                     return path;
                                 },
                             .ringColor = [] { return appTheme().label; }});
}

VeltoTextButton::VeltoTextButton(const QString &label, VeltoTextButtonVariant variant, Sizes size, QWidget *parent)
    : VeltoTextButton(Options{variant, size, label}, parent)
{
}

void VeltoTextButton::setVariant(VeltoTextButtonVariant variant)
{
    m_options.variant = variant;
    // The variant decides here, so an earlier setEnabled call from outside is overridden.
    setEnabled(reacts());
    setCursor(reacts() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    markMainAction(*this, m_options.variant);
    update();
}



// Starts from the widget's own font and replaces only size and weight, so the family stays.
// Measuring and painting both use the result, which keeps the hinted width in step with the drawn
// text.
QFont VeltoTextButton::labelFont() const
{
    QFont f = font();
    f.setPixelSize(buttonSize(m_options.size).fontSize);
    f.setWeight(m_options.fontWeight);
    return f;
}

QSize VeltoTextButton::sizeHint() const
{
    const ButtonSize s = buttonSize(m_options.size);
    if (s.width > 0)
        return {s.width, s.height};
    // Must add up the same parts as contentWidth in paintEvent, or the content would not fit the
    // hinted width. With the default padding and a leading icon it is 32 + 18 plus the text's
    // width.
    int w = m_options.padding.left() + m_options.padding.right();
    w += QFontMetrics(labelFont()).horizontalAdvance(m_options.label);
    if (!m_options.leadingIcon.isNull())
        w += kIconSize + kLeadingGap;
    if (!m_options.trailingIcon.isNull())
        w += kTrailingGap + kIconSize;
    return {w, s.height};
}

void VeltoTextButton::paintEvent(QPaintEvent *)
{
    const ButtonLook look = buttonLook(m_options.variant);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = look.border ? look.borderWidth / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Limited to half the height, which makes the ends semicircles: a borderless button 35 high
    // gets 17.5 instead of 22.
    const double radius = std::min<double>(look.radius, box.height() / 2);
    QColor fill = look.fill;
    // The pressed state is tested first because the pointer is usually over a pressed button as
    // well. The adjusted fill goes into the key below, so each state has its own image.
    if (reacts() && isDown())
        fill = fill.darker(115);
    else if (reacts() && underMouse())
        fill = fill.lighter(110);
    // The body is copied from an image drawn once per size and look; the
    // label and icons are drawn on the button itself.
    const ButtonBodyKey body{size(), devicePixelRatioF(), fill.rgba(), look.border ? look.border->rgba() : 0,
                             look.border ? qreal(look.borderWidth) : 0, bool(look.border), radius};
    p.drawImage(QPointF(0, 0), buttonBodyImage(body));

    // The content: leading icon, label, trailing icon, centred as one row.
    const QFont f = labelFont();
    const int textWidth = QFontMetrics(f).horizontalAdvance(m_options.label);
    int contentWidth = textWidth;
    if (!m_options.leadingIcon.isNull())
        contentWidth += kIconSize + kLeadingGap;
    if (!m_options.trailingIcon.isNull())
        contentWidth += kTrailingGap + kIconSize;
    const QRect inner = rect().marginsRemoved(m_options.padding);
    // Content wider than the inner area starts at its left edge, so the beginning of the label is
    // what stays in view. For a width of 200 and content of 100, x is 16 + (168 - 100) / 2 = 50.
    int x = inner.left() + std::max(0, (inner.width() - contentWidth) / 2);
    const int iconTop = (height() - kIconSize) / 2;
    const QColor iconColor = appTheme().secondaryLabel;
    // Captures x by reference, so each call draws at the position reached so far.
    const auto drawIcon = [&](const QIcon &icon) {
        p.drawPixmap(x, iconTop, tintedPixmap(icon, kIconSize, iconColor));
    };
    if (!m_options.leadingIcon.isNull()) {
        drawIcon(m_options.leadingIcon);
        x += kIconSize + kLeadingGap;
    }
    p.setFont(f);
    p.setPen(look.foreground);
    // The rectangle is one point wider than the measured text, as drawText clips to it; x then
    // advances by the measured width alone.
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_options.label);
    x += textWidth;
    if (!m_options.trailingIcon.isNull()) {
        x += kTrailingGap;
        drawIcon(m_options.trailingIcon);
    }
}

} // namespace velto
