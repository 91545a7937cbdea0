#pragma once

#include "features/export/prints/capture_export_session.h"


#include <QFrame>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace velto {

class LocationSettingsCard;
class Navigator;
class PrintAudioFormatSection;
class PrintFileSettingsSection;
class PrintTimeRangeSection;
class StateContainer;
class VeltoTextButton;

// What the opening of the print settings worked out once.
struct PreparationFlags {
    // False while the master lock applies.
    bool masterChangeable = true;
    // Some print, selected or not, is in Mute mode.
    bool anyMute = false;
};

// The opening steps of the print settings: one output format when there is
// none, a location when there is none, the session's bit depth and sample
// rate and the mix source on Pro Tools, and the master lock.
QCoro::Task<PreparationFlags> preparePrintSettings(StateContainer &state, PrintSettingsSeams seams);

// "Print settings": the cards "File configuration", "Audio format", "Time
// range" (Logic Pro) and "Location", and Cancel, "Add to queue" and
// "Print". Every card edits the live state; nothing is restored on Cancel.
class PrintPreparationDialog : public QFrame {
    Q_OBJECT
public:
    PrintPreparationDialog(StateContainer &state, PrintSettingsSeams seams, PreparationFlags flags,
                           QWidget *parent = nullptr);

    // Rebuilds the cards from the live state (deferred to the event loop,
    // so a control may ask for it from its own signal).
    void scheduleRebuild();
    void rebuildNow();

    // "Print": capture, then the bounce page on the export module's
    // navigator; `busy` is set until that page closes.
    QCoro::Task<void> print();
    // "Add to queue": the marketing event, capture, then the next-session
    // chooser.
    QCoro::Task<void> addToQueue();
    // The capture into the export queue; false, with the reason shown on the
    // dialog, when it queued nothing.
    static QCoro::Task<bool> captureOrTell(QPointer<PrintPreparationDialog> self, StateContainer &state,
                                           CaptureCaller caller, PrintSettingsSeams seams);
    void cancel();

    PrintFileSettingsSection *fileSection() const { return m_file; }
    PrintAudioFormatSection *formatSection() const { return m_formats; }
    PrintTimeRangeSection *timeRangeSection() const { return m_timeRange; }
    LocationSettingsCard *locationCard() const { return m_location; }
    VeltoTextButton *button(const QString &label) const;
    // True while this dialog is the navigator's top route.
    bool stillShown() const;

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The keyboard starts in the first field, not on the scrolling area.
    void showEvent(QShowEvent *event) override;

private:
    // "Print" and "Add to queue": one at a time.
    StateContainer &m_state;
    PrintSettingsSeams m_seams;
    PreparationFlags m_flags;
    bool m_rebuildPending = false;
    PrintFileSettingsSection *m_file = nullptr;
    PrintAudioFormatSection *m_formats = nullptr;
    PrintTimeRangeSection *m_timeRange = nullptr;
    LocationSettingsCard *m_location = nullptr;
    QWidget *m_cards = nullptr; // what scrolls: the settings' sections
    bool m_opened = false;
    QList<VeltoTextButton *> m_buttons;
};

// Runs the opening steps, then shows the dialog on the navigator (a click
// outside closes it as Cancel does); completes when it has closed.
QCoro::Task<void> showPrintPreparationDialog(StateContainer &state, PrintSettingsSeams seams,
                                             QPointer<Navigator> navigator);

} // namespace velto
