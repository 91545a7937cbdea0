#pragma once

#include <QPointer>
#include <QWidget>

namespace velto {

// The program's one top-level window. It shows the start screen from the
// first frame; the root view replaces it once start-up mounts it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 771;
    static constexpr int kHeight = 823;

    explicit MainWindow(QWidget *parent = nullptr);

    // Replaces the content (the previous content is hidden at once and
    // deleted).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

signals:
    // Emitted the first time the window is shown on screen.
    void firstShown();
    // Emitted when setContent puts a new content in place.
    void contentChanged(QWidget *content);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_content;
    bool m_shownOnce = false;
};

// Moves a top-level window to the middle of its screen's free area (the
// primary screen before it is shown), frame included once it has one.
void centreOnScreen(QWidget *window);

} // namespace velto
