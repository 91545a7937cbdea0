#pragma once

// Small controls shared by the prints table, the print editor, the picker
// and the print settings.

#include "features/export/prints/print_icons.h"
#include "shared/widgets/hover_widget.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <optional>

namespace velto {

// A row action: a 16-point icon with a pointing-hand cursor, drawn in the
// hover colour while the pointer is over it, else in its colour (the
// secondary text colour and the primary text colour when none is given).
// A non-empty tooltip is shown as the tooltip. A tap emits clicked.
class PrintRowAction : public HoverWidget {
    Q_OBJECT
public:
    PrintRowAction(PrintIcon icon, const QString &tooltip, std::optional<QColor> color = std::nullopt,
                   std::optional<QColor> hoverColor = std::nullopt, QWidget *parent = nullptr);

    PrintIcon icon() const { return m_icon; }
    void setIcon(PrintIcon icon);
    // The colours as the constructor takes them.
    void setColors(std::optional<QColor> color, std::optional<QColor> hoverColor);
    QColor currentColor() const;
    // Makes taps do nothing and drops the hover colour.
    void setInert(bool inert);
    bool isInert() const { return m_inert; }

    QSize sizeHint() const override { return {24, 24}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PrintIcon m_icon;
    QColor m_color;
    QColor m_hoverColor;
    bool m_inert = false;
    int m_size = 16;
};

// A name on a rounded label filled with the colour at 15 % and outlined
// with it at 70 %. A tap emits clicked.
class ColorChip : public QLabel {
    Q_OBJECT
public:
    ColorChip(const QString &text, const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// A rounded, bordered card on the theme's card colour.
class PrintCardFrame : public QFrame {
    Q_OBJECT
public:
    explicit PrintCardFrame(QWidget *parent = nullptr, int radius = 12);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius;
};

// The mode badge: "S" in black on yellow (solo) or "M" on orange (mute).
class ModeBadge : public QWidget {
    Q_OBJECT
public:
    explicit ModeBadge(bool solo, QWidget *parent = nullptr);
    bool solo() const { return m_solo; }
    void setSolo(bool solo);
    QSize sizeHint() const override { return {24, 24}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_solo;
};

// An icon with a tooltip (the outlined information icon of the dialogs).
QLabel *infoIcon(const QString &message, int size = 15, int maxTooltipWidth = 320, QWidget *parent = nullptr);
// An icon pixmap in a label.
QLabel *iconLabel(PrintIcon icon, int size, const QColor &color, QWidget *parent = nullptr);

inline constexpr quint32 kFavoriteColor = 0xFFFFDB0D;
inline constexpr quint32 kSoloColor = 0xFFFFDB0D;
inline constexpr quint32 kMuteColor = 0xFFCF5F00;
inline constexpr quint32 kDeleteHoverColor = 0xFFFF453A;
inline constexpr quint32 kCardColor = 0x66151515;
inline constexpr quint32 kSecondaryTextColor = 0xB0DCDCE6;
inline constexpr quint32 kTertiaryTextColor = 0x4DEBEBF5;

} // namespace velto
