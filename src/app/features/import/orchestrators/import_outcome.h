#pragma once

// What one import of a queued session came to: the groups that did not go
// in, the routes that could not be set, a stop, or the reason it did not
// run at all. The queue marks a session completed only when nothing of
// that happened.

#include "core/daw/pro_tools/pro_tools_routing.h"
#include "core/daw/track_operations/pro_tools_import_batch.h"

#include <QList>
#include <QString>

namespace velto {

struct ImportOutcome {
    QList<ImportGroupError> failedGroups;
    // Only the routes that failed.
    QList<RouteOutcome> failedRoutes;
    bool stopped = false;
    // Why nothing was imported (the import ended before it began), or empty.
    QString notRun;
    // Steps asked for that were left out while the tracks went in, each
    // with why ("Strip silence skipped: ..."). They do not make the import
    // incomplete (a resume must not import the session again), but the
    // queue says them on the session's row.
    QStringList skippedSteps;

    // Everything went in.
    bool complete() const { return failedGroups.isEmpty() && failedRoutes.isEmpty() && !stopped && notRun.isEmpty(); }
    // What the user reads of a failed import: the failure report's text of
    // the groups, then one line per failed route; the reason it did not
    // run; "Stopped" after a stop. Empty when complete.
    QString failureText() const;
    // The skipped steps, one per line; empty when none was skipped.
    QString skippedText() const { return skippedSteps.join(u'\n'); }
};

} // namespace velto
