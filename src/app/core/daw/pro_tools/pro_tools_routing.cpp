/*
 * Routes Pro Tools tracks to outputs by driving its window: AppleScripts find things and read them
 * back, a local HTTP server sends clicks and keys, and the PTSL API selects tracks. setRoutesNew
 * groups the tracks by destination and calls setRoute once per group; setRoute navigates to the
 * group's first track, locates its routing button, selects the whole group and leaves the menu
 * work to setRouting. The steps depend on the screen state left by the one before, so their order
 * and pauses matter. Scripts and HTTP posts have their own retry loops, and setRouting repeats its
 * entire click sequence until the result reads back correctly.
 */
#include "core/daw/pro_tools/pro_tools_routing.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/scripts/pro_tools_routing_scripts.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_repository.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/text_utils.h"

#include <algorithm>

namespace velto {

namespace {

QString pointText(ScreenPoint p) { return QStringLiteral("(%1, %2)").arg(p.first).arg(p.second); }

QString quoted(const QString &text) { return u'"' + text + u'"'; }

} // namespace

struct ProToolsRouting::ScriptAnswer : ScriptResult {};
// The accepted answer together with the number of the attempt, counted from 1, that produced it;
// the callers use the number for their log lines.
struct ProToolsRouting::AttemptAnswer {
    ScriptAnswer answer;
    int attempt = 0;
};

ProToolsRouting::ProToolsRouting(EngineServices &engine)
    : ProToolsRouting(std::make_shared<LocalServerRepository>(engine.peers().localServer, kHttpLimitMs),
                      engine.sharedPtsl(), engine.peers().localServer, engine.runner())
{
}

ProToolsRouting::ProToolsRouting(std::shared_ptr<LocalServerApi> localServer, std::shared_ptr<PTSLApi> repository,
                                 QString localServerUrl, ProcessRunner &runner)
    : m_localServer(std::move(localServer)), m_repository(std::move(repository)),
      m_localServerUrl(std::move(localServerUrl)), m_runner(runner)
{
}

// The wait doubles from 500 ms and is capped at 3000: attempts 1, 2, 3 and 4 give 500, 1000, 2000
// and 3000 (4000 before the cap). Clamping the exponent to 0..8 keeps the shift defined for
// attempt 0 or below and the product far from overflow for large ones.
int ProToolsRouting::calculateBackoffDelay(int attempt)
{
    const int exponent = std::clamp(attempt - 1, 0, 8);
    return std::min(500 * (1 << exponent), 3000);
}

// Drops every character outside ASCII without a replacement, so "Café Bus" becomes "Caf Bus". A
// name with no ASCII characters comes out empty.
QString ProToolsRouting::sanitizeString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() < 128)
            out += c;
    return out;
}

QCoro::Task<ProToolsRouting::ScriptAnswer> ProToolsRouting::executeAppleScript(QString script)
{
    const std::optional<ScriptResult> result = co_await runScriptBounded(
        std::move(script), std::chrono::milliseconds(kScriptLimitMs), m_runner);
    // No result means that the time limit ran out. Throwing here lets retriedScript treat a
    // timeout like any other failed attempt, while a non-zero exit is still returned for the
    // caller to judge.
    if (!result)
        throw TimeoutError(QStringLiteral("AppleScript timed out after %1s").arg(kScriptLimitMs / 1000));
    ScriptAnswer answer;
    // Fills the base part of the answer; ScriptAnswer adds no fields of its own, so this is the
    // complete result.
    static_cast<ScriptResult &>(answer) = *result;
    co_return answer;
}

// Runs the script until it exits with 0 and accept() is content, at most kAttempts times. Timeouts
// and other exceptions count as failed attempts and are only logged, so the caller learns of total
// failure through an empty result and decides itself whether that is fatal.
QCoro::Task<std::optional<ProToolsRouting::AttemptAnswer>>
ProToolsRouting::retriedScript(QString script, std::function<std::optional<QString>(const ScriptAnswer &)> accept)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            const ScriptAnswer answer = co_await executeAppleScript(script);
            if (answer.exitCode == 0) {
                // accept() gives none for a usable answer, else the text to
                // log (empty: nothing to log).
                const std::optional<QString> refusal = accept(answer);
                if (!refusal)
                    co_return AttemptAnswer{answer, attempt};
                // The refusal text may carry a %1 placeholder, which is filled with the attempt
                // number here because accept() does not know it.
                if (!refusal->isEmpty())
                    logDebug(refusal->arg(attempt));
            } else {
                logDebug(QStringLiteral("Attempt %1 failed: ").arg(attempt) + answer.stderrText);
            }
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Attempt %1 error: ").arg(attempt) + errorText(e));
        }
        // There is no wait after the last attempt, since nothing follows it.
        if (attempt < kAttempts) {
            const int wait = calculateBackoffDelay(attempt);
            logDebug(QStringLiteral("Waiting %1ms before retry...").arg(wait));
            co_await delay(wait);
        }
    }
    co_return std::nullopt;
}

