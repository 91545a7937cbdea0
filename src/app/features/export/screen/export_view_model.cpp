/*
 * Wraps one engine bounce in a visible state change: preparing first, then ready or failure, each
 * stored and signalled through setState. Errors end up in the returned result as well as in the
 * state, so the awaiting caller and the listeners learn the same outcome.
 */
#include "features/export/screen/export_view_model.h"

#include "core/daw/automations/automations.h"
#include "core/utils/errors.h"

#include <QPointer>

namespace velto {

ExportViewModel::ExportViewModel(AutomationsSource automations, QObject *parent)
    : QObject(parent), m_automations(std::move(automations))
{
}

void ExportViewModel::setState(ExportState state)
{
    // Stored before the signal, so a slot that calls state() already sees the new value.
    m_state = std::move(state);
    emit stateChanged(m_state);
}

void ExportViewModel::reset() { setState(ExportState::idle()); }

QCoro::Task<PrintBounceResult> ExportViewModel::bounce(ExportDataModel exportData, PrintModel print, StopToken stop)
{
    // The object may be destroyed while the bounce is awaited; the result is still returned then,
    // but no state is set.
    QPointer<ExportViewModel> self(this);
    setState(ExportState::preparing());
    PrintBounceResult result;
    QString failure;
    try {
        // Thrown inside the try, so a missing engine ends as a failed result like an engine error.
        if (!m_automations)
            throw StateError(QStringLiteral("No DAW engine to bounce with"));
        // Read now: the current DAW may have changed since the last print.
        const std::unique_ptr<Automations> automations = m_automations();
        if (!automations)
            throw StateError(QStringLiteral("No DAW engine to bounce with"));
        result = co_await automations->bounceMix(std::move(exportData), std::move(print), stop);
        if (result.failed())
            failure = result.error;
    } catch (const std::exception &e) {
        result.ending = PrintBounceResult::Ending::failed;
        result.error = errorText(e);
        failure = result.error;
    }
    if (self)
        setState(result.failed() ? ExportState::failure(failure) : ExportState::ready());
    co_return result;
}

} // namespace velto
