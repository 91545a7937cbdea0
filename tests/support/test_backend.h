#pragma once

#include "fakes/fake_backend.h"
#include "platform/backend_client.h"
#include "platform/http_backend_client.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <memory>

namespace velto::test {

// The fake backend on loopback with the program's HTTP client pointed at it
// (restored session included); the test hands `client` to what it checks.
// Needs a secret store, as AppEnvironment gives.
class TestBackend {
public:
    TestBackend()
    {
        EXPECT_NE(server.start(), 0);
        client->initialize(server.baseUrl() + u'/', FakeBackend::kAnonKey);
        runTask(client->waitUntilRestored());
    }
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    void signIn(const QString &email, const QString &password)
    {
        runTask(client->signInWithPassword(email, password));
    }
    void signOut() { runTask(client->signOut()); }
    bool signedIn() const { return client->currentSession().has_value(); }

    FakeBackend server;
    std::shared_ptr<HttpBackendClient> client = std::make_shared<HttpBackendClient>();
};

} // namespace velto::test
