#pragma once

#include "core/models/route_output.h"
#include "core/utils/stop_token.h"
#include "core/utils/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Routing of imported Pro Tools tracks to their destinations on Pro Tools'
// user interface: AppleScript finds the track and its output selector in
// the Edit window; the local server clicks, presses keys and types into
// the output menu.
namespace velto {

class EngineServices;
class LocalServerApi;
class PTSLApi;
class ProcessRunner;

// A track to route: its name and the destination chosen for it.
struct RoutingTrack {
    QString name;
    std::optional<RouteOutput> outputRoute;
};

// How one route ended.
struct RouteOutcome {
    QString route;
    bool success = false;
    QString message;
};

// A position on screen of the output selector.
using ScreenPoint = QPair<int, int>;

class ProToolsRouting {
public:
    static constexpr int kAttempts = 5;
    static constexpr int kHttpAttempts = 3;
    static constexpr int kScriptLimitMs = 30'000;
    static constexpr int kHttpLimitMs = 45'000;

    // The engine's PTSL repository (one client and channel for the whole
    // program), its process runner for the scripts, and a local-server
    // client of its own (45 s per request).
    explicit ProToolsRouting(EngineServices &engine);
    ProToolsRouting(std::shared_ptr<LocalServerApi> localServer, std::shared_ptr<PTSLApi> repository,
                    QString localServerUrl, ProcessRunner &runner);

    // The PTSL repository the routing selects tracks through.
    PTSLApi &ptsl() const { return *m_repository; }
    // What runs the routing's scripts.
    ProcessRunner &runner() const { return m_runner; }

    // "success" and "message" of one route; never fails for a failed step.
    // An empty list of track names is refused before any step.
    QCoro::Task<RouteOutcome> setRoute(QString routeName, QStringList trackNames);
    // Sets the track's output to the top entry of its output menu; never
    // fails.
    QCoro::Task<void> setNoOutput(QString trackName);

    // min(500 × 2^(n−1), 3000) ms after failed attempt n.
    static int calculateBackoffDelay(int attempt);
    // Every character outside ASCII removed.
    static QString sanitizeString(const QString &text);

    // The steps, exposed for tests.
    QCoro::Task<void> disableIndexView();
    QCoro::Task<void> goToTrack(QString trackName);
    QCoro::Task<std::optional<ScreenPoint>> getRoutingButtonPosition(QString trackName);
    QCoro::Task<void> setIOFromTab();
    QCoro::Task<void> selectTracks(QStringList trackNames);
    QCoro::Task<void> setRouting(ScreenPoint position, QString sanitizedRoute, QString referenceTrack,
                                  QString routeName);
    QCoro::Task<void> clickWithModifiers(ScreenPoint position, QStringList modifiers);
    QCoro::Task<void> sendMultipleKeyPresses();
    QCoro::Task<void> sendKeyPress(QString key);
    QCoro::Task<void> typeText(QString text);
    QCoro::Task<void> performRouteSelection(QString text);
    QCoro::Task<bool> checkRoutingSuccess(QString trackName, QString routeName);

private:
    struct ScriptAnswer;
    struct AttemptAnswer;
    QCoro::Task<ScriptAnswer> executeAppleScript(QString script);
    // Up to five attempts of a script with a growing wait between them; the
    // first answer with exit code 0 that `accept` takes (none), and its
    // attempt number; none after the fifth failure. A text from `accept`
    // ("%1" stands for the attempt) is logged, an empty one is not.
    QCoro::Task<std::optional<AttemptAnswer>> retriedScript(
        QString script, std::function<std::optional<QString>(const ScriptAnswer &)> accept);
    // POST with up to three attempts; the response's status.
    QCoro::Task<int> httpRequestWithRetry(QString path, Json body);
    // POST that must be answered with 200; `what` names the request in the
    // failure texts.
    QCoro::Task<void> postInput(QString path, Json body, QString what, QString stepFailure);

    std::shared_ptr<LocalServerApi> m_localServer;
    std::shared_ptr<PTSLApi> m_repository;
    QString m_localServerUrl;
    ProcessRunner &m_runner;
};

// Closes an open Scroll To Track dialog (8 s at most; errors ignored).
QCoro::Task<void> dismissScrollToTrackDialog(ProcessRunner &runner);

// Routes every track to its destination: the first track's output is reset
// to the top entry, then each route (in the order its name is first met)
// is configured once. The stop is read before each route. `outputs` are the
// session's destinations as read before the import: a route none of them
// is displayed as fails at once with notInSessionText(), without a step in
// Pro Tools (when `outputs` is empty every route is tried). `routing` (made over the engine's services)
// outlives the task.
QCoro::Task<QList<RouteOutcome>> setRoutesNew(QList<RoutingTrack> tracks, RouteOutputList outputs, StopToken stop,
                                              ProToolsRouting &routing);

// The route name of a destination: every "Active. "/"Inactive. " removed,
// then one leading blank.
QString routeNameOf(const RouteOutput &route);
// Why a route of a destination the session does not have failed.
QString notInSessionText();

} // namespace velto
