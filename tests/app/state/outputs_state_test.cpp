/*
 * Runs the fetch of a Logic project's outputs against a loopback server and faked command line
 * tools. The server supplies track rows and mixer strips, and the tools supply the sample rate.
 * One call then fills both the export data and the routing, which are checked once the task has
 * finished.
 */
#include "state/outputs_state.h"

#include "core/daw/logic/logic_process.h"
#include "core/models/export_data_model.h"
#include "state/route_output_notifier.h"

#include "fakes/fake_tools.h"
#include "support/logic_loopback.h"
#include "support/route_names.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

Json strip(const char *name, const char *input, const char *output)
{
    Json s = Json::object();
    s["name"] = name;
    s["input"] = input;
    s["output"] = output;
    s["label"] = std::string("Audio ") + name;
    s["hasSolo"] = true;
    return s;
}

using velto::test::names;

// The order of the members matters: logic is built from the runner in tools, so tools must be
// declared first.
class LogicExportOutputsTest : public test::LogicLoopbackTest {
protected:
    test::FakeTools tools{{QStringLiteral("pgrep"), QStringLiteral("osascript")}};
    LogicProcess logic{tools.runner};
};

} // namespace

TEST_F(LogicExportOutputsTest, TracksAndSampleRateGoToTheExportDataAndTheirBusesBecomeDestinations)
{
    server.setTrackRows(Json::array({Json{{"name", "Kick"}}, Json{{"name", "Vox"}}, Json{{"name", "FX"}}}));
    // Inputs and outputs both count as destinations: Kick gives "Bus 2" and "Stereo Out", Vox
    // gives "Bus 1", and FX gives none.
    server.setMixerStrips(Json::array({strip("Kick", "Bus 2", "Stereo Out"), strip("Vox", "Not Found", "Bus 1"),
                                       strip("FX", "Not Found", "Not Found")}));
    // The answer is text in kHz, while the export data holds Hz: "48 kHz" becomes 48000.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("Project Settings")}, {}, QStringLiteral("48 kHz\n"));

    RouteOutputNotifier routing;
    // Put in beforehand to show that the fetch empties the import outputs.
    routing.addRouteOutput(RouteOutput{QStringLiteral("Old import output"), QStringLiteral("output")});
    ExportDataModel exportData;
    int exportDataChanges = 0;
    exportData.changes().addListener([&] { ++exportDataChanges; });

    test::runTask(getOutputsLogicExport(routing, exportData, localServer(), logic));

    EXPECT_TRUE(routing.outputs().isEmpty());
    ASSERT_EQ(exportData.sessionTracks.size(), 3);
    EXPECT_EQ(exportData.sessionTracks[1].name, QStringLiteral("Vox"));
    EXPECT_EQ(exportData.sampleRate, 48000);
    // Only asks for at least one notification, so the fetch may report in several steps.
    EXPECT_GT(exportDataChanges, 0);
    // Sorted by name, "Not Found" left out, one entry per name.
    EXPECT_EQ(names(routing.exportOutputs()),
              (QStringList{QStringLiteral("Bus 1"), QStringLiteral("Bus 2"), QStringLiteral("Stereo Out")}));
}
