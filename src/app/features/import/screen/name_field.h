#pragma once

#include <QLineEdit>
#include <functional>

namespace velto {

// The single-line editor of a track name: Enter submits, Tab and Shift+Tab
// commit and move, Escape or a click elsewhere gives the edit up.
class NameField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    std::function<void(const QString &)> onSubmit{};
    std::function<void(bool backwards)> onTab{};
    std::function<void()> onCancel{};

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace velto
