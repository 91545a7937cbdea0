#pragma once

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

// A small spinning progress indicator in the theme's tint (its frames:
// platform/spinner_frame.h).
class VeltoSpinner : public QWidget {
    Q_OBJECT
public:
    explicit VeltoSpinner(int diameter = 28, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    int m_timer = 0;
};

} // namespace velto
