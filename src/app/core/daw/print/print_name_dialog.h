#pragma once

#include "core/daw/print/print_name_answer.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// The AppleScript of the print-name dialog: "Name your print", an empty
// answer field, "Cancel" and "OK", and the program's icon when the bundle
// holding `executablePath` has one. It logs the typed text, or the marker
// "VELTOERROR" on Cancel.
QString buildTrackNameDialogScript(const QString &executablePath);

// The answer the script logged on its error stream: the marker is a
// cancel, an empty text or a script failure ("execution error:") is
// nothing typed, any other text is the typed name, trimmed.
PrintNameAnswer printNameAnswerFromLog(const QString &logged);

// Asks for a print's name prefix in a system dialog shown over the
// application in front (the DAW, while a hot key makes a print). Nothing
// typed also when the script failed inside AppleScript. Waits for the user
// as long as runScript lets a script run (kScriptLimitMs): a dialog left
// open longer is closed and counts as a cancel, and so does a dialog whose
// script could not run or ended without a word.
QCoro::Task<PrintNameAnswer> setTrackNameExport(ProcessRunner &runner);

} // namespace velto
