#pragma once

// The controls of the print editor: the "Type" menu, the "Mode" switch and
// the (hidden) timecode row with its input rule.

#include "core/models/format_model.h"
#include "core/models/print_model.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace velto {

// One item of the type menu.
struct PrintTypeItem {
    QString text;
    Channel channel = Channel::stereo;
    bool individualTracks = false;
    bool checked = false;
};
// The items: "1 file (Interleaved)", "1 file (Mono)" (Pro Tools only),
// "Individual files (Interleaved)", "Individual files (Mono)" (Pro Tools
// only); the one matching the format is checked.
QList<PrintTypeItem> printTypeItems(const FormatModel &format, bool proTools);

// "Type": the type image, the type text and a chevron in a 34-point box; a
// tap opens the type menu. A choice gives the print a new format, the print
// notifies its listeners, and `onChanged` runs.
class PrintFormatSelector : public QWidget {
    Q_OBJECT
public:
    PrintFormatSelector(std::function<PrintModel &()> print, bool proTools, std::function<void()> onChanged,
                        QWidget *parent = nullptr);

    QString text() const;
    QList<PrintTypeItem> items() const;
    // Chooses an item of the menu.
    void choose(const PrintTypeItem &item);
    void refresh();

private:
    void openMenu();

    std::function<PrintModel &()> m_print{};
    bool m_proTools;
    std::function<void()> m_onChanged{};
    QWidget *m_box = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
    QPointer<QMenu> m_menu; // while the type menu is open
};

// "Mode": a 104 × 30 track with a thumb on "S" (solo, yellow) or "M" (mute,
// orange). A tap on a half sets the print's mode (without notifying) and
// runs `onChanged`; the grouping stays as it is.
class PrintModeSelector : public QWidget {
    Q_OBJECT
public:
    PrintModeSelector(std::function<PrintModel &()> print, std::function<void()> onChanged, QWidget *parent = nullptr);

    bool solo() const;
    void tapSolo();
    void tapMute();
    QRect trackRect() const;

    QSize sizeHint() const override { return {104, 50}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<PrintModel &()> m_print{};
    std::function<void()> m_onChanged{};
};

// Keeps a timecode field in the form "00:00:00:00" after every edit, the
// caret at the end.
void attachTimecodeFormatter(QLineEdit *field);

// The start and stop timecode fields. The editor builds it hidden.
class PrintTimelineSection : public QWidget {
    Q_OBJECT
public:
    PrintTimelineSection(bool visible, const QString &start, const QString &stop, QWidget *parent = nullptr);

    QLineEdit *startField() const { return m_start; }
    QLineEdit *stopField() const { return m_stop; }

signals:
    void startChanged(const QString &text);
    void stopChanged(const QString &text);

private:
    QLineEdit *m_start = nullptr;
    QLineEdit *m_stop = nullptr;
};

} // namespace velto
