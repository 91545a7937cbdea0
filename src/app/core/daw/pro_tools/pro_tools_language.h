#pragma once

#include "core/models/daw.h"
#include "platform/machine_paths.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Pro Tools' effective interface language, worked out from the macOS
// defaults system and the languages Pro Tools' bundle ships. The engine
// drives Pro Tools through its English titles, so nothing works while it
// shows another language. No operation here fails: every tool or folder
// failure is logged and replaced by its step's fallback.
namespace velto {

class EnginePresenter;
class ProcessRunner;

// The tools (pgrep, defaults) run on `runner`.

// The defaults domain under which Pro Tools keeps its preferences.
inline const QString kProToolsPreferenceDomain = QStringLiteral("com.avid.ProTools");

QCoro::Task<bool> isProToolsRunning(ProcessRunner &runner);

// ProToolsPreferredLanguage as an integer (0 is English); none when unset
// or not an integer.
QCoro::Task<std::optional<int>> readProToolsPreferredLanguage(ProcessRunner &runner);
// Primary subtags of the ".lproj" folders in Pro Tools' Resources folder
// (Pro Tools' bundle below the paths' file-system root, as everywhere here).
QSet<QString> readProToolsAvailablePrimaries(const MachinePaths &paths);
// AppleLanguages of Pro Tools' domain, else of the global domain.
QCoro::Task<QStringList> readPreferredLanguages(ProcessRunner &runner);
// The list `defaults read` prints: one item a line between "(" and ")",
// items may be quoted and end with a comma.
QStringList languagesFromDefaults(const QString &output);
// CFBundleDevelopmentRegion of Pro Tools' Info.plist; "en" for "English"
// (any case) and whenever it cannot be read.
QCoro::Task<QString> readProToolsDevelopmentRegion(MachinePaths paths, ProcessRunner &runner);
// The first preferred language Pro Tools ships, as written; the region
// when none matches.
QString resolveEffectiveLanguage(const QStringList &preferred, const QSet<QString> &available,
                                 const QString &developmentRegion);
// Trimmed, lower case, cut at the first "-" or "_".
QString primarySubtag(const QString &code);
// Empty counts as English.
bool isEnglishLangCode(const QString &code);

QCoro::Task<bool> isProToolsEnglish(MachinePaths paths, ProcessRunner &runner);
// False while Pro Tools does not run; otherwise whether it is not English.
QCoro::Task<bool> shouldWarnProToolsNotEnglish(MachinePaths paths, ProcessRunner &runner);
// The same, keeping the runner until the answer is in: for a caller whose
// runner may go while the check runs.
QCoro::Task<bool> shouldWarnProToolsNotEnglish(MachinePaths paths, std::shared_ptr<ProcessRunner> runner);

// True when Pro Tools is English; otherwise shows the warning (when the
// presenter has a view to show it on), waits until it is closed and answers
// false.
QCoro::Task<bool> checkAndWarnProToolsEnglish(EnginePresenter &presenter, MachinePaths paths, ProcessRunner &runner);
// For the Pro Tools import road: the check with its warning when the
// detected DAW is Pro Tools; true at once for every other answer.
QCoro::Task<bool> ensureProToolsEnglish(EnginePresenter &presenter, RunningDaw detected, MachinePaths paths,
                                        ProcessRunner &runner);

// The warning given once per run (the engine keeps one): the check with its
// warning, until a check did not confirm English. After an English answer
// later calls check again. The tools run on `runner`.
class ProToolsEnglishWarning {
public:
    explicit ProToolsEnglishWarning(MachinePaths paths) : m_paths(std::move(paths)) {}

    QCoro::Task<void> warnOnce(EnginePresenter &presenter, ProcessRunner &runner);

private:
    MachinePaths m_paths;
    bool m_warned = false;
};

} // namespace velto
