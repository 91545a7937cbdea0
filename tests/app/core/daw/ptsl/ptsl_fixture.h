#pragma once

// A fake Pro Tools on a free port with a small session, a client pointed at
// it, and the printed lines of the test.

#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {

inline FakeSessionState smallSession()
{
    FakeSessionState s;
    s.name = "Song";
    s.path = "/tmp/velto-fake/Song/Song.ptx";
    s.tracks = {fakeTrack("t1", "Drums", "TT_RoutingFolder"), fakeTrack("t2", "Kick", "TT_Audio", "Drums"),
                fakeTrack("t3", "Bass"), fakeTrack("t4", "Verb", "TT_Aux")};
    return s;
}

class PtslFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake.start();
        fake.editSession([](FakeSessionState &s) { s = smallSession(); });
        client = std::make_unique<PtslClient>(fake.address(), worker);
    }
    void TearDown() override
    {
        setDelayPace(1.0);
        client.reset();
        fake.stop();
    }

    // Registers, then forgets the registration request, so a test sees only
    // what its commands sent.
    void connectClient()
    {
        runTask(client->connect());
        fake.clearRequests();
    }

    FakeProTools fake;
    // The client's worker, which outlives it.
    std::shared_ptr<PtslWorker> worker = std::make_shared<PtslWorker>();
    std::unique_ptr<PtslClient> client;
    ConsoleCapture console;
};

} // namespace velto::test
