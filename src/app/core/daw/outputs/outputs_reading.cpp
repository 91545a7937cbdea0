/*
 * Reads the routing destinations of Pro Tools and Logic Pro by running AppleScripts and parsing
 * the text they log to the error output. Pro Tools answers are counted lists of window titles:
 * countedList checks that a list is whole, then titles are grouped or filtered by their state
 * markers and become RouteOutput entries of type "out" or "bus". Logic answers are lines of names,
 * with a marker line where the type changes. Parsing is kept in functions without waits; the
 * coroutines around them add time limits, panels and retries. Duplicates are dropped by name alone
 * or by name and type, depending on the list being built, and the first entry wins.
 */
#include "core/daw/outputs/outputs_reading.h"

#include "core/utils/natural_order.h"

#include "core/daw/windows/daw_window_operations.h"
#include "core/daw/engine_presenter.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/logic/logic_track_reading.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/scripts/io_setup_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace velto {

namespace {

// Also bounds the Logic reading script. The time-out message in runReading spells the 20 seconds
// out by itself, so the two have to be changed together.
constexpr std::chrono::seconds kReadLimit{20};

// The comparison is case-sensitive, so "Inactive." does not contain "Active." and both words have
// to be tested.
bool hasStateMarker(const QString &title)
{
    return title.contains(QStringLiteral("Active.")) || title.contains(QStringLiteral("Inactive."));
}

// A marker is removed together with the space on each side, so "A Active. B" becomes "AB". A
// marker without both spaces stays in the title.
QString withoutMarkers(QString title)
{
    title.remove(QStringLiteral(" Active. "));
    title.remove(QStringLiteral(" Inactive. "));
    return title;
}

// Runs a reading script bounded to 20 s; a time-out is a failure.
QCoro::Task<ScriptResult> runReading(QString script, ProcessRunner &runner)
{
    // No result means that the limit was reached. A script that ended by itself is returned
    // whatever its exit code, which the callers check.
    const std::optional<ScriptResult> result = co_await runScriptBounded(std::move(script), kReadLimit, runner);
    if (!result)
        throw TimeoutError(QStringLiteral("osascript timed out after 20s"));
    co_return *result;
}

// Turns a refused list into an exception, so that a cut-off answer is not taken for a shorter but
// complete one.
QStringList requireList(const QString &section, const QString &what)
{
    std::optional<QStringList> list = countedList(section, what);
    if (!list)
        throw VeltoError(QStringLiteral("The ") + what + QStringLiteral(" could not be read in one piece"));
    return *list;
}

// Appends the route unless one of its name is in the list already; `names`
// holds the names in the list, so that a long answer is read in linear time.
void addUniqueByName(RouteOutputList &list, QSet<QString> &names, const RouteOutput &route)
{
    if (names.contains(route.name))
        return;
    names.insert(route.name);
    list.append(route);
}

// The destinations listed so far, by name and type, so that keeping each
// one once takes linear time.
class RoutesSeen {
public:
    // True the first time a destination of that name and type is given.
    bool firstTime(const RouteOutput &route)
    {
        // A missing type is told apart from an empty one.
        const auto key = std::make_pair(route.name, route.type ? u'+' + *route.type : QString());
        if (m_seen.contains(key))
            return false;
        m_seen.insert(key);
        return true;
    }

private:
    // Holds pairs such as ("Main", "+out"). A route without a type is stored with "" and one with
    // an empty type with "+", since QString compares null and empty as equal.
    QSet<std::pair<QString, QString>> m_seen;
};

void addUniqueByNameAndType(RouteOutputList &list, RoutesSeen &seen, const RouteOutput &route)
{
    if (seen.firstTime(route))
        list.append(route);
}

} // namespace

