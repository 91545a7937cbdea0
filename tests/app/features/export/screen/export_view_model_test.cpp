/*
 * Checks the values that describe a bounce's progress and then the holder that moves through them.
 * The fixture's model gets its automations from a factory, and these look up each print's outcome
 * by name in a shared `BounceScript`, which also logs the calls. Every state the model announces
 * is kept as text in `seen`, so a test can check the whole path and not just where it ended.
 */
#include "features/export/screen/export_view_model.h"

#include "fakes/scripted_automations.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

TEST(ExportStateTest, TextsEqualityAndHashes)
{
    const QList<QPair<ExportState, QString>> texts = {
        {ExportState::idle(), "ExportState.idle()"},
        {ExportState::preparing(), "ExportState.preparing()"},
        {ExportState::ready(), "ExportState.ready()"},
        {ExportState::failure("disk full"), "ExportState.failure(message: disk full)"},
        {ExportState::failure(""), "ExportState.failure(message: )"},
    };
    for (const auto &[state, text] : texts)
        EXPECT_EQ(state.toString(), text);

    EXPECT_EQ(ExportState::failure("a"), ExportState::failure("a"));
    // Equal values must have equal hashes, or a hashed container would not find them again.
    EXPECT_EQ(qHash(ExportState::failure("a")), qHash(ExportState::failure("a")));
    EXPECT_NE(ExportState::failure("a"), ExportState::failure("b"));
    EXPECT_NE(ExportState::idle(), ExportState::ready());
    EXPECT_NE(ExportState::failure(""), ExportState::idle());
    // Compares addresses, not values: both calls must return the same object.
    EXPECT_EQ(&ExportState::idle(), &ExportState::idle()) << "the payload-free cases are shared";
    EXPECT_EQ(qHash(ExportState::ready()), qHash(ExportState::ready()));
}

class ExportViewModelTest : public ::testing::Test {
protected:
    ExportViewModelTest()
    {
        setDelayPace(0.001);
        QObject::connect(&model, &ExportViewModel::stateChanged,
                         [this](const ExportState &s) { seen << s.toString(); });
    }
    ~ExportViewModelTest() override { setDelayPace(1.0); }

    static PrintModel print(const QString &name)
    {
        PrintModel::Init init;
        init.name = name;
        init.selected = true;
        return PrintModel(init);
    }

    // Shared with each `ScriptedAutomations` the factory makes, so outcomes can be added and calls
    // read between bounces.
    std::shared_ptr<BounceScript> script = std::make_shared<BounceScript>();
    QString daw = QStringLiteral("protools");
    // The factory reads `daw` when it is called, not when the model is built.
    ExportViewModel model{[this] { return std::make_unique<ScriptedAutomations>(script, daw); }};
    QStringList seen;
};

TEST_F(ExportViewModelTest, ABounceGoesThroughPreparingToReadyOrFailure)
{
    EXPECT_EQ(model.state(), ExportState::idle());
    // Outcomes are filed under the print's name, so the name passed to `print` picks what the
    // bounce does.
    script->byName["Mix"] = {BounceScript::Kind::write, {}, {}};
    script->byName["Bad"] = {BounceScript::Kind::fail, QStringLiteral("Logic export stopped: no window"), {}};
    script->byName["Boom"] = {BounceScript::Kind::raise, QStringLiteral("Exception: socket closed"), {}};

    runTask(model.bounce({}, print("Mix"), {}));
    EXPECT_EQ(model.state(), ExportState::ready());
    // Begins straight from ready; no `reset` is needed between bounces.
    runTask(model.bounce({}, print("Bad"), {}));
    EXPECT_EQ(model.state(), ExportState::failure("Logic export stopped: no window"));
    // A thrown error of any type becomes the failure with its full text.
    const PrintBounceResult thrown = runTask(model.bounce({}, print("Boom"), {}));
    EXPECT_EQ(model.state(), ExportState::failure("Exception: socket closed"));
    EXPECT_TRUE(thrown.failed());

    // Two entries for each of the three bounces. The idle state at the start is not announced, and
    // the one from `reset` comes after this check.
    EXPECT_EQ(seen, (QStringList{"ExportState.preparing()", "ExportState.ready()", "ExportState.preparing()",
                                 "ExportState.failure(message: Logic export stopped: no window)",
                                 "ExportState.preparing()",
                                 "ExportState.failure(message: Exception: socket closed)"}));
    model.reset();
    EXPECT_EQ(model.state(), ExportState::idle());
}

TEST_F(ExportViewModelTest, TheDawIsReadAtEachBounceAndTheStopIsHandedOn)
{
    runTask(model.bounce({}, print("A"), {}));
    daw = QStringLiteral("logicpro");
    runTask(model.bounce({}, print("B"), {}));
    // Both bounces went through one model, yet the second carries the new DAW, so the factory was
    // asked again.
    EXPECT_EQ(script->calls, (QStringList{"protools:A", "logicpro:B"}));

    // A stop ends the engine's bounce; the holder stays ready, the stop is
    // the caller's own flag.
    script->byName["Long"] = {BounceScript::Kind::untilStopped, {}, {}};
    StopSource stop;
    // Requested before the bounce begins, since this outcome ends only on a stop and `runTask`
    // waits for the end.
    stop.request_stop();
    const PrintBounceResult result = runTask(model.bounce({}, print("Long"), stop.get_token()));
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::cancelled);
    // A cancelled bounce is no failure; the cancelling shows only in the returned result.
    EXPECT_EQ(model.state(), ExportState::ready());
}

} // namespace
