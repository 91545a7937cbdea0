/*
 * Decides whether Pro Tools shows an English interface and asks the presenter to warn when it does
 * not. The answer comes from up to four sources: an explicit language preference settles it alone;
 * otherwise the user's preferred languages are matched against the `.lproj` folders in the bundle,
 * with the bundle's development region as the last resort. Each reader turns its own failure into
 * a fallback value, so the deciding functions need no error handling around them.
 * ProToolsEnglishWarning is the only part that keeps state between calls.
 */
#include "core/daw/pro_tools/pro_tools_language.h"

#include "core/daw/engine_presenter.h"
#include "core/daw/session/daw_detection.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace velto {

namespace {

const QString kProToolsApp = QStringLiteral("/Applications/Pro Tools.app");

// Throws only when the tool could not be started. A non-zero exit comes back as a normal result,
// because for the callers it just means there is no value to read.
QCoro::Task<ProcessResult> runDefaults(QStringList args, ProcessRunner &runner)
{
    ProcessResult r = co_await runner.run(QStringLiteral("defaults"), args);
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run defaults: ") + r.errorString);
    co_return r;
}

} // namespace

QCoro::Task<bool> isProToolsRunning(ProcessRunner &runner)
{
    try {
        const bool running = co_await MacDawDetectionService::isProcessRunning(QStringLiteral("Pro Tools"), runner);
        co_return running;
    } catch (const std::exception &e) {
        // A failed check falls through to false, so shouldWarnProToolsNotEnglish stays silent when
        // the process state is unknown.
        logDebug(QStringLiteral("isProToolsRunning failed: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<std::optional<int>> readProToolsPreferredLanguage(ProcessRunner &runner)
{
    try {
        QStringList args{QStringLiteral("read"), kProToolsPreferenceDomain,
                         QStringLiteral("ProToolsPreferredLanguage")};
        const ProcessResult r = co_await runDefaults(args, runner);
        if (r.exitCode != 0)
            co_return std::nullopt;
        bool ok = false;
        // The output ends with a line break, hence the trim: "0\n" gives 0. Text that is not a
        // whole number leaves ok false and ends as none.
        const int value = r.stdoutText().trimmed().toInt(&ok, 10);
        if (ok)
            co_return value;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("readProToolsPreferredLanguage failed: ") + errorText(e));
    }
    co_return std::nullopt;
}

QSet<QString> readProToolsAvailablePrimaries(const MachinePaths &paths)
{
    QSet<QString> primaries;
    const QDir resources(paths.rooted(kProToolsApp + QStringLiteral("/Contents/Resources")));
    // The empty set tells isProToolsEnglish that there is nothing to match against.
    if (!resources.exists())
        return primaries;
    const QStringList entries =
        resources.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.endsWith(QStringLiteral(".lproj")))
            continue;
        // The suffix ".lproj" is six characters long: "pt_BR.lproj" becomes "pt_BR" and then "pt".
        // Regional variants of one language therefore collapse into a single entry.
        const QString primary = primarySubtag(entry.chopped(6));
        if (!primary.isEmpty())
            primaries.insert(primary);
    }
    return primaries;
}

QStringList languagesFromDefaults(const QString &output)
{
    QStringList languages;
    for (const QString &raw : output.split(u'\n')) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line == QStringLiteral("(") || line == QStringLiteral(")"))
            continue;
        // The comma has to go before the quotes are tested, since it follows the closing quote:
        // `"en-US",` becomes `"en-US"` and then `en-US`.
        line.remove(u',');
        line = line.trimmed();
        if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
            line = line.mid(1, line.size() - 2);
        if (!line.isEmpty())
            languages << line;
    }
    return languages;
}

QCoro::Task<QStringList> readPreferredLanguages(ProcessRunner &runner)
{
    // The order matters: Pro Tools' own setting overrides the system-wide one. A failed run, a
    // non-zero exit or an empty list moves on to the next attempt.
    const QList<QStringList> attempts{
        {QStringLiteral("read"), kProToolsPreferenceDomain, QStringLiteral("AppleLanguages")},
        {QStringLiteral("read"), QStringLiteral("-g"), QStringLiteral("AppleLanguages")}};
    for (const QStringList &args : attempts) {
        try {
            const ProcessResult r = co_await runDefaults(args, runner);
            if (r.exitCode != 0)
                continue;
            const QStringList languages = languagesFromDefaults(r.stdoutText());
            if (!languages.isEmpty())
                co_return languages;
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("readPreferredLanguages: ") + args.join(u' ') + QStringLiteral(" failed: ") +
                     errorText(e));
        }
    }
    co_return QStringList();
}

