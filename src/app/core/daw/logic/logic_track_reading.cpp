/*
 * Turns what Logic Pro reports about its tracks into TrackModel lists. Two sources feed it: JSON
 * replies of a local server, reduced by objectsUnder to lists of objects, and the error output of
 * AppleScript runs, parsed as text. The parsers are plain functions without waits, and the
 * coroutines at the end fetch the data and hand it to them. A track's id is its 1-based position
 * as text; resolveChannelLabels reads that number back to choose between strips of one name, so
 * the id format and the lookup must change together.
 */
#include "core/daw/logic/logic_track_reading.h"

#include "core/daw/logic/logic_export_errors.h"
#include "core/daw/logic/logic_local_server.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/scripts/logic_window_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/log.h"
#include "core/logging/print_route.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace velto {

namespace {

// The object elements of `key` when the reply is an object holding a list
// there; none otherwise.
std::optional<std::vector<Json>> objectsUnder(const Json &reply, const char *key)
{
    // Nothing is returned for a reply of the wrong shape, while a list without objects gives an
    // empty vector. Callers use the difference to tell an unreadable mixer from an empty one.
    if (!reply.is_object())
        return std::nullopt;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array())
        return std::nullopt;
    // Elements that are not objects are dropped, so an index into the result counts objects only.
    // The elements are copied, and the result does not depend on the reply's lifetime.
    std::vector<Json> out;
    for (const Json &element : *it)
        if (element.is_object())
            out.push_back(element);
    return out;
}

// A missing entry, a null and an empty text all give the same placeholder, which
// logicExportDestinations compares against to leave the entry out.
QString ioText(const Json &strip, const char *key)
{
    const auto it = strip.find(key);
    if (it == strip.end() || it->is_null())
        return kLogicIoNotFound;
    const QString value = textOf(*it);
    return value.isEmpty() ? kLogicIoNotFound : value;
}

// A strip counts only when "hasSolo" is a real boolean true; the type is checked first because
// get<bool>() throws on other types. A name such as "1 2 3" is refused, while "Audio 1" passes.
bool usedStrip(const Json &strip, const QString &name)
{
    static const QRegularExpression numbers(QStringLiteral("^\\d+ \\d+ \\d+$"));
    const auto solo = strip.find("hasSolo");
    const bool hasSolo = solo != strip.end() && solo->is_boolean() && solo->get<bool>();
    return hasSolo && !numbers.match(name).hasMatch();
}

// The strip may be null: the track then has placeholder input and output and an empty channel
// label, which marks it for resolveChannelLabels. The pointer is read only during the call.
TrackModel logicTrack(int position, const QString &name, const Json *strip, bool exportable)
{
    return TrackModel({.id = QString::number(position),
                       .name = name,
                       .type = TrackType::audio,
                       .input = strip ? ioText(*strip, "input") : kLogicIoNotFound,
                       .output = strip ? ioText(*strip, "output") : kLogicIoNotFound,
                       .color = kLogicTrackColor,
                       .selected = false,
                       .isExportable = exportable,
                       .channelLabel = strip ? entryText(*strip, "label") : QString()});
}

QString statusLine(const QString &what, const LocalServerReply &reply)
{
    return what + QString::number(reply.status) + QStringLiteral(": ");
}

} // namespace

QStringList logicRowNames(const Json &rowsReply)
{
    QStringList names;
    const auto rows = objectsUnder(rowsReply, "rows");
    if (!rows)
        return names;
    for (const Json &row : *rows) {
        const auto it = row.find("name");
        // A row without a name still takes its place in the list, because the ids are counted from
        // the row positions.
        names << (it == row.end() ? QStringLiteral("null") : textOf(*it));
    }
    return names;
}