// Expects a count on the first line and the items after it, joined by the separator: 3, then A, B,
// C. The list is returned only when as many items are read as were announced. Only the first line
// break separates, so an item may itself contain one.
std::optional<QStringList> countedList(const QString &section, const QString &what)
{
    QString text = section;
    // Line breaks around the section are not part of the data. Left in place, a leading one would
    // hide the count and a trailing one would stick to the last item.
    while (text.startsWith(u'\n') || text.startsWith(u'\r'))
        text.remove(0, 1);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    const qsizetype lineEnd = text.indexOf(u'\n');
    bool ok = false;
    const int count = text.left(lineEnd < 0 ? text.size() : lineEnd).trimmed().toInt(&ok);
    const QString items = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
    QStringList list;
    // Splitting an empty text gives one empty item, so a count of 0 without items is kept out of
    // the split; it would otherwise read as 1 against 0 and be refused. For the same reason a
    // count of 1 with nothing after it yields one empty item.
    if (ok && !(count == 0 && items.isEmpty()))
        list = items.split(scripts::kIoItemSeparator);
    if (!ok || list.size() != count) {
        logDebug(QStringLiteral("Refused the ") + what + QStringLiteral(": %1 items read where %2 were listed")
                                                        .arg(list.size())
                                                        .arg(ok ? QString::number(count) : QStringLiteral("none")));
        return std::nullopt;
    }
    return list;
}

QStringList hardwareOutputNames(const QStringList &outputTitles)
{
    QStringList names;
    for (const QString &title : outputTitles)
        if (hasStateMarker(title))
            names << withoutMarkers(title);
    return names;
}

// Cuts the flat list of titles into rows, a new row starting at each checkbox title. "Unchecked."
// is tested separately because its lower-case "checked." does not match "Checked.". Titles ahead
// of the first checkbox form a group of their own, and blank titles are dropped.
QList<QStringList> groupBusTitles(const QStringList &busTitles)
{
    QList<QStringList> groups;
    QStringList current;
    for (const QString &title : busTitles) {
        if (title.contains(QStringLiteral("Checked.")) || title.contains(QStringLiteral(" Unchecked. "))) {
            if (!current.isEmpty())
                groups << current;
            current = QStringList{title.trimmed()};
        } else if (const QString piece = title.trimmed(); !piece.isEmpty()) {
            current << piece;
        }
    }
    // The last row has no checkbox after it to close it, so it is added here.
    if (!current.isEmpty())
        groups << current;
    return groups;
}

// Makes one destination of each row: a bus, or an "out" when one of the row's titles equals a
// hardware output name. For equal names the first row wins.
RouteOutputList busDestinations(const QList<QStringList> &groups, const QStringList &hardwareNames)
{
    RouteOutputList outputs;
    QSet<QString> names;
    const QSet<QString> hardware(hardwareNames.cbegin(), hardwareNames.cend());
    for (const QStringList &group : groups) {
        // The checkbox title comes first and the name is looked for in the next two, so a shorter
        // row cannot be read. Throwing here also keeps the at() calls below in range.
        if (group.size() < 3)
            throw VeltoError(QStringLiteral("Bus row with fewer than three titles: ") + group.join(QStringLiteral(" | ")));
        QString name = hasStateMarker(group.at(1)) ? withoutMarkers(group.at(1)) : QString();
        // When both titles carry a state marker, the third one gives the name.
        if (hasStateMarker(group.at(2)))
            name = withoutMarkers(group.at(2));
        QString type = QStringLiteral("bus");
        QString matched;
        for (const QString &member : group)
            if (hardware.contains(member))
                matched = member;
        // The null test separates "no title matched" from a match, because matched starts as a
        // null string. The matched text itself is only logged.
        if (!matched.isNull()) {
            type = QStringLiteral("out");
            logDebug(name + u' ' + matched);
        }
        addUniqueByName(outputs, names, RouteOutput(name, type));
    }
    return outputs;
}

