#pragma once

#include <QLabel>
#include <QString>

namespace velto {

// A short message along the bottom of a window: confirmations on the
// theme's primary colour, failures on its red. It goes away by itself.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { confirmation, failure };

    // Shows the message over the window of `context` for `ms` (2 s for a
    // confirmation, the platform's 4 s for a failure unless given). A new
    // message takes the place of the one shown.
    static SnackBar *show(QWidget *context, const QString &text, Kind kind, int ms = 0);

    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, Kind kind);
    void place();

    Kind m_kind;
};

} // namespace velto
