#pragma once

// The real `curl` against the fake local server, as the Logic Pro side
// talks to it on a Mac: the server listens on a free loopback port, the
// program's local-server address points there and no proxy stands between.

#include "core/repositories/local_server_address.h"
#include "fakes/fake_local_server.h"

#include <QByteArray>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace velto::test {

class LogicLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            GTEST_SKIP() << "curl is not installed";
        ASSERT_NE(server.start(), 0);
        setLocalServerBaseUrl(server.baseUrl());
        m_noProxy = qgetenv("NO_PROXY");
        qputenv("NO_PROXY", "127.0.0.1,localhost");
    }
    void TearDown() override
    {
        resetLocalServerBaseUrl();
        qputenv("NO_PROXY", m_noProxy);
    }

    // "METHOD /path" of every request, in order.
    QStringList requestLines() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            out << r.method + u' ' + r.path;
        return out;
    }

    FakeLocalServer server;

private:
    QByteArray m_noProxy;
};

} // namespace velto::test
