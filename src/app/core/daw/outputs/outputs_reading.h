#pragma once

#include "core/daw/logic/logic_process.h"
#include "core/models/route_output.h"
#include "core/models/track_model.h"
#include "core/utils/errors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// Reading the routing destinations of the open session: the outputs and
// buses new tracks can be routed to (import) and the sources prints name
// (export). Pro Tools is read from its "I/O Setup" window, Logic Pro from
// the output menu of the Inspector's channel strip. The readers return what
// they read; the caller puts it into the routing state.
namespace velto {

class EnginePresenter;
class ProToolsEnglishWarning;
class ProcessRunner;

inline const QString kReadingDawText = QStringLiteral("Reading your DAW settings..hold on.");
inline const QString kMakeSureProToolsOpen = QStringLiteral("Make sure Pro Tools is open and accessible");

// --- parsing of the scripts' answers (exposed for tests) ---

// One list as the scripts log it: its item count on one line, then the
// items joined with the item separator. None, with a log line naming
// `what`, when the items do not add up to the count.
std::optional<QStringList> countedList(const QString &section, const QString &what);

// Hardware outputs: the titles marked "Active." or "Inactive.", with the
// markers " Active. " and " Inactive. " removed.
QStringList hardwareOutputNames(const QStringList &outputTitles);
// Bus titles grouped by their row: a title holding "Checked." or
// " Unchecked." starts a group.
QList<QStringList> groupBusTitles(const QStringList &busTitles);
// One destination per group; "out" when a member is a hardware output.
// Throws when a group has fewer than three members.
RouteOutputList busDestinations(const QList<QStringList> &groups, const QStringList &hardwareNames);
// Logic Pro: lines before "@@OUTS@@" are buses, after it outputs.
RouteOutputList parseLogicOutputs(const QString &answer);
// Export destinations of one list: titles marked "Active." (not those
// marked "Inactive." only), markers removed, of the given type.
RouteOutputList activeDestinations(const QStringList &titles, const QString &type);
// Logic Pro export sources from the session's tracks: every input and
// output that was found, as "bus", sorted by name, each name once.
RouteOutputList logicExportDestinations(const TrackList &tracks);

// --- readers ---

// What an import reading gave.
struct OutputsReading {
    // True when `outputs` replaces the import destinations (Pro Tools); false
    // when they are added to those already read (Logic Pro).
    bool replace = true;
    RouteOutputList outputs;
    // The reading ended with its error panel cancelled.
    bool failed = false;
};

// Import destinations. Shows the loading panel while reading; for Pro Tools
// warns once per run about a non-English Pro Tools, and on a failure shows
// the error panel: "Retry" reads again, "Cancel" ends with what was read.
// `destinationNeeded`: some track has no destination yet, so the reading
// fails without any. Logic Pro's list is read with the local server at
// `localServer` through `logic`; `englishWarning` remembers the language
// warning. Pro Tools is read on `runner`.
QCoro::Task<OutputsReading> getOutputs(EnginePresenter &presenter, bool proTools, bool destinationNeeded,
                                       QString localServer, ProToolsEnglishWarning &englishWarning, ProcessRunner &runner,
                                       LogicProcess logic);
// Pro Tools import destinations into `outputs` (emptied first); throws on
// a failure, with `outputs` as far as it was filled.
QCoro::Task<void> readProToolsOutputs(RouteOutputList &outputs, bool destinationNeeded, ProcessRunner &runner);
// Logic Pro import destinations; a time-out of the reading script is raised.
QCoro::Task<RouteOutputList> getOutputsLogic(QString localServer, LogicProcess logic);
QCoro::Task<void> removeObstaclesLogicPro(LogicProcess logic);

// A reading of the export destinations that failed, with why.
class ExportOutputsReadError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// Pro Tools export destinations (outputs, then buses); on a failure, with
// a presenter, the error panel ("Retry" reads again). A reading that failed
// (and was not tried again) throws ExportOutputsReadError with the reason;
// the caller keeps the list emptied. With a presenter and a warning, a
// non-English Pro Tools is warned about once per run.
QCoro::Task<RouteOutputList> getOutputsExport(EnginePresenter *presenter, ProToolsEnglishWarning *englishWarning, ProcessRunner &runner);
// Pro Tools export destinations for the export settings page. Each list is
// handed to `add`, one destination at a time, as soon as it is read, so a
// failure of the bus reading (raised) keeps the outputs read before it. A
// reading that fails (the script failed, or its list did not come whole)
// throws ExportOutputsReadError with the reason.
QCoro::Task<void> getOutputsExportSettings(EnginePresenter &presenter, std::function<void(RouteOutput)> add,
                                           ProToolsEnglishWarning &englishWarning, ProcessRunner &runner);

} // namespace velto
