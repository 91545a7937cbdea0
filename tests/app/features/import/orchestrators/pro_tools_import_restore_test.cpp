// The Pro Tools import over the program's own engine steps, against the
// fake Pro Tools (PTSL and, through the fake osascript, its windows): a step
// that fails still leaves the session's view as the user had it.

#include "features/import/orchestrators/pro_tools_import_orchestrator.h"

#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "fakes/fake_local_server.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "features/import/orchestrators/pro_tools_import_steps.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The engine's steps; only the language check and the import batch (not
// what this test is about) are answered here.
class EngineStepsWithoutBatch : public EngineProToolsImportSteps {
public:
    using EngineProToolsImportSteps::EngineProToolsImportSteps;
    QCoro::Task<bool> ensureEnglish(RunningDaw) override { co_return true; }
    QCoro::Task<ImportBatchResult> importBatch(InstrumentClassList, ImportBatchSettings, InstrumentList,
                                               StopToken) override
    {
        co_return ImportBatchResult{};
    }
};

class ProToolsImportRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDelayPace(0.001);
        pro.editSession([](FakeSessionState &s) {
            s.name = "Song";
            s.path = "/tmp/Song/Song.ptx";
            s.tracks = {fakeTrack("t1", "Kick"), fakeTrack("t2", "Bass")};
            s.trackHeight = 4;
            s.windows = {"Edit", "Mix"};
        });
        pro.start();
        const int ui = pro.startUi();
        tools.addRule({{"tool", "osascript"}, {"forward", "127.0.0.1:" + std::to_string(ui)}});
        server.start();
        PeerAddresses peers;
        peers.ptsl = pro.address();
        peers.localServer = server.baseUrl();
        engine = std::make_unique<EngineServices>(nullptr, worker, nullptr, peers, MachinePaths{},
                                                  std::shared_ptr<ProcessRunner>(&tools.runner, [](ProcessRunner *) {}));
        steps = std::make_unique<EngineStepsWithoutBatch>(*engine);
    }
    void TearDown() override
    {
        steps.reset();
        engine.reset();
        pro.stop();
        setDelayPace(1.0);
    }

    ConsoleCapture console;
    FakeProTools pro;
    FakeLocalServer server;
    FakeTools tools{{kOsascript, QStringLiteral("pgrep")}};
    std::shared_ptr<PtslWorker> worker = std::make_shared<PtslWorker>();
    std::unique_ptr<EngineServices> engine;
    std::unique_ptr<EngineStepsWithoutBatch> steps;
    std::shared_ptr<RecordingNotifications> notes = std::make_shared<RecordingNotifications>();
    StateContainer state;
};

TEST_F(ProToolsImportRestoreTest, AStripSilenceThatFailsStillPutsTheViewBack)
{
    // Pro Tools turns down the track list once the tracks were fitted to
    // the window for strip silence: the strip step fails.
    pro.replyErrorAfterScript("key code 125 using {control down, option down, command down}", "GetTrackList",
                              fakeErrorJson("Pro Tools is busy", false, "PT_Busy"));
    ImportRequest request;
    request.routing = true; // the tracks are made 3 steps high for routing
    request.settings.isStripSilenceActive = true;
    request.settings.trackHeight = 6;

    EXPECT_THROW(runTask(sessionDialogImport(nullptr, nullptr, state, *steps, request, *notes), 60000), VeltoError);

    const FakeSessionState after = pro.session();
    // The import did change the view on its way.
    EXPECT_FALSE(pro.requestsFor("CreateMemoryLocation").empty());
    bool heightWasSet = false;
    for (const auto &call : tools.callsOf(kOsascript))
        heightWasSet = heightWasSet || call.argv.value(1).contains(QStringLiteral("repeat 3 times"));
    EXPECT_TRUE(heightWasSet);
    // And put it back: the height the saved view kept, both windows, no
    // Strip Silence window, memory location 999 gone, no notice left up.
    EXPECT_EQ(after.trackHeight, 4);
    EXPECT_EQ(after.windows, (std::vector<std::string>{"Edit", "Mix"}));
    EXPECT_EQ(after.memoryLocations.count(999), 0u);
    EXPECT_EQ(after.recalledMemoryLocation, std::optional<int>(999));
    QSet<int> open;
    for (const auto &shown : notes->shown)
        open.insert(shown.id);
    for (int id : notes->closed)
        open.remove(id);
    EXPECT_TRUE(open.isEmpty());
    bool stripShown = false;
    for (const auto &shown : notes->shown)
        stripShown = stripShown || shown.body == QStringLiteral("Stripping silence from your tracks is Pro Tools");
    EXPECT_TRUE(stripShown);

    // The next import can make its own saved view.
    ImportRequest plain;
    plain.settings.trackHeight = 6;
    pro.clearRequests();
    EXPECT_NO_THROW(runTask(sessionDialogImport(nullptr, nullptr, state, *steps, plain, *notes), 60000));
    ASSERT_EQ(pro.requestsFor("CreateMemoryLocation").size(), 1u);
    EXPECT_FALSE(console.hasLineContaining(QStringLiteral("Error STEP Memory location: ")));
    EXPECT_EQ(pro.session().memoryLocations.count(999), 0u);
}

} // namespace
} // namespace velto::test
