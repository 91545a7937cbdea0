#pragma once

#include <QLabel>
#include <functional>

namespace velto {

// A line of a dialog or page that says why what the user asked to keep was
// not kept. Hidden while there is nothing to say; shown as plain text in
// the theme's red, and named for assistive technology.
class SaveProblemLabel : public QLabel {
    Q_OBJECT
public:
    explicit SaveProblemLabel(QWidget *parent = nullptr);

    // Shows "Not saved: <reason>".
    void say(const QString &reason);
    void clearProblem();
    // The text shown, empty while hidden.
    QString problem() const { return isHidden() ? QString() : text(); }
};

// Runs `write`; true when it went through. A failure (a VeltoError) is
// said on `label` (when there is one) and false comes back, so the caller
// stays open; the label is cleared on success.
bool saveOrSay(SaveProblemLabel *label, const std::function<void()> &write);

} // namespace velto
