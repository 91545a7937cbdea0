#pragma once

#include "shared/widgets/velto_text_button.h"

#include <QFrame>
#include <QPointer>

class QTimer;

namespace velto {

// The floating notice of a newer version at the bottom right of a window:
// it spans from 45 % of the window's width to 10 from its right edge, 10
// above its bottom, and follows the window's size. The title "New update
// available!", a line of text, and "Dismiss" and "Download". Only the
// notice itself takes clicks; the rest of the window works as before. It
// hides itself after its display time.
class UpdateNotice : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 1200 * 1000;

    // Shows the notice over the window, in place of one already shown.
    static UpdateNotice *show(QWidget *window);
    // The notice shown over the window, if any.
    static UpdateNotice *current(QWidget *window);

    VeltoTextButton *dismissButton() const { return m_dismiss; }
    VeltoTextButton *downloadButton() const { return m_download; }
    // Hides and removes the notice.
    void hideNotice();

signals:
    void dismissClicked();
    void downloadClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit UpdateNotice(QWidget *window);
    void place();

    VeltoTextButton *m_dismiss = nullptr;
    VeltoTextButton *m_download = nullptr;
};

} // namespace velto
