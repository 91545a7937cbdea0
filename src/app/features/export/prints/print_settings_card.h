#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace velto {

class Navigator;

// The titled card of the print settings dialog: the title in 15-point bold
// with an optional trailing widget at the right end of its row, a divider,
// then the card's content.
class PrintSettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit PrintSettingsCard(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    QString title() const;
    QVBoxLayout *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// The outlined information icon (15 points) whose tooltip shows the
// message, at most 320 points wide.
QLabel *dialogInfoIcon(const QString &message);

inline const QString kDeleteAudioFormatTitle = QStringLiteral("Do you want to delete this audio format?");

// The delete confirmation: the title in bold, "Dismiss" and "Delete".
// "Delete" runs `onConfirm` and closes; "Dismiss" or a click outside only
// closes. Completes when it has closed.
QCoro::Task<void> showDeleteConfirmationDialog(QPointer<Navigator> navigator, std::function<void()> onConfirm,
                                               QString title = kDeleteAudioFormatTitle);

} // namespace velto
