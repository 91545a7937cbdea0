#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

// How the main window is set up before it is shown for the first time.
struct WindowOptions {
    QSize size{771, 823};
    QSize minimumSize{771, 823};
    QString title = QStringLiteral("Velto");
    // Shown in the task bar and the window switcher.
    bool skipTaskbar = false;
};

// Desktop window control for the main window: show, hide, focus, centre,
// prevent close, close and destroy, and the window events the application
// listens to. The window itself belongs to the host; destroying it ends the
// application.
class WindowControl : public QObject {
    Q_OBJECT
public:
    explicit WindowControl(QWidget *window, QObject *parent = nullptr);
    ~WindowControl() override;

    QWidget *window() const { return m_window; }

    void ensureInitialized();
    bool isInitialized() const { return m_initialized; }

    // Applies the options and completes once the window can be shown (after
    // the event loop had one turn to settle its geometry).
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options);

    void show();
    void hide();
    void focus();
    void center();
    void setPreventClose(bool prevent);
    // Closes the window; with closing prevented this only reports windowClose.
    void close();
    // Deletes the window and ends the application.
    void destroy();

    bool isPreventClose() const { return m_preventClose; }
    bool isVisible() const;

    // Brings the window back for a relaunch of the program or a click on its
    // task-bar entry: shows it when hidden, raises and activates it. Before
    // start-up has shown the window once, there is nothing to bring back.
    void reopen();

    // What destroy() does once the window is gone (quits the application by
    // default).
    void setQuitHandler(std::function<void()> handler);

signals:
    void windowClose();
    void windowFocus();
    void windowRestore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_initialized = false;
    bool m_preventClose = false;
    bool m_shownOnce = false;
    std::function<void()> m_quit{};
};

} // namespace velto
