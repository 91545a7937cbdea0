#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

// The answer of the print-name dialog when the user pressed "Cancel".
inline const QString kPrintNameCancelled = QStringLiteral("VELTOERROR");

// The AppleScript of the print-name dialog: "Name your print", an empty
// answer field, "Cancel" and "OK", and the program's icon when the bundle
// holding `executablePath` has one.
QString buildTrackNameDialogScript(const QString &executablePath);

// Asks for a print's name prefix in a system dialog shown over the
// application in front (the DAW, while a hot key makes a print). The typed
// text trimmed, "VELTOERROR" on Cancel, the empty text when nothing was
// typed or the script failed. Waits for the user as long as runScript lets
// a script run (kScriptLimitMs): a dialog left open longer is closed and
// counts as nothing typed.
QCoro::Task<QString> setTrackNameExport();

} // namespace velto
