#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <optional>

namespace velto {

// The sizes of VeltoTextButton. Widths of 0 follow the content.
enum class Sizes { sm, md, md2lg, lg, adaptableLg };

struct ButtonSize {
    int height = 0;
    int width = 0; // 0: from the content
    int fontSize = 0;
};
ButtonSize buttonSize(Sizes size);

// The variants of VeltoTextButton. Each takes the look of its position:
// primary the theme's primary fill (the main action of a place), hero the
// brand fill, ghost a translucent fill with a hairline (adding entries),
// secondary a neutral fill with a hairline (cancelling, dismissing),
// disabled the failure fill (a main action not available yet; it does not
// react).
enum class VeltoTextButtonVariant { primary, hero, ghost, secondary, disabled };

struct ButtonLook {
    QColor fill;
    std::optional<QColor> border;
    double borderWidth = 0;
    QColor foreground;
    int radius = 22;
};
// The look at a position (0-based) of the variant enumeration; positions
// past the last variant take the sixth look (the surface with a hairline).
ButtonLook buttonLook(int position);
ButtonLook buttonLook(VeltoTextButtonVariant variant);

// A press emits QAbstractButton's clicked; a disabled button never does.
// The second press of a double click is no press: a double click acts
// once, and never on the button that the first press brought up in the
// same place (the queue page's "Stop import" under "Import").
class VeltoTextButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        VeltoTextButtonVariant variant = VeltoTextButtonVariant::primary;
        Sizes size = Sizes::md;
        QString label{};
        QIcon leadingIcon{};
        QIcon trailingIcon{};
        QMargins padding{16, 0, 16, 0};
        QFont::Weight fontWeight = QFont::Medium;
    };

    explicit VeltoTextButton(Options options, QWidget *parent = nullptr);
    VeltoTextButton(const QString &label, VeltoTextButtonVariant variant, Sizes size = Sizes::md,
                    QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    bool reacts() const { return m_options.variant != VeltoTextButtonVariant::disabled; }
    // Changes the look; a button made disabled stops reacting, and back.
    void setVariant(VeltoTextButtonVariant variant);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    Options m_options;
};

} // namespace velto
