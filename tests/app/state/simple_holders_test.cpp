/*
 * Checks the small state holders of a StateContainer: how often their setters notify, what values
 * they start with, what their resets clear or keep, and when listeners run. The notification rules
 * are a table that one loop runs through, with a fresh container for each row. The other tests set
 * values through one holder and read them back from it. Counters are attached only after the
 * preparing calls, so they see just the step being checked.
 */
#include "core/models/audio_format_list.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "state/app_module_controller.h"
#include "state/export_session_state_notifier.h"
#include "state/file_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "support/change_counter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// One setter called twice with the same value: how often it notifies.
struct NotifyRule {
    // Printed when the row fails, since the assertion line is the same for the whole table.
    const char *name;
    // Picks the holder whose notifications are counted; call below may reach it indirectly, as the
    // module export row does through switchModule().
    std::function<StateHolder &(StateContainer &)> holder;
    std::function<void(StateContainer &)> call;
    // 2 means the setter notifies on each call, 1 that only the first call changed something, 0
    // that the value equals the one the holder starts with.
    int notificationsForTwoEqualCalls;
};

TEST(SimpleHoldersTest, SettersNotifyOnEveryCallUnlessTheyNotifyOnlyOnChange)
{
    // The return type is spelled out because a lambda without it would deduce a plain value
    // instead of a reference to the container's own holder.
    auto utility = [](StateContainer &s) -> StateHolder & { return s.utilityStatesProvider(); };
    auto session = [](StateContainer &s) -> StateHolder & { return s.sessionInfoProvider(); };
    auto flow = [](StateContainer &s) -> StateHolder & { return s.importStateFlowProvider(); };
    // The two setCurrentDaw rows show both sides of notifying only on change: Pro Tools differs
    // from the initial Logic Pro and notifies once, while setting Logic Pro notifies not at all.
    // Both resetValues rows expect 2, so a reset notifies even when there is nothing left to
    // clear.
    const NotifyRule rules[] = {
        {"module import (the initial one)", [](StateContainer &s) -> StateHolder & { return s.appModuleProvider(); },
         [](StateContainer &s) { s.appModuleProvider().set(AppModule::Import); }, 0},
        {"module export", [](StateContainer &s) -> StateHolder & { return s.appModuleProvider(); },
         [](StateContainer &s) { switchModule(s, AppModule::Export); }, 1},
        {"setGettingExportTracks", utility,
         [](StateContainer &s) { s.utilityStatesProvider().setGettingExportTracks(true); }, 2},
        {"setExportTrackCount", utility, [](StateContainer &s) { s.utilityStatesProvider().setExportTrackCount(4); },
         2},
        {"setIsProtoolsRunning", utility, [](StateContainer &s) { s.utilityStatesProvider().setIsProtoolsRunning(); },
         2},
        {"setCurrentDaw", utility,
         [](StateContainer &s) { s.utilityStatesProvider().setCurrentDaw(Daw::protools); }, 1},
        {"setCurrentDaw (the initial text)", utility,
         [](StateContainer &s) { s.utilityStatesProvider().setCurrentDaw(Daw::logicpro); }, 0},
        {"setDaw", utility,
         [](StateContainer &s) { s.utilityStatesProvider().setDaw(RunningDaw::logic); }, 1},
        {"setProtoolsSet", utility, [](StateContainer &s) { s.utilityStatesProvider().setProtoolsSet(false); }, 2},
        {"setOnboarding", utility, [](StateContainer &s) { s.utilityStatesProvider().setOnboarding(); }, 2},
        {"setSessionName", session,
         [](StateContainer &s) { s.sessionInfoProvider().setSessionName(QStringLiteral("Song")); }, 1},
        {"setSessionPath", session,
         [](StateContainer &s) { s.sessionInfoProvider().setSessionPath(QStringLiteral("/s/Song.ptx")); }, 1},
        {"setSessionBitDepth", session, [](StateContainer &s) { s.sessionInfoProvider().setSessionBitDepth(24); }, 1},
        {"setSessionSampleRate", session,
         [](StateContainer &s) { s.sessionInfoProvider().setSessionSampleRate(48000); }, 1},
        {"setSessionPathForCheck", session,
         [](StateContainer &s) { s.sessionInfoProvider().setSessionPathForCheck(QStringLiteral("/a")); }, 1},
        {"setIsSettingSession", session, [](StateContainer &s) { s.sessionInfoProvider().setIsSettingSession(false); },
         2},
        {"setChangedSession", session, [](StateContainer &s) { s.sessionInfoProvider().setChangedSession(true); }, 2},
        {"setIsBatchRecalling", session, [](StateContainer &s) { s.sessionInfoProvider().setIsBatchRecalling(true); },
         2},
        {"resetValues (session)", session, [](StateContainer &s) { s.sessionInfoProvider().resetValues(); }, 2},
        {"setIsClassifying", flow, [](StateContainer &s) { s.importStateFlowProvider().setIsClassifying(false); }, 2},
        {"setIsConvertingToMono", flow,
         [](StateContainer &s) { s.importStateFlowProvider().setIsConvertingToMono(true); }, 2},
        {"resetValues (flow)", flow, [](StateContainer &s) { s.importStateFlowProvider().resetValues(); }, 2},
        {"setMessage", flow,
         [](StateContainer &s) { s.importStateFlowProvider().setMessage(QStringLiteral("Import stopped")); }, 2},
        {"setDone", flow, [](StateContainer &s) { s.importStateFlowProvider().setDone(true); }, 2},
        {"printCancelledProvider", [](StateContainer &s) -> StateHolder & { return s.printCancelledProvider(); },
         [](StateContainer &s) { s.printCancelledProvider().set(false); }, 2},
    };
    for (const auto &rule : rules) {
        // A new container for each row: a value left by an earlier row would turn an expected 1
        // into 0.
        StateContainer state;
        // Asking for the holder here creates it before the counted calls begin.
        test::ChangeCounter counter(rule.holder(state));
        rule.call(state);
        rule.call(state);
        EXPECT_EQ(counter.count(), rule.notificationsForTwoEqualCalls) << rule.name;
    }
}

