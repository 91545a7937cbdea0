/*
 * Starts the fake server and shortens pauses before each test body, and puts the normal pace back
 * afterwards. The engine services get a repository on the server's address, and the state
 * container is built from that same engine, so state and server belong to one setup. Small readers
 * turn tracks and files into plain lists that tests compare directly.
 */
#pragma once

// What the import screen's tests share: a state container, the fake local
// server behind both of its clients, fast pauses, recording analytics and a
// captured console.

#include "core/repositories/local_server_repository.h"
#include "core/utils/delay.h"
#include "fakes/fake_local_server.h"
#include "fakes/recording_analytics_client.h"
#include "features/import/home_services.h"
#include "features/import/processing/stereo_to_mono.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "core/daw/engine_services.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <memory>

namespace velto::test {

class HomeFixture : public ::testing::Test {
protected:
    HomeFixture()
    {
        // Started before its address is read for the repository on the next line.
        server.start();
        engine.setLocalServer(std::make_shared<LocalServerRepository>(server.baseUrl()));
        // The pace is not a member but is shared by the whole process, so the destructor sets it
        // back to 1.0 for the tests that follow.
        setDelayPace(0.001);
        // No converter unless a test installs one.
        state.instrumentNotifierProvider().setStereoMonoActive(false);
    }
    ~HomeFixture() override
    {
        setDelayPace(1.0);
    }

    InstrumentNotifier &tracks() { return state.instrumentNotifierProvider(); }
    FileNotifier &files() { return state.fileProvider(); }
    InstrumentClassNotifier &categories() { return state.instrumentClassProvider(); }

    // The screen's services with the fake local server as the local server.
    HomeServices withFakeServer(HomeServices services = {}) const
    {
        services.peers.localServer = server.baseUrl();
        services.localServer = engine.sharedLocalServer();
        return services;
    }

    // The name is the last path segment: "/a/Kick.wav" gives "Kick.wav" together with the full
    // path.
    static AudioFile file(const QString &path) { return ExtendedFile{path.section(u'/', -1), path}; }

    QStringList names() const
    {
        QStringList out;
        for (const auto &t : state.instrumentNotifierProvider().tracks())
            out << t.name;
        return out;
    }
    QStringList listedPaths() const
    {
        QStringList out;
        for (const auto &f : state.fileProvider().files())
            out << fileDisplayPath(f);
        return out;
    }
    // Matches oldName, not the name shown by names(), and gives null when no track has it.
    const Instrument *trackNamed(const QString &oldName) const
    {
        for (const auto &t : state.instrumentNotifierProvider().tracks())
            if (t.oldName == oldName)
                return &t;
        return nullptr;
    }

    ConsoleCapture console;
    FakeLocalServer server;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    // Declared before state, whose initialiser takes it; reverse destruction then keeps the engine
    // alive longer than the container. Both are mutable so that the const helpers above can call
    // their accessors.
    mutable EngineServices engine;
    mutable StateContainer state{engine};
};

} // namespace velto::test