RouteOutputList parseLogicOutputs(const QString &answer)
{
    // osascript reports errors with a character range in front, as in "12:34: execution error".
    // These lines share the error output with the names and would otherwise be listed as
    // destinations.
    static const QRegularExpression scriptError(QStringLiteral("^\\s*\\d+:\\d+:"));
    // Number ranges that may stand among the names in the answer; they are skipped because they
    // are not destinations.
    static const QStringList rangeLabels{QStringLiteral("33 - 64"),   QStringLiteral("65 - 96"),
                                         QStringLiteral("97 - 128"),  QStringLiteral("129 - 160"),
                                         QStringLiteral("161 - 192"), QStringLiteral("193 - 224"),
                                         QStringLiteral("225 - 256")};
    RouteOutputList outputs;
    QSet<QString> names;
    // Names are buses until the marker line, and hardware outputs from there to the end. A name
    // found in both parts stays a bus, since the first entry of a name is kept.
    QString type = QStringLiteral("bus");
    for (const QString &line : answer.split(u'\n')) {
        if (scriptError.match(line).hasMatch() || line.contains(QStringLiteral("execution error")) ||
            line.contains(QStringLiteral("got an error")) || line.contains(QStringLiteral("ha trovato un errore"))) {
            logDebug(QStringLiteral("getOutputsLogic: ") + line.trimmed());
            continue;
        }
        if (line.trimmed() == scripts::kLogicOutsMarker) {
            type = QStringLiteral("out");
            continue;
        }
        for (const QString &item : line.split(scripts::kIoItemSeparator)) {
            const QString name = item.trimmed();
            if (name.isEmpty() || rangeLabels.contains(name))
                continue;
            addUniqueByName(outputs, names, RouteOutput(name, type));
        }
    }
    return outputs;
}

// Inactive titles are left out, as the case-sensitive test does not match "Inactive.". Duplicates
// are kept here; the callers remove them.
RouteOutputList activeDestinations(const QStringList &titles, const QString &type)
{
    RouteOutputList out;
    for (const QString &title : titles)
        if (title.contains(QStringLiteral("Active.")))
            out.append(RouteOutput(withoutMarkers(title), type));
    return out;
}

RouteOutputList logicExportDestinations(const TrackList &tracks)
{
    // Every Logic destination is a bus: the names alone are sorted, numbers
    // by value ("Bus 3 Drums" before "Bus 30 FX").
    QStringList names;
    for (const TrackModel &track : tracks) {
        // The placeholder stands for "no input or output known" and must not be offered as a
        // destination.
        if (track.input != kLogicIoNotFound)
            names.append(track.input);
        if (track.output != kLogicIoNotFound)
            names.append(track.output);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return naturalLess(a, b); });
    RouteOutputList out;
    RoutesSeen seen;
    for (const QString &name : names)
        addUniqueByNameAndType(out, seen, RouteOutput(name, QStringLiteral("bus")));
    return out;
}

// Fills the caller's list in place, which must therefore outlive the task. Hardware outputs are
// read first because their names decide which bus rows become "out". If a row fails, the list
// keeps the routes already added.
QCoro::Task<void> readProToolsOutputs(RouteOutputList &outputs, bool destinationNeeded, ProcessRunner &runner)
{
    outputs.clear();
    const ScriptResult a = co_await runReading(scripts::ioSetupOutputsScript(true, false), runner);
    if (a.exitCode != 0)
        throw VeltoError(QStringLiteral("Failed to get hardware outputs: ") + a.stderrText);
    const QStringList hardware = hardwareOutputNames(requireList(a.stderrText, QStringLiteral("hardware outputs")));

    const ScriptResult b = co_await runReading(scripts::ioSetupBusesScript(), runner);
    if (b.exitCode != 0)
        throw VeltoError(QStringLiteral("Failed to get bus outputs: ") + b.stderrText);
    const QList<QStringList> groups = groupBusTitles(requireList(b.stderrText, QStringLiteral("bus titles")));
    // Added one by one, so a short row leaves those before it in place.
    QSet<QString> names;
    for (const RouteOutput &route : outputs)
        names.insert(route.name);
    for (const QStringList &group : groups) {
        const QList<QStringList> one{group};
        for (const RouteOutput &route : busDestinations(one, hardware))
            addUniqueByName(outputs, names, route);
    }
    // An empty list is an error only when some track still needs a destination.
    if (outputs.isEmpty() && destinationNeeded)
        throw VeltoError(QStringLiteral("No routing destination for the tracks without one"));
}

