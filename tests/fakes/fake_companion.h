#pragma once

#include "fakes/http_fake_server.h"

namespace velto::test {

// The companion application on loopback: answers GET "/module" (query
// "module=import" or "module=export") and GET "/logout" with 200 "ok" and
// remembers the module last announced. Every request is recorded.
class FakeCompanion : public HttpFakeServer {
public:
    FakeCompanion();

    // "import", "export", or empty before the first "/module".
    const QString &activeModule() const { return m_module; }
    int logouts() const { return m_logouts; }

private:
    QString m_module;
    int m_logouts = 0;
};

} // namespace velto::test