// Exit code 0 is enough here, so accept() refuses nothing. Running out of attempts is only logged,
// and setRoute and setNoOutput carry on with the view as it is.
QCoro::Task<void> ProToolsRouting::disableIndexView()
{
    logDebug(QStringLiteral("Disabling index view with fallback mechanisms..."));
    std::function<std::optional<QString>(const ScriptAnswer &)> accept = [](const ScriptAnswer &) {
        return std::optional<QString>();
    };
    const auto done = co_await retriedScript(scripts::disableIndexViewScript(), accept);
    if (done)
        logDebug(QStringLiteral("Index view disabled successfully on attempt %1").arg(done->attempt));
    else
        logDebug(QStringLiteral("Warning: Could not disable index view after 5 attempts"));
}

QCoro::Task<void> ProToolsRouting::goToTrack(QString trackName)
{
    logDebug(QStringLiteral("Navigating to track: ") + trackName + QStringLiteral(" with fallback mechanisms..."));
    std::function<std::optional<QString>(const ScriptAnswer &)> accept = [](const ScriptAnswer &) {
        return std::optional<QString>();
    };
    const auto done = co_await retriedScript(scripts::goToTrackScript(trackName), accept);
    // Unlike the view changes, this failure is thrown: the steps that follow look for the button
    // of exactly this track.
    if (!done)
        throw VeltoError(QStringLiteral("Failed to navigate to track ") + quoted(trackName) +
                         QStringLiteral(" after %1 attempts").arg(kAttempts));
    logDebug(QStringLiteral("Successfully navigated to track ") + quoted(trackName) +
             QStringLiteral(" on attempt %1").arg(done->attempt));
}

// The script reports the position on its error stream as "x, y": "812, 240" becomes the point
// (812, 240). None after all attempts is not an error yet; the callers switch the I/O view on and
// ask once more.
QCoro::Task<std::optional<ScreenPoint>> ProToolsRouting::getRoutingButtonPosition(QString trackName)
{
    logDebug(QStringLiteral("Getting routing button position for track: ") + trackName +
             QStringLiteral(" with fallback mechanisms..."));
    std::function<std::optional<QString>(const ScriptAnswer &)> accept =
        [](const ScriptAnswer &answer) -> std::optional<QString> {
        const QStringList parts = answer.stderrText.trimmed().split(QStringLiteral(", "));
        // An answer of the wrong shape is refused with an empty text, which means retry without a
        // log line; only a pair that fails to parse as numbers is logged.
        if (parts.size() != 2 || parts.at(0).isEmpty())
            return QString();
        bool okX = false;
        bool okY = false;
        parts.at(0).trimmed().toInt(&okX);
        parts.at(1).trimmed().toInt(&okY);
        if (!okX || !okY)
            return QStringLiteral("Error parsing coordinates on attempt %1: ") + answer.stderrText.trimmed();
        return std::nullopt;
    };
    const auto done = co_await retriedScript(scripts::routingButtonPositionScript(trackName), accept);
    if (!done) {
        logDebug(QStringLiteral("Could not get routing button position after 5 attempts"));
        co_return std::nullopt;
    }
    // accept() only judges the answer and hands no values back, so the text is split again. It has
    // already made sure that there are two parts and that both are integers.
    const QStringList parts = done->answer.stderrText.trimmed().split(QStringLiteral(", "));
    const ScreenPoint position{parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt()};
    logDebug(QStringLiteral("Found routing button position: ") + pointText(position) +
             QStringLiteral(" on attempt %1").arg(done->attempt));
    co_return position;
}