// For Logic a failure is passed on to the caller. For Pro Tools the user may retry, and giving up
// returns normally with failed set; outputs may then hold part of a reading.
QCoro::Task<OutputsReading> getOutputs(EnginePresenter &presenter, bool proTools, bool destinationNeeded,
                                       QString localServer, ProToolsEnglishWarning &englishWarning, ProcessRunner &runner,
                                       LogicProcess logic)
{
    OutputsReading reading;
    presenter.showLoadingPanel(kReadingDawText);
    if (!proTools) {
        reading.replace = false;
        // Catches whatever is thrown so that the loading panel is hidden, then passes the same
        // exception on.
        try {
            reading.outputs = co_await getOutputsLogic(localServer, logic);
        } catch (...) {
            presenter.hideLoadingPanel();
            throw;
        }
        presenter.hideLoadingPanel();
        co_return reading;
    }

    co_await englishWarning.warnOnce(presenter, runner);
    // Each round starts from an empty list, since readProToolsOutputs clears it first. The loading
    // panel is hidden before the error panel appears and shown again only for a retry.
    for (;;) {
        // The text is carried out of the handler because C++ does not allow co_await inside a
        // catch block, and the error panel has to be awaited.
        QString failure;
        try {
            co_await readProToolsOutputs(reading.outputs, destinationNeeded, runner);
            presenter.hideLoadingPanel();
            co_return reading;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        logDebug(QStringLiteral("Error reading Pro Tools I/O Setup: ") + failure);
        presenter.hideLoadingPanel();
        const bool retry =
            co_await presenter.showErrorPanel(QStringLiteral("Failed to read Pro Tools I/O Setup"), kMakeSureProToolsOpen);
        if (!retry) {
            reading.failed = true;
            co_return reading;
        }
        presenter.showLoadingPanel(kReadingDawText);
    }
}

// A best-effort step: a failure is logged and swallowed, so that the reading after it still takes
// place.
QCoro::Task<void> removeObstaclesLogicPro(LogicProcess logic)
{
    try {
        co_await logic.runScript(scripts::removeObstaclesLogicProScript());
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("removeObstaclesLogicPro failed: ") + errorText(e));
    }
}

// The window steps run one after another before the reading script, and the focus call comes after
// the answer has been parsed.
QCoro::Task<RouteOutputList> getOutputsLogic(QString localServer, LogicProcess logic)
{
    co_await reopenLogic(logic);
    co_await closeMixerLogic(logic);
    co_await createNewTrackDialog(logic);
    co_await removeObstaclesLogicPro(logic);
    const ScriptResult result = co_await logic.runScript(scripts::getIOLogicScript(localServer),
                                                        std::chrono::milliseconds(kReadLimit));
    // The exit code does not decide here: names logged before a script error are still used, and
    // the code appears only in the message about an empty result.
    const RouteOutputList outputs = parseLogicOutputs(result.stderrText);
    if (outputs.isEmpty())
        logDebug(QStringLiteral("getOutputsLogic: no routing destination read (osascript exit %1)").arg(result.exitCode));
    co_await focusVelto(logic.runner());
    co_return outputs;
}

