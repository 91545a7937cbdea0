/*
 * Holds the one theme in force and turns it into what Qt understands: a palette, a font, a style
 * sheet for fields and ready-made labels. The theme is built on first use and replaced by
 * `installTheme`, which also hands palette and font to the application. Colours are fetched when a
 * helper is called, so a string or label made earlier keeps its old ones.
 */
#include "shared/theme/velto_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace velto {

namespace {
// A static inside the function is built at the first call, so the order in which files initialise
// their globals does not matter. Later installs assign to this same object, so a reference from
// `currentTheme` shows the new values.
VeltoTheme &installed()
{
    static VeltoTheme theme = buildVeltoTheme();
    return theme;
}
} // namespace

// Several values also stand in `AppleHigTheme::defaults()`, for example 0xFFFF6B3D as its tint.
// The two places are not linked, so a change to a shared colour has to be made in both.
VeltoTheme buildVeltoTheme()
{
    const QColor white = argb(0xFFFFFFFF);
    VeltoTheme t;
    t.dark = true;
    t.useMaterial3 = true;
    t.applyElevationOverlay = true;
    t.fontFamily = QStringLiteral(".AppleSystemUIFont");
    t.scaffoldBackground = argb(0xFF1E1E1E);
    t.canvas = argb(0xFF1E1E1E);
    t.card = argb(0xFF161617);
    t.primary = argb(0xFFFF6B3D);
    VeltoColorScheme &s = t.scheme;
    s.dark = true;
    s.primary = argb(0xFFFF6B3D);
    s.secondary = argb(0xFFFF6B3D);
    s.onPrimary = white;
    s.onSecondary = white;
    s.surface = argb(0xFF1E1E1E);
    s.onSurface = white;
    s.surfaceContainer = argb(0xFF161617);
    s.surfaceContainerHigh = argb(0xFF2C2C2E);
    s.error = argb(0xFFFF453A);
    s.onError = white;
    s.outline = argb(0x61545458);
    s.outlineVariant = argb(0x26545458);
    t.hig = AppleHigTheme::defaults();
    t.changeAnimationMs = 200;
    return t;
}

QPalette VeltoTheme::palette() const
{
    // Taken from this theme and not from the installed one, so a palette can be made before the
    // theme is installed.
    const AppleHigTheme hig = appTheme(*this);
    QPalette p;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, scheme.onSurface);
    p.setColor(QPalette::Base, card);
    p.setColor(QPalette::AlternateBase, scheme.surfaceContainerHigh);
    p.setColor(QPalette::Text, scheme.onSurface);
    p.setColor(QPalette::Button, scheme.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, scheme.onSurface);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, scheme.onPrimary);
    p.setColor(QPalette::ToolTipBase, scheme.surfaceContainerHigh);
    p.setColor(QPalette::ToolTipText, scheme.onSurface);
    p.setColor(QPalette::PlaceholderText, hig.tertiaryLabel);
    p.setColor(QPalette::Link, primary);
    // Setting a role without a group fills all groups, so the disabled shades must come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, hig.tertiaryLabel);
    p.setColor(QPalette::Disabled, QPalette::WindowText, hig.tertiaryLabel);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, hig.tertiaryLabel);
    return p;
}

QFont VeltoTheme::font() const
{
    // The system font of the Mac; elsewhere the first family that exists.
    QFont f = QApplication::font();
    // Qt tries the families in this order. The application's own family comes last, as the
    // fallback when none of the others exists.
    f.setFamilies({fontFamily, QStringLiteral("Inter"), QStringLiteral("Cantarell"),
                   QStringLiteral("DejaVu Sans"), f.family()});
    return f;
}

void installTheme(const VeltoTheme &theme)
{
    installed() = theme;
    // Without a QApplication, for instance in a console program, the theme is only stored; palette
    // and font exist for widget applications alone.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setPalette(theme.palette());
        QApplication::setFont(theme.font());
    }
}

const VeltoTheme &currentTheme() { return installed(); }

QLabel *themedLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    // QLabel draws its text in the WindowText role, so only that one is changed in the label's
    // copy of the palette.
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

QString fieldStyleSheet()
{
    const AppleHigTheme hig = appTheme();
    // Writes alpha as well, as in "#61545458" for the default separator; the plain name would drop
    // it and turn translucent colours solid.
    const auto c = [](const QColor &color) { return color.name(QColor::HexArgb); };
    return QStringLiteral(
               "QLineEdit, QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
               " padding: 6px 10px; selection-background-color: %4; }"
               "QLineEdit:focus, QComboBox:focus { border-color: %4; }"
               "QComboBox::drop-down { border: none; width: 22px; }"
               "QComboBox QAbstractItemView { background: %5; color: %2; border: 1px solid %3;"
               " selection-background-color: %4; outline: none; }"
               "QLabel { color: %6; background: transparent; }")
        .arg(c(hig.recessedFill), c(hig.label), c(hig.separator), c(hig.tint), c(hig.elevatedBackground),
             c(hig.secondaryLabel));
}

QIcon applicationIcon()
{
    QIcon icon;
    // Each size is drawn on its own and not scaled from one picture. Corners and letter follow the
    // size: at 16 the radius is 3.52 and the letter int(9.92), so 9 pixels.
    for (int size : {16, 32, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The brand colour comes from the defaults, so the icon stays the same whichever theme is
        // installed.
        p.setBrush(AppleHigTheme::defaults().brand);
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
        QFont f = p.font();
        f.setPixelSize(int(size * 0.62));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("V"));
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

AppleHigTheme appTheme() { return appTheme(installed()); }

// A theme without its own colour set falls back to the defaults, so callers get a full set either
// way.
AppleHigTheme appTheme(const VeltoTheme &theme) { return theme.hig.value_or(AppleHigTheme::defaults()); }

} // namespace velto
