#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace velto {

// "Set Pro Tools to English": why automation cannot run while Pro Tools shows
// another language and how to switch it, with one "OK" that asks to close
// it (`closeRequested`). Shown as a pop-up route of the navigator.
class ProToolsLanguageDialog : public QFrame {
    Q_OBJECT
public:
    explicit ProToolsLanguageDialog(QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_ok; }
    QString body() const;

signals:
    void closeRequested();

private:
    QPushButton *m_ok = nullptr;
    QLabel *m_body = nullptr;
};

} // namespace velto