// Both pointers are optional. Without a presenter nobody can be asked, so the first failure is
// thrown; with one, the loop runs until a reading succeeds or the user declines.
QCoro::Task<RouteOutputList> getOutputsExport(EnginePresenter *presenter, ProToolsEnglishWarning *englishWarning, ProcessRunner &runner)
{
    if (presenter && englishWarning)
        co_await englishWarning->warnOnce(*presenter, runner);
    for (;;) {
        QString failure;
        try {
            const ScriptResult r = co_await runReading(scripts::ioSetupExportScript(), runner);
            if (r.exitCode != 0 && r.stderrText.isEmpty())
                throw VeltoError(QStringLiteral("AppleScript execution failed: ") + r.stderrText);
            // One script returns both lists, outputs before the marker and buses after it.
            // Splitting gives at least one part, so at(0) is valid even for an empty answer, which
            // requireList then refuses.
            const QStringList parts = r.stderrText.split(scripts::kIoListMarker);
            RouteOutputList outputs;
            RoutesSeen seen;
            for (const RouteOutput &route :
                 activeDestinations(requireList(parts.at(0), QStringLiteral("export outputs")), QStringLiteral("out")))
                addUniqueByNameAndType(outputs, seen, route);
            // An answer without the marker is accepted as outputs only, but a bus part that is
            // present must be complete.
            if (parts.size() > 1)
                for (const RouteOutput &route : activeDestinations(
                         requireList(parts.at(1), QStringLiteral("export buses")), QStringLiteral("bus")))
                    addUniqueByNameAndType(outputs, seen, route);
            co_return outputs;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        logDebug(QStringLiteral("Error reading Pro Tools I/O Setup Export: ") + failure, LogLevel::error);
        // A failed reading is never an empty list: the caller learns why.
        const ExportOutputsReadError failed(QStringLiteral("Failed to read Pro Tools I/O Export Setup: ") + failure);
        if (!presenter)
            throw failed;
        const bool retry = co_await presenter->showErrorPanel(QStringLiteral("Failed to read Pro Tools I/O Export Setup"),
                                                              kMakeSureProToolsOpen);
        if (!retry)
            throw failed;
    }
}

// Reports destinations through add while reading: the outputs are delivered before the bus script
// starts. If the second reading fails, the caller has already received the first part along with
// the exception. There is no retry here.
QCoro::Task<void> getOutputsExportSettings(EnginePresenter &presenter, std::function<void(RouteOutput)> add,
                                           ProToolsEnglishWarning &englishWarning, ProcessRunner &runner)
{
    co_await englishWarning.warnOnce(presenter, runner);
    RouteOutputList outputs;
    RoutesSeen seen;
    // Called once for each part with the same seen set, so a destination repeated in the second
    // part is not reported again. A bus and an output of the same name differ in type and are both
    // reported.
    const auto take = [&outputs, &seen, &add](const RouteOutputList &read) {
        QStringList names;
        for (const RouteOutput &r : read) {
            names << r.name;
            if (seen.firstTime(r)) {
                outputs.append(r);
                add(r);
            }
        }
        logDebug(QStringLiteral("real outs ") + names.join(QStringLiteral(", ")));
    };
    // A reading that fails is raised with its reason, never taken as "no
    // destinations".
    const auto readList = [](const ScriptResult &r, const QString &what) {
        const std::optional<QStringList> list = countedList(r.stderrText, what);
        // A non-zero exit code is tolerated when a whole, non-empty list was read. An empty list
        // from a failed run is raised, because it does not show that there are no destinations.
        if (!list || (r.exitCode != 0 && list->isEmpty()))
            throw ExportOutputsReadError(QStringLiteral("Failed to read the Pro Tools ") + what + QStringLiteral(": ") +
                                         (r.stderrText.trimmed().isEmpty()
                                              ? QStringLiteral("exit code ") + QString::number(r.exitCode)
                                              : r.stderrText.trimmed()));
        return *list;
    };
    const ScriptResult first = co_await runReading(scripts::ioSetupOutputsScript(true, false), runner);
    take(activeDestinations(readList(first, QStringLiteral("export outputs")), QStringLiteral("out")));
    const ScriptResult second = co_await runReading(scripts::ioSetupBusesScript(), runner);
    take(activeDestinations(readList(second, QStringLiteral("export buses")), QStringLiteral("bus")));
    QStringList names;
    for (const RouteOutput &r : outputs)
        names << r.name;
    logDebug(QStringLiteral("all outs ") + names.join(QStringLiteral(", ")));
}

} // namespace velto
