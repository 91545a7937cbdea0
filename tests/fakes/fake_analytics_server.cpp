/*
 * Answers both capture routes with a fixed {"status": 1} and keeps no event list of its own. The
 * queries go through the recorded requests afresh on each call, so a wait counts the events anew
 * at each check.
 */
#include "fakes/fake_analytics_server.h"

#include "support/run_task.h"

namespace velto::test {

FakeAnalyticsServer::FakeAnalyticsServer()
{
    Json ok = Json::object();
    ok["status"] = 1;
    respond(QStringLiteral("POST"), QStringLiteral("/capture/"), FakeResponse::json(ok));
    respond(QStringLiteral("POST"), QStringLiteral("/batch/"), FakeResponse::json(ok));
}

QList<Json> FakeAnalyticsServer::events() const
{
    QList<Json> out;
    for (const auto &r : requests()) {
        if (r.method != u"POST")
            continue;
        auto j = r.jsonBody();
        if (!j)
            continue;
        // A batch holds its events in an array and each becomes an entry of its own: a batch of
        // three and one capture give four events.
        if (r.path == u"/batch/" && j->contains("batch")) {
            for (const auto &e : (*j)["batch"])
                out.append(e);
        } else if (r.path == u"/capture/") {
            out.append(*j);
        }
    }
    return out;
}

QList<Json> FakeAnalyticsServer::eventsNamed(const QString &name) const
{
    QList<Json> out;
    for (const auto &e : events())
        if (json::stringOr(e, "event") == name)
            out.append(e);
    return out;
}

bool FakeAnalyticsServer::waitForEvents(const QString &name, int count, int timeoutMs) const
{
    return waitUntil([&] { return eventsNamed(name).size() >= count; }, timeoutMs);
}

} // namespace velto::test
