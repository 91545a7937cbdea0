#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace velto {

// A notice of the engine: a bold title, the message and "OK", which asks to
// close it (`closeRequested`). Shown as a pop-up route of the navigator.
class EngineNoticeDialog : public QFrame {
    Q_OBJECT
public:
    EngineNoticeDialog(const QString &title, const QString &message, QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_ok; }
    QString message() const;

signals:
    void closeRequested();

private:
    QLabel *m_body = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace velto
