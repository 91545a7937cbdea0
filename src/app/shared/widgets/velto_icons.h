#pragma once

#include "platform/spinner.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velto {

// The application's line icons, drawn from vector paths (24-point grid) in
// one colour.
enum class VeltoIcon {
    tune,
    arrowDown,
    refresh,
    info,
    importTray,
    exportShare,
    more,
    account,
    manual,
    featureRequest,
    reportIssue,
    onboarding,
    logout,
    chevronLeft,
    chevronRight,
    eye,
    eyeOff,
    check,
    download,
    folder,
    plus,
    printer,
    input,
    close,
    trash,
    edit,
    arrowUp,
    search,
    undo,
    moveTo,
};

QPixmap veltoIconPixmap(VeltoIcon icon, int size, const QColor &color);
QIcon veltoIcon(VeltoIcon icon, const QColor &color);

// The application's word mark "Velto!" in the brand colour, drawn at a
// given height.
class VeltoLogo : public QWidget {
    Q_OBJECT
public:
    explicit VeltoLogo(int height, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont logoFont() const;
    int m_height;
    double m_opacity = 1.0;
};

// The spinning progress indicator in the theme's tint.
class VeltoSpinner : public Spinner {
    Q_OBJECT
public:
    explicit VeltoSpinner(int diameter = 28, QWidget *parent = nullptr) : Spinner(diameter, parent) {}

protected:
    QColor trackColour() const override;
    QColor arcColour() const override;
};

} // namespace velto