// Used when the routing button was not found at first. Failure is only logged, because the
// position lookup that follows shows whether the button can be reached.
QCoro::Task<void> ProToolsRouting::setIOFromTab()
{
    logDebug(QStringLiteral("Setting I/O view with fallback mechanisms..."));
    std::function<std::optional<QString>(const ScriptAnswer &)> accept = [](const ScriptAnswer &) {
        return std::optional<QString>();
    };
    const auto done = co_await retriedScript(scripts::setIOViewScript(), accept);
    if (done)
        logDebug(QStringLiteral("I/O view set successfully on attempt %1").arg(done->attempt));
    else
        logDebug(QStringLiteral("Warning: Could not set I/O view after 5 attempts"));
}

// Makes one attempt and passes a failure on as VeltoError, which setRoute turns into a failed
// outcome. Clicking on with the wrong selection would route the wrong tracks.
QCoro::Task<void> ProToolsRouting::selectTracks(QStringList trackNames)
{
    try {
        co_await m_repository->selectTracksList(trackNames);
        logDebug(QStringLiteral("Successfully selected tracks using PTSL API: ") + trackNames.join(QStringLiteral(", ")));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error selecting tracks via PTSL API: ") + errorText(e));
        throw VeltoError(QStringLiteral("Failed to select tracks: ") + errorText(e));
    }
}

// Only an exception from the post leads to a retry. Any status the server answers with, including
// an error status, is returned at once and left to the caller. The loop has no end condition
// because the last attempt either returns or rethrows.
QCoro::Task<int> ProToolsRouting::httpRequestWithRetry(QString path, Json body)
{
    for (int attempt = 1;; ++attempt) {
        QString failure;
        try {
            // A fresh copy for each round, since the body is needed again if this post fails.
            std::optional<Json> data = body;
            const LocalServerResponse response = co_await m_localServer->post(path, data);
            co_return response.statusCode;
        } catch (const std::exception &e) {
            if (attempt >= kHttpAttempts)
                throw;
            // C++ does not allow co_await inside a catch handler, so the text is carried out and
            // the delay happens after the block.
            failure = errorText(e);
        }
        const int wait = calculateBackoffDelay(attempt);
        logDebug(QStringLiteral("HTTP request failed (attempt %1), retrying in %2ms: ").arg(attempt).arg(wait) + failure);
        co_await delay(wait);
    }
}