TEST(SimpleHoldersTest, ProvidersCreateOneHolderOnFirstUseWithItsInitialValues)
{
    StateContainer state;
    // Compares addresses: a second request must give the same object, or listeners connected to
    // the first would miss later changes.
    EXPECT_EQ(&state.utilityStatesProvider(), &state.utilityStatesProvider());
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Import);
    EXPECT_EQ(appModuleText(AppModule::Export), QStringLiteral("AppModule.export"));
    EXPECT_EQ(state.utilityStatesProvider().currentDaw(), Daw::logicpro);
    EXPECT_EQ(state.utilityStatesProvider().daw(), RunningDaw::unknown);
    EXPECT_FALSE(state.importStateFlowProvider().isClassifying());
    // Starts as true, although resetValues() sets it to false; the initial state and the state
    // after a reset are not the same.
    EXPECT_TRUE(state.importStateFlowProvider().isConvertingToMono());
    EXPECT_FALSE(state.printCancelledProvider().value());
    EXPECT_TRUE(state.logicTracksViewVisualization().value());
    EXPECT_EQ(state.selectedAudioFormatIndexProvider().value(), 0);
    EXPECT_FALSE(state.routeOutputProvider().routing());
    EXPECT_TRUE(state.routeOutputProvider().outputs().isEmpty());
    EXPECT_TRUE(state.fileProvider().files().isEmpty());
    EXPECT_TRUE(state.importSessionStateProvider().sessions().isEmpty());
    EXPECT_TRUE(state.exportSessionStateProvider().sessions().isEmpty());
    EXPECT_TRUE(state.exportCategoriesProvider()->categories().isEmpty());
    EXPECT_TRUE(state.exportAudioFormatsProvider()->formats.empty());
    EXPECT_EQ(state.exportProvider().value(), ExportDataModel());
    EXPECT_TRUE(state.instrumentNotifierProvider().tracks().isEmpty());
    // The shared scroll position belongs to the one holder.
    state.utilityStatesProvider().scrollController().setOffset(120);
    // Read through a fresh call to the provider, so the offset must live in the shared holder and
    // not in a temporary.
    EXPECT_EQ(state.utilityStatesProvider().scrollController().offset(), 120);
}

