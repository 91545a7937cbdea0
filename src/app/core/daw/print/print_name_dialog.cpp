/*
 * Asks for a print's name prefix in an AppleScript dialog and turns what the script wrote into an
 * answer. The script text is built from the running program's path, run through the given runner,
 * and its error stream is read back, because AppleScript's log command writes there. Builder and
 * parser share one marker for Cancel, so both must change together. Runs that yield no usable text
 * are sorted out before parsing, since an empty text would otherwise read as an OK with nothing
 * typed.
 */
#include "core/daw/print/print_name_dialog.h"

#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velto {

namespace {
// What the script logs when the user pressed "Cancel".
const QString kCancelMarker = QStringLiteral("VELTOERROR");
} // namespace

QString buildTrackNameDialogScript(const QString &executablePath)
{
    const QString marker = QStringLiteral("/Contents/MacOS/");
    QString icon;
    // The last marker is taken, so a program in a bundle nested in another uses its own bundle.
    // "/x/A.app/Contents/MacOS/A" gives "/x/A.app/Contents/Resources/AppIcon.icns"; a program
    // outside a bundle gets no icon.
    const qsizetype at = executablePath.lastIndexOf(marker);
    if (at >= 0) {
        const QString candidate = executablePath.left(at) + QStringLiteral("/Contents/Resources/AppIcon.icns");
        if (QFileInfo::exists(candidate))
            icon = candidate;
    }
    QString script;
    script += QStringLiteral("set dialogTitle to \"Name your print\"\n");
    script += QStringLiteral("set promptText to \"Enter your print prefix here: \"\n");
    if (!icon.isEmpty())
        script += QStringLiteral("set iconFile to POSIX file ") + appleScriptString(icon) + u'\n';
    script += QStringLiteral("try\n");
    script += QStringLiteral("    set answer to display dialog promptText with title dialogTitle default answer \"\"");
    // Must hang on the same condition as the line defining iconFile: naming an undefined variable
    // would make the script fail.
    if (!icon.isEmpty())
        script += QStringLiteral(" with icon iconFile");
    // Naming a cancel button makes AppleScript raise error -128 when it is pressed, which the
    // handler below turns into the marker. Other errors are not caught and end the script with an
    // error text.
    script += QStringLiteral(" buttons {\"Cancel\", \"OK\"} default button \"OK\" cancel button \"Cancel\"\n");
    script += QStringLiteral("    log (text returned of answer)\n");
    script += QStringLiteral("on error number -128\n");
    script += QStringLiteral("    log \"") + kCancelMarker + QStringLiteral("\"\n");
    script += QStringLiteral("end try");
    return script;
}

PrintNameAnswer printNameAnswerFromLog(const QString &logged)
{
    const QString answer = logged.trimmed();
    if (answer.isEmpty() || answer.contains(QStringLiteral("execution error:")))
        return PrintNameAnswer::nothingTyped();
    // The whole trimmed text has to equal the marker, so a name merely containing it, such as
    // "VELTOERROR 2", is still a typed name.
    if (answer == kCancelMarker)
        return PrintNameAnswer::cancelled();
    return PrintNameAnswer::typed(answer);
}

QCoro::Task<PrintNameAnswer> setTrackNameExport(ProcessRunner &runner)
{
    const QString script = buildTrackNameDialogScript(QCoreApplication::applicationFilePath());
    QString logged;
    try {
        const ScriptResult result = co_await runScript(script, runner);
        // A dialog closed at the limit (or a script that ended without a
        // word) answered nothing: the print is not made under a made-up name.
        if (result.timedOut) {
            logDebug(QStringLiteral("The print name dialog got no answer within %1 minutes and was closed; "
                                    "the print is cancelled")
                         .arg(kScriptLimitMs / 60000),
                     LogLevel::error);
            co_return PrintNameAnswer::cancelled();
        }
        // A failure with no text is caught here because the parser would call it nothing typed. A
        // failure with text goes on to the parser, which looks for "execution error:".
        if (result.exitCode != 0 && result.stderrText.trimmed().isEmpty()) {
            logDebug(QStringLiteral("The print name dialog ended without an answer (exit code %1); "
                                    "the print is cancelled")
                         .arg(result.exitCode),
                     LogLevel::error);
            co_return PrintNameAnswer::cancelled();
        }
        logged = result.stderrText;
    } catch (const WorkEnded &) {
        // Passed on to the caller and not reported as a cancelled dialog.
        throw;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("The print name dialog could not be shown (%1); the print is cancelled")
                     .arg(errorText(e)),
                 LogLevel::error);
        co_return PrintNameAnswer::cancelled();
    }
    const PrintNameAnswer answer = printNameAnswerFromLog(logged);
    if (answer.outcome == PrintNameAnswer::Outcome::cancelled)
        logInfo(QStringLiteral("The print name dialog was cancelled"));
    else if (answer.outcome == PrintNameAnswer::Outcome::typed)
        logDebug(QStringLiteral("Track name set: ") + logged.trimmed());
    co_return answer;
}

} // namespace velto
