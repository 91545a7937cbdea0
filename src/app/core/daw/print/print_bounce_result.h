#pragma once

// What bouncing one print gave: how it ended, the files it wrote and, for a
// failed print, the message to show. The caller applies it to its print.

#include "core/models/print_model.h"
#include "core/utils/errors.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace velto {

// A print that could not be bounced; the message says why.
class PrintBounceError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

struct PrintBounceResult {
    enum class Ending {
        done,      // every requested file was written
        skipped,   // the print is not selected: nothing was bounced
        cancelled, // the user cancelled; `paths` holds what was written before
        failed,    // a bounce failed; `error` says why, `paths` what was written before
    };

    Ending ending = Ending::done;
    // Paths of the files the DAW wrote and that were found with content,
    // in order. A file that was refused, never appeared or stayed empty is
    // not here.
    QStringList paths;
    QString error;
    // What the user is told besides the ending (a setting the DAW could
    // not follow), in order.
    QStringList warnings;
    // Logic Pro: the parts of the print bounced so far ("<format>|all",
    // "<format>|<track id>"), which a later run skips; none after a run
    // that went to its end.
    QSet<QString> completedBounceKeys;
    // Timeline recall was off: the print's stored selection is dropped.
    bool dropSelectionTimeline = false;

    bool failed() const { return ending == Ending::failed; }

    // Gives the print its new paths (a bounced print's earlier paths are
    // replaced; a skipped print keeps them), its Logic bounce keys, and
    // drops its stored selection when asked.
    void applyTo(PrintModel &print) const
    {
        print.completedBounceKeys = completedBounceKeys;
        if (dropSelectionTimeline)
            print.selectionTimeline.reset();
        if (ending != Ending::skipped) {
            print.paths.clear();
            print.addPaths(paths);
        }
    }

    // Throws PrintBounceError with `error` for a failed print.
    void throwIfFailed() const
    {
        if (failed())
            throw PrintBounceError(error);
    }
};

} // namespace velto
