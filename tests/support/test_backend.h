#pragma once

#include "fakes/fake_backend.h"
#include "platform/backend_client.h"
#include "platform/http_backend_client.h"
#include "platform/secret_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <memory>

namespace velto::test {

// The fake backend on loopback with the program's HTTP client pointed at it
// (restored session included), its session kept in a secret store of its
// own; the test hands `client` to what it checks.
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
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<HttpBackendClient> client = std::make_shared<HttpBackendClient>(secrets);
};

} // namespace velto::test