// Shared tail of the input posts: status 200 is the only success. Another status and an exhausted
// retry both end in one VeltoError, whose text is stepFailure followed by the cause; `what` names
// the action in the log.
QCoro::Task<void> ProToolsRouting::postInput(QString path, Json body, QString what, QString stepFailure)
{
    QString failure;
    try {
        const int status = co_await httpRequestWithRetry(path, std::move(body));
        if (status == 200)
            co_return;
        failure = QStringLiteral("HTTP %1 request failed with status: %2").arg(what).arg(status);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    logDebug(QStringLiteral("HTTP %1 request failed: ").arg(what) + failure);
    throw VeltoError(stepFailure + failure);
}

QCoro::Task<void> ProToolsRouting::clickWithModifiers(ScreenPoint position, QStringList modifiers)
{
    // Starting from an explicit array makes an empty modifier list go out as [] instead of null,
    // which is what setNoOutput's plain click sends.
    Json names = Json::array();
    for (const QString &m : modifiers)
        names.push_back(m.toStdString());
    Json body = {{"x", position.first}, {"y", position.second}, {"modifiers", names}};
    co_await postInput(QStringLiteral("/click_with_modifiers"), std::move(body), QStringLiteral("click"),
                       QStringLiteral("Failed to click with modifiers: "));
}

// Ten presses of "up" give the open menu a known starting point. What follows decides the choice:
// setNoOutput presses enter directly, while setRouting goes one down first.
QCoro::Task<void> ProToolsRouting::sendMultipleKeyPresses()
{
    Json body = {{"key", "up"}, {"count", 10}};
    co_await postInput(QStringLiteral("/multiple_key_press"), std::move(body), QStringLiteral("multiple key press"),
                       QStringLiteral("Failed to send multiple key presses: "));
}

// Only "enter" has alternative names; any other key is posted once through postInput and its
// failure is thrown. For "enter" each name gets the full HTTP retries, a status other than 200
// moves on to the next name, and the error is thrown only when all the names have failed.
QCoro::Task<void> ProToolsRouting::sendKeyPress(QString key)
{
    if (key != QStringLiteral("enter")) {
        Json body = {{"key", key.toStdString()}};
        co_await postInput(QStringLiteral("/key_press"), std::move(body), QStringLiteral("key press"),
                           QStringLiteral("Failed to send key press: "));
        co_return;
    }
    // Local servers disagree on the name of Return: try each.
    const QStringList variations{QStringLiteral("enter"), QStringLiteral("return"), QStringLiteral("\n"),
                                 QStringLiteral("\r")};
    for (const QString &name : variations) {
        try {
            Json body = {{"key", name.toStdString()}};
            const int status = co_await httpRequestWithRetry(QStringLiteral("/key_press"), std::move(body));
            if (status == 200) {
                logDebug(QStringLiteral("Successfully sent key: ") + name);
                co_return;
            }
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Failed to send ") + name + QStringLiteral(": ") + errorText(e));
        }
    }
    const QString failure = QStringLiteral("All enter key variations failed");
    logDebug(QStringLiteral("HTTP key press request failed: ") + failure);
    throw VeltoError(QStringLiteral("Failed to send key press: ") + failure);
}

QCoro::Task<void> ProToolsRouting::typeText(QString text)
{
    logDebug(QStringLiteral("Clearing existing text and typing: ") + text);
    Json body = {{"text", text.toStdString()}, {"delay", 0.03}, {"exact", true}};
    co_await postInput(QStringLiteral("/type_text"), std::move(body), QStringLiteral("type text"),
                       QStringLiteral("Failed to type text: "));
    logDebug(QStringLiteral("Successfully typed text: ") + text);
}

// Runs once with no retry of its own, because a repeat makes sense only from the first click;
// setRouting catches the error and starts the sequence again. The script is given the local
// server's address along with the text.
QCoro::Task<void> ProToolsRouting::performRouteSelection(QString text)
{
    logDebug(QStringLiteral("Step 4: Finding and selecting route..."));
    const ScriptAnswer answer =
        co_await executeAppleScript(scripts::buildPerformRouteSelectionScript(text, m_localServerUrl));
    if (answer.exitCode != 0)
        throw VeltoError(QStringLiteral("Route selection failed: ") + answer.stderrText);
    logDebug(QStringLiteral("Successfully selected route: ") + text);
}

// Reads back the track's current output from the script's error stream and compares it exactly,
// including case, with the wanted name. Every failure reads as "not routed", so the caller tries
// again instead of reporting a success nobody has confirmed.
QCoro::Task<bool> ProToolsRouting::checkRoutingSuccess(QString trackName, QString routeName)
{
    try {
        const ScriptAnswer answer = co_await executeAppleScript(scripts::buildCheckRoutingSuccessScript(trackName));
        if (answer.exitCode != 0)
            co_return false;
        const QString output = answer.stderrText.trimmed();
        logDebug(QStringLiteral("Routing output: ") + output);
        co_return output == routeName;
    } catch (const std::exception &) {
        logDebug(QStringLiteral("Error checking routing success"));
    }
    co_return false;
}

// Two forms of the name are used: the sanitized one is typed and searched for, the original
// routeName is what the read-back must equal. Any failed step or failed check restarts from the
// button click, after a fixed 400 ms and not the growing backoff. All attempts reuse the same
// position, so the window must not scroll in between.
QCoro::Task<void> ProToolsRouting::setRouting(ScreenPoint position, QString sanitizedRoute, QString referenceTrack,
                                               QString routeName)
{
    // Typed and searched as it is; the scripts escape it where it enters
    // their source.
    const QString text = withoutLineBreaks(sanitizedRoute);
    logDebug(QStringLiteral("Setting routing to: ") + sanitizedRoute + QStringLiteral(" with fallback mechanisms..."));
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            logDebug(QStringLiteral("Step 1: Clicking routing button at position: ") + pointText(position));
            // In Pro Tools, Option and Shift apply an output change to all selected tracks, so one
            // pass routes the whole group that setRoute selected beforehand.
            QStringList modifiers{QStringLiteral("shift"), QStringLiteral("alt")};
            co_await clickWithModifiers(position, modifiers);
            // The pauses give the menu and the search field time to react before the next input
            // arrives. They add up to 2200 ms per attempt (800 + 100 + 100 + 800 + 200 + 200), on
            // top of the posts and scripts themselves.
            co_await delay(800);
            logDebug(QStringLiteral("Step 2: Navigating routing menu..."));
            co_await sendMultipleKeyPresses();
            co_await delay(100);
            co_await sendKeyPress(QStringLiteral("down"));
            co_await delay(100);
            co_await sendKeyPress(QStringLiteral("enter"));
            co_await delay(800);
            co_await typeText(text);
            co_await delay(200);
            co_await performRouteSelection(text);
            co_await delay(200);
            // Only the reference track is read back; the others in the group are taken to have
            // followed it.
            const bool routed = co_await checkRoutingSuccess(referenceTrack, routeName);
            if (routed) {
                logDebug(QStringLiteral("Routing set successfully to ") + quoted(sanitizedRoute) +
                         QStringLiteral(" on attempt %1").arg(attempt));
                co_return;
            }
            logDebug(QStringLiteral("Routing verification failed on attempt %1").arg(attempt));
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Attempt %1 error: ").arg(attempt) + errorText(e));
        }
        if (attempt < kAttempts) {
            logDebug(QStringLiteral("Waiting before retry..."));
            co_await delay(400);
        }
    }
    throw VeltoError(QStringLiteral("Failed to set routing to ") + quoted(sanitizedRoute) +
                     QStringLiteral(" after %1 attempts").arg(kAttempts));
}

