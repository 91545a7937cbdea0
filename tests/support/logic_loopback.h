#pragma once

// The real `curl` against the fake local server, as the Logic Pro side
// talks to it on a Mac: the server listens on a free loopback port, the
// calls under test are handed its address and no proxy stands between.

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
        m_noProxy = qgetenv("NO_PROXY");
        qputenv("NO_PROXY", "127.0.0.1,localhost");
    }
    void TearDown() override
    {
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

    // The fake's base address, as the program hands the local server's.
    QString localServer() const { return server.baseUrl(); }

    FakeLocalServer server;

private:
    QByteArray m_noProxy;
};

} // namespace velto::test