// The nth row of a name takes the nth used strip of that name. Rows A, B, A with strips A1, A2,
// A3, B1, C1 give 1 A (A1), 2 B (B1), 3 A (A2), and then, not exportable, 4 A (A3) and 5 C (C1).
TrackList logicTracksFromRows(const QStringList &rowNames, const std::optional<Json> &stripsReply)
{
    // Used strips grouped by name, each group in reply order; the names in
    // the order of their first strip.
    QHash<QString, std::vector<Json>> groups;
    // QHash has no dependable iteration order, so the order of the names is kept apart to give the
    // leftover strips stable ids.
    QStringList groupOrder;
    if (stripsReply) {
        if (const auto strips = objectsUnder(*stripsReply, "strips")) {
            for (const Json &strip : *strips) {
                const QString name = entryText(strip, "name");
                if (!usedStrip(strip, name))
                    continue;
                // This test has to come before the push below, since groups[name] creates the
                // entry and the name would then never reach groupOrder.
                if (!groups.contains(name))
                    groupOrder << name;
                groups[name].push_back(strip);
            }
        }
    }

    TrackList tracks;
    // Counts the rows met for each name. It picks the strip for the next row and afterwards tells
    // where the unpaired strips of the group begin.
    QHash<QString, int> seen;
    for (const QString &name : rowNames) {
        const int count = seen.value(name, 0);
        seen[name] = count + 1;
        const auto group = groups.constFind(name);
        // The pointer into the group stays valid because groups is not modified in this loop. A
        // row beyond the last strip of its name gets no strip but stays exportable.
        const Json *strip = group != groups.constEnd() && count < static_cast<int>(group->size())
                                ? &(*group)[static_cast<size_t>(count)]
                                : nullptr;
        tracks << logicTrack(static_cast<int>(tracks.size()) + 1, name, strip, true);
    }
    for (const QString &name : groupOrder) {
        const std::vector<Json> &group = groups[name];
        // With more rows than strips the start lies past the end of the group, and nothing is
        // added.
        for (size_t i = static_cast<size_t>(seen.value(name, 0)); i < group.size(); ++i)
            tracks << logicTrack(static_cast<int>(tracks.size()) + 1, name, &group[i], false);
    }
    return tracks;
}

// The id is the place in the script's own list, skipped entries included: names A, B, C with flags
// true, false, true give ids 1 and 3. A log without a second line selects nothing.
TrackList selectedLogicTracksFromLog(const QString &log)
{
    const QStringList lines = log.split(u'\n');
    if (lines.size() < 2)
        return {};
    const QStringList names = lines[0].split(scripts::kIoItemSeparator);
    const QStringList flags = lines[1].split(scripts::kIoItemSeparator);
    // Names and flags are paired by position; a name without a flag is
    // skipped alone.
    if (names.size() != flags.size())
        logDebug(QStringLiteral("Selected tracks: %1 names but %2 selection flags; unpaired names skipped")
                     .arg(names.size())
                     .arg(flags.size()));
    TrackList tracks;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // AppleScript writes an absent value as "missing value", so such an entry is not a track
        // name. The index test comes first because flags may be the shorter list.
        if (i >= flags.size() || names[i].contains(QStringLiteral("missing value")) ||
            flags[i].trimmed() != QStringLiteral("true"))
            continue;
        tracks << TrackModel({.id = QString::number(i + 1),
                              .name = names[i],
                              .type = TrackType::audio,
                              .color = kLogicTrackColor,
                              .selected = true,
                              .isExportable = true});
    }
    return tracks;
}

int logicSampleRateFromLog(const QString &log)
{
    QString value = log;
    value.remove(QStringLiteral("kHz"));
    value.replace(u',', u'.');
    bool ok = false;
    const double khz = value.trimmed().toDouble(&ok);
    // Logic's own rates reach 192 kHz; anything not above 0 or above the
    // stated bound is not a sample rate (and no int may hold it).
    if (!ok || !std::isfinite(khz) || khz <= 0 || khz > kLogicSampleRateLimitKhz)
        return 0;
    return static_cast<int>(khz * 1000);
}

// The steps run in order: Logic must be running, the labels are requested, the rows are read, then
// the strips. Only the rows are indispensable; without strips the tracks still come back, with
// placeholders and no labels.
QCoro::Task<TrackList> getAllLogicTracks(QString localServer, LogicProcess logic)
{
    const auto running = co_await logic.runningName();
    if (!running)
        co_return TrackList{};

    const LocalServerReply labels =
        co_await postLocalServer(localServer, QStringLiteral("/ensure_labels"), logic.runner(), std::nullopt, 30);
    // The reply is only logged. A failed label request does not stop the reading, as missing
    // labels can be filled later by resolveChannelLabels.
    logDebug(statusLine(QStringLiteral("ensure_labels "), labels) + labels.body);

    const LocalServerReply rows =
        co_await postLocalServer(localServer, QStringLiteral("/track_rows"), logic.runner(), std::nullopt, 30,
                                 QStringLiteral("GET"));
    if (rows.status != 200) {
        logDebug(statusLine(QStringLiteral("track_rows "), rows) + localServerDetail(rows));
        co_return TrackList{};
    }
    const QStringList rowNames = logicRowNames(json::parse(rows.body));

    const LocalServerReply strips =
        co_await postLocalServer(localServer, QStringLiteral("/mixer_strips"), logic.runner(), std::nullopt, 30,
                                 QStringLiteral("GET"));
    std::optional<Json> stripsReply;
    if (strips.status == 200)
        stripsReply = json::parse(strips.body);
    // A 200 reply without a "strips" list is treated like a failed request, so both end in the
    // same log line and a list made from the rows alone.
    if (!stripsReply || !objectsUnder(*stripsReply, "strips")) {
        logDebug(QStringLiteral("mixer_strips ") + QString::number(strips.status) +
                 QStringLiteral(": Mixer not readable, track list from the rows only"));
        stripsReply.reset();
    }

    const TrackList tracks = logicTracksFromRows(rowNames, stripsReply);
    QStringList names;
    for (const TrackModel &t : tracks)
        names << t.name;
    printText(QStringLiteral("Tracks names: [") + names.join(QStringLiteral(", ")) + u']');
    co_return tracks;
}