QCoro::Task<QString> readProToolsDevelopmentRegion(MachinePaths paths, ProcessRunner &runner)
{
    try {
        QStringList args{QStringLiteral("read"), paths.rooted(kProToolsApp + QStringLiteral("/Contents/Info.plist")),
                         QStringLiteral("CFBundleDevelopmentRegion")};
        const ProcessResult r = co_await runDefaults(args, runner);
        if (r.exitCode == 0) {
            const QString region = r.stdoutText().trimmed();
            if (region.compare(QStringLiteral("english"), Qt::CaseInsensitive) == 0)
                co_return QStringLiteral("en");
            if (!region.isEmpty())
                co_return region;
        }
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("readProToolsDevelopmentRegion failed: ") + errorText(e));
    }
    co_return QStringLiteral("en");
}

QString primarySubtag(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    // Without a separator the whole code is kept: "zh-Hans" gives "zh", "pt_BR" gives "pt", "de"
    // stays "de".
    const qsizetype cut = lower.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return cut < 0 ? lower : lower.left(cut);
}

QString resolveEffectiveLanguage(const QStringList &preferred, const QSet<QString> &available,
                                 const QString &developmentRegion)
{
    // The user's order decides, not the bundle's. With preferred "fr-FR", "en-US" and available
    // "de", "en", French is passed over and "en-US" is returned.
    for (const QString &language : preferred)
        if (available.contains(primarySubtag(language)))
            return language;
    return developmentRegion;
}

bool isEnglishLangCode(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    return lower.isEmpty() || primarySubtag(lower) == QStringLiteral("en");
}

QCoro::Task<bool> isProToolsEnglish(MachinePaths paths, ProcessRunner &runner)
{
    const std::optional<int> preferred = co_await readProToolsPreferredLanguage(runner);
    // An explicit choice ends the search; any integer other than 0 counts as not English.
    if (preferred)
        co_return *preferred == 0;
    const QSet<QString> available = readProToolsAvailablePrimaries(paths);
    // With no language folders found there is no evidence of another language, so the answer is
    // English and no warning appears.
    if (available.isEmpty())
        co_return true;
    const QStringList languages = co_await readPreferredLanguages(runner);
    const QString region = co_await readProToolsDevelopmentRegion(paths, runner);
    co_return isEnglishLangCode(resolveEffectiveLanguage(languages, available, region));
}

QCoro::Task<bool> shouldWarnProToolsNotEnglish(MachinePaths paths, ProcessRunner &runner)
{
    const bool running = co_await isProToolsRunning(runner);
    if (!running)
        co_return false;
    const bool english = co_await isProToolsEnglish(std::move(paths), runner);
    co_return !english;
}

QCoro::Task<bool> shouldWarnProToolsNotEnglish(MachinePaths paths, std::shared_ptr<ProcessRunner> runner)
{
    // The shared pointer is a by-value parameter and so lives in this coroutine's frame; awaiting
    // here, instead of handing the inner task back, keeps the runner alive until the check ends.
    co_return co_await shouldWarnProToolsNotEnglish(std::move(paths), *runner);
}

QCoro::Task<bool> checkAndWarnProToolsEnglish(EnginePresenter &presenter, MachinePaths paths, ProcessRunner &runner)
{
    const bool english = co_await isProToolsEnglish(std::move(paths), runner);
    if (english)
        co_return true;
    co_await presenter.showProToolsLanguageWarning();
    co_return false;
}

QCoro::Task<void> ProToolsEnglishWarning::warnOnce(EnginePresenter &presenter, ProcessRunner &runner)
{
    if (m_warned)
        co_return;
    // m_paths is copied, not moved, because a later call needs it again.
    const bool english = co_await checkAndWarnProToolsEnglish(presenter, m_paths, runner);
    if (!english)
        m_warned = true;
}

QCoro::Task<bool> ensureProToolsEnglish(EnginePresenter &presenter, RunningDaw detected, MachinePaths paths,
                                        ProcessRunner &runner)
{
    if (detected != RunningDaw::protools)
        co_return true;
    co_return co_await checkAndWarnProToolsEnglish(presenter, std::move(paths), runner);
}

} // namespace velto
