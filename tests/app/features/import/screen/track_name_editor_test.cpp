/*
 * Exercises the renaming side of the track list: typing and committing names, keeping original
 * names, changing the category, and undo. The tests drive the controller's name editor and then
 * read the outcome from the shared track state, the undo journal and the recorded naming rows. An
 * edit runs from startEditing or setNameText to a commit, a submit or a cancel, and a commit
 * leaves an entry that undo takes back, newest first.
 */
#include "app/features/import/screen/track_list_fixture.h"

namespace velto::test {
namespace {

using TrackNameEditorTest = TrackListFixture;

TEST_F(TrackNameEditorTest, OriginalNameByMenu)
{
    struct Case {
        const char *dropped, *rightClick, *moreButton;
    };
    // The menus differ on an upper-case extension: the right click turns "Kick.WAV" into "Kick",
    // the more button leaves it whole. Both cut just the last part of "Kick.Top.wav".
    const Case cases[] = {
        {"Kick.Top.wav", "Kick.Top", "Kick.Top"},
        {"Kick.WAV", "Kick", "Kick.WAV"},
        {"Snare.aiff", "Snare", "Snare"},
        {"NoDot", "NoDot", "NoDot"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TrackNameEditor::originalName(c.dropped, MenuOrigin::rightClick), c.rightClick);
        EXPECT_EQ(TrackNameEditor::originalName(c.dropped, MenuOrigin::moreButton), c.moreButton);
    }
}

TEST_F(TrackNameEditorTest, KeepOriginalNamesActsOnTheClickedAndSelectedRows)
{
    fill({"a.wav", "b.wav", "c.wav"});
    // A name unlike the file names makes the restoring visible, since fill() already gives the
    // tracks the names "a", "b" and "c".
    for (int i = 0; i < 3; ++i)
        tracks().renameTrack(tracks().tracks()[i].key(), "X");
    select("x.x");
    runTask(controller.names().keepOriginalNames(1, MenuOrigin::rightClick));
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    // The recorded new name keeps its extension, although the list shows the name without it.
    EXPECT_EQ(namingRows, (QStringList{"a.wav>a.wav", "b.wav>b.wav", "c.wav>c.wav"}));
    EXPECT_EQ(marks(), "...");
    EXPECT_TRUE(tracks().undoJournal().empty());
}

TEST_F(TrackNameEditorTest, ChangeCategoryAndUndoRestoreTypeColourAndInstrumentType)
{
    fill({"a.wav", "b.wav", "c.wav"});
    select("x.x");
    // Row 1 is clicked while rows 0 and 2 are selected, and the three change together. The second
    // argument is an index into the categories, 1 being Bass.
    controller.names().changeCategory(1, 1);
    for (const auto &t : tracks().tracks()) {
        EXPECT_EQ(t.type, "Bass");
        EXPECT_EQ(t.instrumentType, "Bass");
        EXPECT_EQ(t.color, 0xFF0000BBu);
    }
    // The journal takes one entry for each changed track, not one for the whole action, so going
    // back needs three undos.
    EXPECT_EQ(tracks().undoJournal().size(), 3u);
    EXPECT_EQ(marks(), "...");

    for (int press = 0; press < 3; ++press)
        controller.names().undo();
    for (const auto &t : tracks().tracks()) {
        EXPECT_EQ(t.type, "drums");
        EXPECT_EQ(t.instrumentType, "kick");
        EXPECT_EQ(t.color, 0xFF0000AAu);
    }
    EXPECT_TRUE(tracks().undoJournal().empty());
}

TEST_F(TrackNameEditorTest, UndoSkipsEntriesOfDeletedTracks)
{
    fill({"a.wav", "b.wav"});
    controller.names().setNameText(0, "first");
    controller.names().commitField(0);
    controller.names().setNameText(1, "second");
    controller.names().commitField(1);
    // With no row selected, the clicked row goes. Its rename is the newest entry, the first that
    // undo comes to.
    controller.selection().deleteTracks(1);
    controller.names().undo(); // the entry of the deleted track is dropped, the older one undone
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_TRUE(tracks().undoJournal().empty());
    controller.names().undo(); // an empty journal does nothing
    EXPECT_EQ(names(), QStringList{"a"});
}

TEST_F(TrackNameEditorTest, TwoRenamesTakeTwoUndos)
{
    fill({"a.wav"});
    tracks().setRenamingStyle("1");
    controller.names().setNameText(0, "kick");
    EXPECT_EQ(controller.names().commitField(0), "Kick");
    controller.names().setNameText(0, "snare");
    controller.names().commitField(0);
    QCoreApplication::processEvents();
    // Both rows name the file as it was dropped, "a.wav", and not the name the second rename
    // replaced.
    EXPECT_EQ(namingRows, (QStringList{"a.wav>Kick", "a.wav>Snare"}));
    controller.names().undo();
    EXPECT_EQ(names(), QStringList{"Kick"});
    controller.names().undo();
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_EQ(controller.names().nameText(0), "a");
}

TEST_F(TrackNameEditorTest, EnterNumbersTheSelectedRows)
{
    struct Case {
        const char *selected;
        int edited;
        QStringList names;
        size_t entries;
    };
    // Selected rows are numbered from 1 in list order, and an edited row outside the selection
    // gets the bare name. In the second case the edited row is itself selected: it ends as "Kick
    // 1" and accounts for two journal entries.
    const Case cases[] = {
        {"xxx.", 3, {"Kick 1", "Kick 2", "Kick 3", "Kick"}, 4},
        {"..x.", 2, {"a", "b", "Kick 1", "d"}, 2},
        {"x...", 2, {"Kick 1", "b", "Kick", "d"}, 2},
    };
    for (const auto &c : cases) {
        fill({"a.wav", "b.wav", "c.wav", "d.wav"});
        // The cases share one fixture, so the journal is emptied to let the entry count start from
        // zero.
        tracks().setUndoJournal(Json::array());
        select(c.selected);
        controller.names().startEditing(c.edited);
        runTask(controller.names().submitName(c.edited, "kick"));
        EXPECT_EQ(names(), c.names) << c.selected;
        EXPECT_EQ(tracks().undoJournal().size(), c.entries) << c.selected;
        EXPECT_EQ(marks(), "....");
        EXPECT_EQ(controller.names().editingRow(), -1);
    }
}

// Every change the editor makes reaches the track list's listeners: what
// they saw at the last notification is the list as it now is.
TEST_F(TrackNameEditorTest, TheListsListenersHearEveryEdit)
{
    fill({"a.wav", "b.wav", "c.wav"});
    // Names, marks and the edited row go into one list, so a single comparison notices a late
    // change in any of them.
    auto now = [&] {
        return names() << marks() << QString::number(controller.names().editingRow());
    };
    QStringList heard = now();
    // Declared after the variables the callback uses, so it is destroyed before them and takes the
    // connection with it.
    QObject context;
    QObject::connect(&tracks(), &StateHolder::changed, &context, [&] { heard = now(); });
    struct Step {
        const char *what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"start editing", [&] { controller.names().startEditing(0); }},
        {"tab to the next row",
         [&] {
             controller.names().setNameText(0, "kick");
             controller.names().commitAndMove(0, 1);
         }},
        {"escape", [&] { controller.names().cancelEditing(1); }},
        {"start editing again", [&] { controller.names().startEditing(2); }},
        {"enter with other rows selected",
         [&] {
             select("xx.");
             runTask(controller.names().submitName(2, "snare"));
         }},
        {"undo", [&] { controller.names().undo(); }},
    };
    for (const auto &step : steps) {
        // A step that notified first and moved the edited row afterwards would leave the older row
        // number in heard and fail here.
        step.act();
        EXPECT_EQ(heard, now()) << step.what;
    }
}

TEST_F(TrackNameEditorTest, TabShiftTabAndEscape)
{
    fill({"a.wav", "b.wav", "c.wav"});
    struct Case {
        int from, to;
        int editingAfter;
    };
    // The targets 3 and -1 lie outside the three rows: the name is still committed, but editing
    // ends instead of moving on.
    const Case cases[] = {{0, 1, 1}, {2, 3, -1}, {0, -1, -1}, {2, 1, 1}};
    for (const auto &c : cases) {
        controller.names().startEditing(c.from);
        controller.names().setNameText(c.from, "new name");
        controller.names().commitAndMove(c.from, c.to);
        EXPECT_EQ(tracks().tracks()[c.from].name, "New name");
        EXPECT_EQ(controller.names().editingRow(), c.editingAfter) << c.from << "->" << c.to;
    }
    // Escape: nothing committed.
    const size_t entries = tracks().undoJournal().size();
    controller.names().startEditing(1);
    controller.names().setNameText(1, "typed");
    controller.names().cancelEditing(1);
    EXPECT_EQ(controller.names().nameText(1), tracks().tracks()[1].name);
    // A commit capitalises the first letter, so "Typed" is what the list would hold had the text
    // been stored.
    EXPECT_NE(tracks().tracks()[1].name, "Typed");
    EXPECT_EQ(tracks().undoJournal().size(), entries);
    EXPECT_EQ(controller.names().editingRow(), -1);
}

} // namespace
} // namespace velto::test
