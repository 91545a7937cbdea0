#pragma once

#include "shared/theme/apple_hig_theme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <optional>

class QLabel;
class QWidget;

namespace velto {

struct VeltoColorScheme {
    bool dark = true;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor error;
    QColor onError;
    QColor outline;
    QColor outlineVariant;
};

// The look of the application: colours, font and the colour-set extension.
struct VeltoTheme {
    bool dark = true;
    bool useMaterial3 = true;
    bool applyElevationOverlay = true;
    QString fontFamily;
    QColor scaffoldBackground;
    QColor canvas;
    QColor card;
    QColor primary;
    VeltoColorScheme scheme;
    std::optional<AppleHigTheme> hig;
    int changeAnimationMs = 200;

    // The widget palette that carries this theme.
    QPalette palette() const;
    QFont font() const;
};

// The application's one dark theme.
VeltoTheme buildVeltoTheme();

// Installs the theme for the whole application (palette, font) and makes it
// the one appTheme() reads.
void installTheme(const VeltoTheme &theme);
const VeltoTheme &currentTheme();

// A label in the theme's font at a pixel size, weight and colour.
QLabel *themedLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color,
                    QWidget *parent = nullptr);

// The style sheet of text fields and drop-down pickers in the installed
// theme's colours (for a dialog and its children).
QString fieldStyleSheet();

// The application's icon in its colour (brand), which the desktop shows for
// the program.
QIcon applicationIcon();

// The colour set of the installed theme, or of the given one; the
// application's values when the theme carries none.
AppleHigTheme appTheme();
AppleHigTheme appTheme(const VeltoTheme &theme);

} // namespace velto
