#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace velto {

// 400 × 130: the text above an endless progress indicator, while the
// engine reads the DAW.
class LoadingPanel : public QFrame {
    Q_OBJECT
public:
    explicit LoadingPanel(const QString &text, QWidget *parent = nullptr);
    QString text() const;

private:
    QLabel *m_text = nullptr;
};

// 450 × 200: an error icon, the title, the line, "Retry" and "Cancel".
class ErrorPanel : public QFrame {
    Q_OBJECT
public:
    ErrorPanel(const QString &title, const QString &line, QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString title() const;

signals:
    void retryRequested();
    void cancelRequested();

private:
    QLabel *m_title = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace velto
