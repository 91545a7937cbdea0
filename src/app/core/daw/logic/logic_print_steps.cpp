/*
 * Carries out the server-side steps of a Logic print, each as one or two POST requests whose reply
 * is logged and then checked. A status other than 200, including 0 for no answer, becomes an
 * exception that carries the server's detail. The solo and mute functions only choose the wording
 * and the targets and leave the request to setStripButtons.
 */
#include "core/daw/logic/logic_print_steps.h"

#include "core/daw/logic/logic_export_errors.h"
#include "core/daw/logic/logic_local_server.h"
#include "core/daw/pro_tools/bounce_formats.h"
#include "core/logging/log.h"

namespace velto {

// The same suffix as on the Pro Tools road.
QString generateFormatSuffix(int sampleRate, int bitDepth) { return bounceFormatSuffix(sampleRate, bitDepth); }

QCoro::Task<void> preparePrint(QString localServer, ProcessRunner &runner)
{
    const LocalServerReply reply =
        co_await postLocalServer(localServer, QStringLiteral("/prepare_print"), runner, std::nullopt, 120);
    logDebug(QStringLiteral("prepare_print ") + QString::number(reply.status) + QStringLiteral(": ") + reply.body);
    if (reply.status != 200)
        throw LogicPrepareException(localServerDetail(reply));
}

// The window is opened first because the range is set in it. If the second request fails, the
// exception leaves with the window already opened by the first.
QCoro::Task<void> openBounceWithRange(QString localServer, bool timeRangeOn, QString start, QString end, ProcessRunner &runner)
{
    const LocalServerReply opened =
        co_await postLocalServer(localServer, QStringLiteral("/open_bounce_dialog"), runner, std::nullopt, 30);
    if (opened.status != 200) {
        const QString detail = localServerDetail(opened);
        logDebug(QStringLiteral("open_bounce_dialog ") + QString::number(opened.status) + QStringLiteral(": ") +
                 detail);
        throw LogicPrepareException(detail);
    }
    // One missing end is enough to skip the range, so a half-filled range is not sent and the
    // bounce uses what Logic proposes.
    if (!timeRangeOn || start.isEmpty() || end.isEmpty()) {
        logDebug(QStringLiteral("bounce range: Time range off, keeping the range proposed by Logic"));
        co_return;
    }
    Json body = Json::object();
    body["start"] = start;
    body["end"] = end;
    const LocalServerReply ranged =
        co_await postLocalServer(localServer, QStringLiteral("/set_bounce_range"), runner, body, 30);
    const QString shown = ranged.status == 200 ? ranged.body : localServerDetail(ranged);
    logDebug(QStringLiteral("set_bounce_range ") + start + u'-' + end + u' ' + QString::number(ranged.status) +
             QStringLiteral(": ") + shown);
    if (ranged.status != 200)
        throw LogicPrepareException(localServerDetail(ranged));
}

// `action` is only wording for the log and the error message; `button` and `engaged` are what the
// server acts on.
QCoro::Task<void> setStripButtons(QString localServer, QString action, QString button, bool engaged,
                                  std::optional<TrackList> targets, ProcessRunner &runner)
{
    Json targetList = Json::array();
    // Both the channel label and the name of a track are sent, to identify its strip.
    for (const TrackModel &track : targets.value_or(TrackList{}))
        targetList.push_back(Json{{"label", track.channelLabel}, {"name", track.name}});
    Json body = Json::object();
    body["targets"] = std::move(targetList);
    body["button"] = button;
    body["engaged"] = engaged;
    // No target list and an empty one are different: without a list "all" is true, while an empty
    // list sends "all": false with no targets.
    body["all"] = !targets.has_value();

    const LocalServerReply reply =
        co_await postLocalServer(localServer, QStringLiteral("/set_strip_buttons"), runner, body, 240);
    logDebug(QStringLiteral("set_strip_buttons ") + action + u' ' + QString::number(reply.status) +
             QStringLiteral(": ") + reply.body);
    if (reply.status != 200)
        throw LogicStripActionException(action, {}, localServerDetail(reply));
    // Status 200 does not yet mean success, since the server lists the strips it could not set
    // under "failed". {"failed": ["Bass"]} throws with Bass as the failed track, and an empty or
    // absent list counts as done.
    const Json decoded = json::parse(reply.body);
    QStringList failed;
    if (decoded.is_object()) {
        const auto it = decoded.find("failed");
        if (it != decoded.end() && it->is_array())
            for (const Json &name : *it)
                failed << textOf(name);
    }
    if (!failed.isEmpty())
        throw LogicStripActionException(action, failed);
}

QCoro::Task<void> setTracksToSolo(QString localServer, TrackList tracks, ProcessRunner &runner, bool engaged)
{
    const QString action = engaged ? QStringLiteral("solo") : QStringLiteral("un-solo");
    const QString button = QStringLiteral("solo");
    // The optional is filled even when `tracks` is empty, so an empty list cannot turn into a
    // request for every strip.
    std::optional<TrackList> targets(std::move(tracks));
    co_await setStripButtons(localServer, action, button, engaged, std::move(targets), runner);
}

QCoro::Task<void> setTracksToMute(QString localServer, TrackList tracks, ProcessRunner &runner, bool engaged)
{
    const QString action = engaged ? QStringLiteral("mute") : QStringLiteral("un-mute");
    const QString button = QStringLiteral("mute");
    // As in setTracksToSolo, the filled optional keeps "all" false.
    std::optional<TrackList> targets(std::move(tracks));
    co_await setStripButtons(localServer, action, button, engaged, std::move(targets), runner);
}

QCoro::Task<void> unSoloTracks(QString localServer, ProcessRunner &runner)
{
    logDebug(QStringLiteral("unSoloTracks called"));
    const QString action = QStringLiteral("clear solo on");
    const QString button = QStringLiteral("solo");
    // std::nullopt is what makes the request cover every strip; with `engaged` false it releases
    // their solo buttons.
    co_await setStripButtons(localServer, action, button, false, std::nullopt, runner);
}

} // namespace velto