// An empty track list is a caller's mistake and throws. Every later failure derived from
// std::exception becomes an outcome with success false, so one bad route does not stop the others.
// The first track serves as reference: it is navigated to, its button is clicked and its output is
// checked.
QCoro::Task<RouteOutcome> ProToolsRouting::setRoute(QString routeName, QStringList trackNames)
{
    if (trackNames.isEmpty())
        throw std::invalid_argument("trackNames cannot be empty");
    const QString reference = trackNames.first();
    const QString sanitized = sanitizeString(routeName);
    QString failure;
    try {
        logDebug(QStringLiteral("Step 1: Disabling index view..."));
        co_await disableIndexView();
        logDebug(QStringLiteral("Step 2: Navigating to track: ") + reference);
        co_await goToTrack(reference);
        logDebug(QStringLiteral("Step 3: Getting routing button position..."));
        // Measured after navigating, because scrolling to the track moves the button on screen.
        std::optional<ScreenPoint> position = co_await getRoutingButtonPosition(reference);
        if (!position) {
            logDebug(QStringLiteral("Step 3a: Showing I/O view and retrying..."));
            co_await setIOFromTab();
            position = co_await getRoutingButtonPosition(reference);
            if (!position)
                throw VeltoError(QStringLiteral("Could not get routing button position"));
        }
        logDebug(QStringLiteral("Step 4: Selecting tracks..."));
        // Has to come before setRouting, whose click with modifiers acts on the current selection.
        co_await selectTracks(trackNames);
        logDebug(QStringLiteral("Step 5: Setting routing to: ") + sanitized);
        co_await setRouting(*position, sanitized, reference, routeName);
        co_return RouteOutcome{routeName, true, QStringLiteral("Route set successfully")};
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    logDebug(QStringLiteral("Error setting route: ") + failure);
    co_return RouteOutcome{routeName, false, QStringLiteral("Failed to set route: ") + failure};
}

// Picks the menu's entry with plain clicks and keys, once, without checking the result. It is best
// effort: any standard exception is logged and swallowed, and a button that cannot be found even
// with the I/O view shown ends the method quietly.
QCoro::Task<void> ProToolsRouting::setNoOutput(QString trackName)
{
    try {
        logDebug(QStringLiteral("Step 1: Disabling index view..."));
        co_await disableIndexView();
        logDebug(QStringLiteral("Step 2: Navigating to track: ") + trackName);
        co_await goToTrack(trackName);
        logDebug(QStringLiteral("Step 3: Getting routing button position..."));
        std::optional<ScreenPoint> position = co_await getRoutingButtonPosition(trackName);
        if (!position) {
            logDebug(QStringLiteral("Step 3a: Showing I/O view and retrying..."));
            co_await setIOFromTab();
            position = co_await getRoutingButtonPosition(trackName);
        }
        if (position) {
            logDebug(QStringLiteral("Step 4: Clicking routing button at position: ") + pointText(*position));
            QStringList noModifiers;
            co_await clickWithModifiers(*position, noModifiers);
            co_await delay(800);
            co_await sendMultipleKeyPresses();
            co_await delay(100);
            co_await sendKeyPress(QStringLiteral("enter"));
        }
    } catch (const std::exception &) {
        logDebug(QStringLiteral("Error setting to no output"));
    }
}

QString routeNameOf(const RouteOutput &route) { return route.getDisplayName(); }

QString notInSessionText()
{
    return QStringLiteral("the session has no output or bus of that name, so its tracks were not routed");
}

// Clears a dialog that could block the scripted steps. The script's result is ignored and the wait
// is bounded to 8 seconds, so callers may run it whether or not a dialog is open.
QCoro::Task<void> dismissScrollToTrackDialog(ProcessRunner &runner)
{
    try {
        co_await runScriptBounded(scripts::dismissScrollToTrackDialogScript(), std::chrono::seconds(8), runner);
    } catch (const std::exception &) {
        // Nothing to dismiss, or System Events did not answer: either way
        // the next step starts from a clean window.
    }
}

// Returns one outcome per distinct route, not per track. Tracks without a route are only logged,
// and routes not reached because of a stop request have no outcome, so the list can be shorter
// than the number of routes.
QCoro::Task<QList<RouteOutcome>> setRoutesNew(QList<RoutingTrack> tracks, RouteOutputList outputs, StopToken stop,
                                              ProToolsRouting &routing)
{
    QList<RouteOutcome> outcomes;
    logDebug(QStringLiteral("Starting new optimized routing implementation..."));
    if (tracks.isEmpty()) {
        logDebug(QStringLiteral("No instruments found for routing"));
        co_return outcomes;
    }
    co_await dismissScrollToTrackDialog(routing.runner());

    // The closing dismissal must run after a failure too, but co_await is not allowed in a catch
    // handler. The exception is therefore parked here and rethrown after the dismissal.
    std::exception_ptr failure;
    try {
        try {
            co_await routing.setNoOutput(tracks.first().name);
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Error setting IO from tab: ") + errorText(e));
        }

        // A list of pairs keeps the routes in order of first appearance. Kick to Drums, Bass to
        // Low and Snare to Drums give Drums with Kick and Snare, then Low with Bass. Each entry
        // starts with one track, so setRoute never gets an empty list from here.
        QList<QPair<QString, QStringList>> routes;
        for (const RoutingTrack &track : tracks) {
            if (!track.outputRoute) {
                logDebug(QStringLiteral("Warning: Instrument ") + track.name +
                         QStringLiteral(" has no output route assigned"));
                continue;
            }
            const QString route = routeNameOf(*track.outputRoute);
            auto it = std::find_if(routes.begin(), routes.end(), [&](const auto &r) { return r.first == route; });
            if (it == routes.end())
                routes.append({route, {track.name}});
            else
                it->second.append(track.name);
            logDebug(QStringLiteral("Instrument ") + track.name + QStringLiteral(" assigned to route: ") + route);
        }
        logDebug(QStringLiteral("Found %1 unique routes to configure").arg(routes.size()));

        for (const auto &[route, names] : routes) {
            // A stop is honoured only between routes; one that has begun runs to its end, and the
            // outcomes collected so far are still returned.
            if (stop.stop_requested())
                break;
            // A destination the session does not have is not looked for in
            // the output menu: its tracks are reported as not routed at once.
            if (!outputs.isEmpty() && !holdsDestination(outputs, route)) {
                // Reached only when the session's outputs are known. An empty list says nothing
                // about what exists, so in that case the route is tried anyway.
                logDebug(QStringLiteral("Route ") + route + QStringLiteral(" is not in this session; %1 track(s) not routed")
                                                                .arg(names.size()));
                outcomes.append(RouteOutcome{route, false, notInSessionText()});
                continue;
            }
            // Used only in the success log line; it does not influence which menu entry is chosen.
            const int index = getNumberOfRoutesThatContainString(outputs, route);
            try {
                const RouteOutcome outcome = co_await routing.setRoute(route, names);
                if (outcome.success)
                    logDebug(QStringLiteral("Successfully configured route: ") + route +
                             QStringLiteral(" (index: %1)").arg(index));
                else
                    logDebug(QStringLiteral("Error configuring route ") + route + QStringLiteral(": ") + outcome.message);
                outcomes.append(outcome);
            } catch (const std::exception &e) {
                // setRoute already reports its usual failures as outcomes; whatever still escapes
                // is recorded the same way, and the loop goes on with the next route.
                logDebug(QStringLiteral("Error configuring route ") + route + QStringLiteral(": ") + errorText(e));
                outcomes.append(RouteOutcome{route, false, errorText(e)});
            }
        }
        logDebug(QStringLiteral("Completed new routing implementation"));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await dismissScrollToTrackDialog(routing.runner());
    if (failure)
        std::rethrow_exception(failure);
    co_return outcomes;
}

} // namespace velto
