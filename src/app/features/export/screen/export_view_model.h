#pragma once

// Runs the bounce of one print through the DAW engine and publishes how it
// is going as an ExportState. Holds no queue and no prints: the bounce page
// calls it once per print, waits, then reads the state.

#include "core/daw/print/print_bounce_result.h"
#include "core/models/export_data_model.h"
#include "core/models/print_model.h"
#include "core/utils/stop_token.h"
#include "features/export/screen/export_state.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class Automations;

class ExportViewModel : public QObject {
    Q_OBJECT
public:
    // The print operations of the DAW that is current at the moment of the
    // call (the state container's automationsProvider).
    using AutomationsSource = std::function<std::unique_ptr<Automations>()>;

    explicit ExportViewModel(AutomationsSource automations, QObject *parent = nullptr);

    const ExportState &state() const { return m_state; }

    // preparing, then the DAW's bounceMix with the same arguments: ready
    // when it ends, failure with the error's text when it fails (a print
    // the engine reports as failed included). Never fails itself. The
    // result says how the print ended and which files it wrote; the caller
    // applies it to its print. `stop` is handed to the engine unchanged.
    QCoro::Task<PrintBounceResult> bounce(ExportDataModel exportData, PrintModel print, StopToken stop);

    // Back to idle.
    void reset();

signals:
    void stateChanged(const velto::ExportState &state);

private:
    void setState(ExportState state);

    AutomationsSource m_automations;
    ExportState m_state = ExportState::idle();
};

} // namespace velto
