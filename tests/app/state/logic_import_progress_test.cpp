/*
 * Checks how a Logic import reports back into the app state and where it takes its settings from.
 * The progress object works on a track list owned by the caller and passes messages and the done
 * flag on to the import flow holder. The settings are gathered from the instrument holder into one
 * object.
 */
#include "state/logic_import_progress.h"

#include "state/engine_values.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"
#include "support/change_counter.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(LogicImportStateProgressTest, GivenNamesGoIntoTheImportsOwnListOnly)
{
    StateContainer state;
    auto &list = state.instrumentNotifierProvider();
    // Two tracks share the name "Kick", so new names can only reach the right one by key.
    list.setInstruments({Instrument({.name = "Kick"}), Instrument({.name = "Snare"}), Instrument({.name = "Kick"})});
    // A copy with the same keys as the holder's list. The progress object changes this local list,
    // so the list has to outlive it.
    InstrumentList tracks = list.tracks();

    LogicImportStateProgress progress(state.importStateFlowProvider(), tracks);
    // Attached after setInstruments, so that filling the list is not counted.
    test::ChangeCounter counter(list);
    // Snare has no entry and keeps its name, while the key that matches no track is skipped
    // without adding one.
    progress.namesGiven({{tracks[0].key(), QStringLiteral("Kick 1")}, {tracks[2].key(), QStringLiteral("Kick 2")},
                         {12345678, QStringLiteral("gone")}});
    QStringList names, userNames;
    for (const auto &t : tracks)
        names << t.name;
    for (const auto &t : list.tracks())
        userNames << t.name;
    EXPECT_EQ(names, QStringList({"Kick 1", "Snare", "Kick 2"}));
    // The user's list is not the import's: it keeps its names.
    EXPECT_EQ(userNames, QStringList({"Kick", "Snare", "Kick"}));
    EXPECT_EQ(counter.count(), 0);

    progress.reportMessage(QStringLiteral("Importing your audio files into Logic Pro..."));
    progress.reportDone(true);
    EXPECT_EQ(state.importStateFlowProvider().message(), QStringLiteral("Importing your audio files into Logic Pro..."));
    EXPECT_TRUE(state.importStateFlowProvider().done());
    progress.resetProgress();
    EXPECT_EQ(state.importStateFlowProvider().message(), QString());
}

TEST(LogicImportStateProgressTest, SettingsComeFromTheHolder)
{
    StateContainer state;
    auto &holder = state.instrumentNotifierProvider();
    holder.setImportSettingsLogic(LogicAudioOperation::change);
    holder.setColorCodeSettingLogic(QStringLiteral("Auto (96)"));
    holder.setClipRenameSettingsLogic(RenameOption::renameClip);
    holder.setStripSilenceActive(false);
    holder.setStripThresholdLogic(-50);
    // Read after all the setters, since the result is a separate object. The threshold ends up in
    // its nested strip part.
    const LogicImportSettings s = logicImportSettings(holder);
    EXPECT_EQ(s.importSettingsLogic, LogicAudioOperation::change);
    EXPECT_EQ(s.colorCodeSettingsLogic, QStringLiteral("Auto (96)"));
    EXPECT_EQ(s.clipRenameSettingsLogic, RenameOption::renameClip);
    EXPECT_FALSE(s.isStripSilenceActive);
    EXPECT_EQ(s.strip.threshold, -50);
}

} // namespace
} // namespace velto
