#pragma once

#include "fakes/http_fake_server.h"

namespace velto::test {

// The analytics service's capture endpoint: accepts POST /capture/ and
// keeps each event's JSON body.
class FakeAnalyticsServer : public HttpFakeServer {
public:
    FakeAnalyticsServer();

    QList<Json> events() const;
    QList<Json> eventsNamed(const QString &name) const;
    bool waitForEvents(const QString &name, int count, int timeoutMs = 5000) const;
};

} // namespace velto::test
