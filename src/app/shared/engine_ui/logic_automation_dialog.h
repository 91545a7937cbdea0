#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace velto {

// Explains why Logic Pro cannot be scripted: the title "Can't control Logic
// Pro", the explanation (at most 460 wide), "Open Settings", which runs
// `openSettings` and leaves the dialog open, and "OK", which asks to close
// it (`closeRequested`). Shown as a pop-up route of the navigator.
class LogicAutomationDialog : public QFrame {
    Q_OBJECT
public:
    LogicAutomationDialog(const QString &explanation, std::function<void()> openSettings,
                          QWidget *parent = nullptr);

    QPushButton *openSettingsButton() const { return m_openSettings; }
    QPushButton *okButton() const { return m_ok; }
    QString explanation() const;

signals:
    void closeRequested();

private:
    QPushButton *m_openSettings = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_body = nullptr;
};

} // namespace velto
