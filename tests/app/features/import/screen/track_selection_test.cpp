/*
 * Checks how clicks, modifiers, long presses and menu actions decide which rows are selected and
 * which rows an action touches. Each test sets the marks, sends an action to the selection part of
 * the controller and compares the marks or the remaining tracks. Name editing shares this state:
 * it blocks selecting all, and clearing the selection ends it too.
 */
#include "app/features/import/screen/track_list_fixture.h"

namespace velto::test {
namespace {

using TrackSelectionTest = TrackListFixture;

TEST_F(TrackSelectionTest, ClickRules)
{
    fill({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
    struct Case {
        const char *before;
        int row;
        Qt::KeyboardModifiers mods;
        const char *after;
    };
    const Case cases[] = {
        {".....", 3, Qt::ShiftModifier, "....."},   // nothing selected: nothing happens
        {".x...", 3, Qt::ShiftModifier, ".xxx."},   // downwards
        {"...x.", 0, Qt::ShiftModifier, "xxxx."},   // upwards from the first selected
        {"x...x", 2, Qt::ShiftModifier, "xxx.x"},   // rows outside the range stay
        {".x.x.", 3, Qt::ControlModifier, ".x..."}, // Cmd toggles
        {".x...", 4, Qt::ControlModifier, ".x..x"},
        {".x.x.", 2, Qt::NoModifier, "..x.."},      // a plain click selects only that row
        {"..x..", 2, Qt::NoModifier, "....."},      // ... or clears the only selected one
    };
    for (const auto &c : cases) {
        // The pattern sets the mark of each of the five rows, so nothing carries over from the
        // case before.
        select(c.before);
        controller.selection().clickRow(c.row, c.mods);
        EXPECT_EQ(marks(), QString(c.after)) << c.before << " row " << c.row;
    }
    select(".x...");
    // A long press adds its row to the selection, where a plain click would have dropped row 1.
    controller.selection().longPressRow(3);
    EXPECT_EQ(marks(), ".x.x.");
    controller.names().startEditing(0);
    controller.selection().clearSelectionAndEditing();
    EXPECT_EQ(marks(), ".....");
    EXPECT_EQ(controller.names().editingRow(), -1);
}

TEST_F(TrackSelectionTest, MenuLabelsByCount)
{
    // A count of 0 reads like 1, since a menu opened with nothing selected acts on the clicked row
    // alone.
    const QList<QPair<int, QStringList>> cases = {
        {0, {"Keep original name", "Rename", "Change category", "Delete track"}},
        {1, {"Keep original name", "Rename", "Change category", "Delete track"}},
        {2, {"Keep original names", "Batch rename", "Change category", "Delete tracks"}},
        {5, {"Keep original names", "Batch rename", "Change category", "Delete tracks"}},
    };
    for (const auto &[count, labels] : cases)
        EXPECT_EQ(TrackSelection::menuLabels(count), labels) << count;
}

TEST_F(TrackSelectionTest, DeleteRemovesTheSelectedRowsNotTheClickedOne)
{
    fill({"a.wav", "b.wav", "c.wav"});
    select("x.x");
    // The clicked row 1 survives because other rows are selected. The files behind the deleted
    // tracks leave the file list as well.
    controller.selection().deleteTracks(1);
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_EQ(listedPaths(), QStringList{"/s/b.wav"});
    // The selection went with its rows, so this time the clicked row is the one deleted.
    controller.selection().deleteTracks(0);
    EXPECT_TRUE(tracks().tracks().isEmpty());
    EXPECT_TRUE(files().files().isEmpty());
}

TEST_F(TrackSelectionTest, SelectAllIsBlockedWhileANameIsEdited)
{
    fill({"a.wav", "b.wav"});
    // Row 1 being edited is enough to block the call. Once the edit is cancelled, the same call
    // selects both rows.
    controller.names().startEditing(1);
    controller.selection().selectAll();
    EXPECT_EQ(marks(), "..");
    controller.names().cancelEditing(1);
    controller.selection().selectAll();
    EXPECT_EQ(marks(), "xx");
}

} // namespace
} // namespace velto::test