TEST(SimpleHoldersTest, SessionValuesAndTheirReset)
{
    StateContainer state;
    auto &info = state.sessionInfoProvider();
    // The getter's result converts to false while there is no bit depth, and compares equal to the
    // number once one is set.
    EXPECT_FALSE(info.getSessionBitDepth()); // no session read yet
    info.setIsSettingSession(true);
    info.setSessionName(QStringLiteral("Song"));
    info.setSessionPath(QStringLiteral("/s/Song.ptx"));
    info.setSessionBitDepth(24);
    info.setSessionSampleRate(48000);
    info.setSessionPathForCheck(QStringLiteral("/s/Song.ptx"));
    info.setChangedSession(true);
    info.setIsBatchRecalling(true);
    // The same depth is offered as text by bitDepth() and as a number by getSessionBitDepth().
    EXPECT_EQ(info.bitDepth(), QStringLiteral("24"));
    EXPECT_EQ(info.getSessionBitDepth(), 24);
    EXPECT_EQ(info.sampleRate(), 48000);
    // 48000 Hz divided by 1000.
    EXPECT_DOUBLE_EQ(info.sampleRateKhz(), 48.0);

    test::ChangeCounter counter(info);
    info.resetValues();
    // Several values are cleared, yet listeners hear of it once.
    EXPECT_EQ(counter.count(), 1);
    EXPECT_FALSE(info.isSettingSession());
    EXPECT_EQ(info.sessionName(), QString());
    EXPECT_EQ(info.sessionPath(), QString());
    // The text form goes back to empty, while the sample rate below goes back to 0.
    EXPECT_EQ(info.bitDepth(), QString());
    EXPECT_EQ(info.sampleRate(), 0);
    EXPECT_EQ(info.sampleRateKhz(), 0.0);
    // The path for the check and the two flags below survive the reset; code that needs them
    // cleared has to set them itself.
    EXPECT_EQ(info.sessionPathForCheck(), QStringLiteral("/s/Song.ptx"));
    EXPECT_TRUE(info.changedSession());
    EXPECT_TRUE(info.isBatchRecalling());
}

TEST(SimpleHoldersTest, ImportProgressIsKeptUntilTheNextReset)
{
    StateContainer state;
    auto &flow = state.importStateFlowProvider();
    EXPECT_EQ(flow.message(), QString());
    EXPECT_FALSE(flow.done());
    flow.setMessage(QStringLiteral("Importing your audio files into Logic Pro..."));
    flow.setDone(true);
    // Set to true so that the reset below has something to clear.
    flow.setIsClassifying(true);
    EXPECT_EQ(flow.message(), QStringLiteral("Importing your audio files into Logic Pro..."));
    EXPECT_TRUE(flow.done());

    test::ChangeCounter counter(flow);
    flow.resetValues();
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(flow.message(), QString());
    EXPECT_FALSE(flow.done());
    EXPECT_FALSE(flow.isClassifying());
    // Nothing in this test touched this flag and it starts as true, so it is the reset that turned
    // it off.
    EXPECT_FALSE(flow.isConvertingToMono());
}

TEST(SimpleHoldersTest, ListenersRunInOrderAfterTheChangeIsStored)
{
    StateContainer state;
    auto &utility = state.utilityStatesProvider();
    QStringList seen;
    // The lambdas read the holder instead of receiving the value, so they would record the old DAW
    // if the signal came before the new value was stored.
    QObject::connect(&utility, &StateHolder::changed, [&] { seen << QStringLiteral("a:") + dawName(utility.currentDaw()); });
    QObject::connect(&utility, &StateHolder::changed, [&] { seen << QStringLiteral("b:") + dawName(utility.currentDaw()); });
    utility.setCurrentDaw(Daw::protools);
    // No event loop runs in between: the connections are direct, so both listeners have finished
    // when setCurrentDaw() returns, in the order they were connected.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a:Pro Tools"), QStringLiteral("b:Pro Tools")}));
}

} // namespace