QCoro::Task<TrackList> getSelectedLogicTracks(LogicProcess logic)
{
    // The answer is taken from the error output because osascript writes AppleScript's log
    // statements there. The exit code is not consulted: a run that logged nothing parses to an
    // empty list.
    const ScriptResult r = co_await logic.runScript(scripts::logicSelectedTracksScript());
    co_return selectedLogicTracksFromLog(r.stderrText);
}

QCoro::Task<int> getLogicDefaultSampleRate(LogicProcess logic)
{
    const ScriptResult r = co_await logic.runScript(scripts::logicSampleRateScript());
    const int rate = logicSampleRateFromLog(r.stderrText);
    logDebug(QStringLiteral("Default sample rate result: ") + QString::number(rate));
    // The fallback is applied after logging, so a logged 0 means the rate was not read and 44100
    // was returned.
    co_return rate == 0 ? 44100 : rate;
}

// Works on its own copy of the list, so a failure leaves the caller's tracks as they were. Labels
// already present are kept, and strips are not used up: two tracks of one name may resolve to the
// same strip.
QCoro::Task<TrackList> resolveChannelLabels(QString localServer, TrackList tracks, ProcessRunner &runner)
{
    // An empty list counts as complete too, and then no request is sent.
    const bool complete = std::all_of(tracks.cbegin(), tracks.cend(),
                                      [](const TrackModel &t) { return !t.channelLabel.isEmpty(); });
    if (complete)
        co_return tracks;

    const LocalServerReply reply = co_await postLocalServer(localServer, QStringLiteral("/mixer_strips?render=1"),
                                                            runner, std::nullopt, 60, QStringLiteral("GET"));
    logDebug(QStringLiteral("mixer_strips ") + QString::number(reply.status) +
             QStringLiteral(" (labels for the print)"));
    if (reply.status != 200)
        throw LogicPrepareException(localServerDetail(reply));
    const std::vector<Json> strips = objectsUnder(json::parse(reply.body), "strips").value_or(std::vector<Json>{});

    QStringList misses;
    for (TrackModel &track : tracks) {
        if (!track.channelLabel.isEmpty())
            continue;
        bool ok = false;
        const int position = track.id.toInt(&ok);
        // An id that is not a number gives 0, which makes the first strip of the name the nearest
        // one.
        const int wanted = ok ? position : 0;
        const Json *chosen = nullptr;
        int bestDistance = 0;
        for (size_t i = 0; i < strips.size(); ++i) {
            if (entryText(strips[i], "name") != track.name)
                continue;
            const int distance = std::abs(static_cast<int>(i) + 1 - wanted);
            // For id 5 and strips of its name at positions 2 and 7 the distances are 3 and 2, so
            // the one at 7 is taken. The strict comparison keeps the earlier strip on a tie.
            if (!chosen || distance < bestDistance) {
                chosen = &strips[i];
                bestDistance = distance;
            }
        }
        const QString label = chosen ? entryText(*chosen, "label") : QString();
        // The nearest strip decides alone: if its label is empty the track is a miss, even when a
        // farther strip of that name has one. Misses are collected over the whole list so that the
        // exception names them together.
        if (label.isEmpty())
            misses << track.name;
        else
            track.channelLabel = label;
    }
    if (!misses.isEmpty())
        throw LogicStripActionException(QStringLiteral("find"), misses);
    co_return tracks;
}

} // namespace velto
