#include "features/export/prints/capture_export_session.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/models/audio_format_list.h"
#include "core/models/export_data_model.h"
#include "core/models/velto_session.h"
#include "state/export_session_state_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

QCoro::Task<void> captureExportSession(StateContainer &state, CaptureCaller caller, PrintSettingsSeams seams)
{
    ExportDataModel &data = state.exportProvider().value();
    data.multipleAudioFormats = state.exportAudioFormatsProvider()->formats;

    // The JSON form leaves out the timeline recall switch and the upload
    // project; the queued copy keeps both as chosen.
    ExportDataModel copy = data.queueCopy();
    if (copy.multipleAudioFormats.empty() && !data.multipleAudioFormats.empty())
        copy.multipleAudioFormats = data.multipleAudioFormats;

    const RouteOutputList outputs = routeOutputsFromJson(routeOutputsToJson(state.routeOutputProvider().exportOutputs()));
    switch (caller) {
    case CaptureCaller::print:
        logDebug(QStringLiteral("DEBUG SESSION CREATE DIALOG2: Capturing ") + QString::number(outputs.size()) +
                 QStringLiteral(" route outputs for session (deep copies)"));
        break;
    case CaptureCaller::addToQueue:
        logDebug(QStringLiteral("DEBUG SESSION CREATE DIALOG: Capturing ") + QString::number(outputs.size()) +
                 QStringLiteral(" route outputs for session (deep copies)"));
        break;
    case CaptureCaller::printQueue:
    case CaptureCaller::queuePanel:
        logDebug(QStringLiteral("DEBUG SESSION CREATE: Capturing ") + QString::number(outputs.size()) +
                 QStringLiteral(" route outputs for session (deep copies)"));
        for (qsizetype i = 0; i < outputs.size(); ++i)
            logDebug(QStringLiteral("DEBUG SESSION CREATE: Route output ") + QString::number(i) + QStringLiteral(": ") +
                     outputs[i].getDisplayName());
        break;
    }

    // The DAW the session is open in: with both running, the one the user
    // chose.
    const Daw daw = state.utilityStatesProvider().sessionDaw();
    if (daw == Daw::logicpro && seams.getLogicProjectPath) {
        auto read = seams.getLogicProjectPath;
        const bool found = co_await read();
        // Under the path it had, the entry would name another session (and
        // could take the place of its entry).
        if (!found)
            throw VeltoError(QStringLiteral(
                "Velto could not read where your Logic Pro project is saved. Save the project, then try again."));
    }
    const SessionInfoNotifier &session = state.sessionInfoProvider();
    VeltoSessionExport entry(daw, std::move(copy), session.sessionName(), session.sessionPath());
    entry.routeOutputs = outputs;
    state.exportSessionStateProvider().addSession(std::move(entry));
}

} // namespace velto
