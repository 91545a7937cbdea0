/*
 * Drives TrackListController on a list of tracks and checks selection, naming, undo, deletion,
 * waveform loading and playback. A test fills the list from dropped file names, calls the
 * controller as the screen would, and reads the result back from the shared track and file lists.
 * A name edit starts as text given to setNameText and reaches the track when it is committed,
 * which also adds an undo entry and a naming row. The waveform requests go to the fixture's fake
 * server and the sound calls to a fake player, both of which record them.
 */
#include "app/features/import/screen/home_fixture.h"

#include "fakes/fake_audio_player.h"
#include "features/import/screen/track_list_controller.h"

namespace velto::test {
namespace {

// Two separate marks are in play on a track: isSelected() is the row selection, while the public
// field selected marks the row whose name is being edited. Tests set them independently.
class TrackListControllerTest : public HomeFixture {
protected:
    TrackListControllerTest()
    {
        // Order counts: changeCategory takes an index into this list, so 0 is drums and 1 is bass.
        categories().setCategories({InstrumentClass(0xFF0000AA, "drums", {InstrumentType("kick", "Kick")}, "Drums"),
                                    InstrumentClass(0xFF0000BB, "bass", {InstrumentType("bass", "Bass")}, "Bass")});
    }
    // Replaces the list with one processed kick track for each dropped name. "a.wav" gives the
    // path /s/a.wav, the name "a" and the old name "a.wav". The file also goes into the file list,
    // so that a deletion can be checked in both places.
    void fill(const QStringList &oldNames)
    {
        InstrumentList list;
        for (const auto &n : oldNames) {
            Instrument t({0xFF0000AA, file("/s/" + n), Json::object(), n.section(u'.', 0, 0), n, "drums"});
            t.instrumentType = QStringLiteral("kick");
            t.processed = true;
            list << t;
            files().addFiles({*t.file});
        }
        tracks().setInstruments(list);
    }
    // Writes the row selection as one character a row, so "x.x" means rows 0 and 2.
    QString selection() const
    {
        QString out;
        for (const auto &t : state.instrumentNotifierProvider().tracks())
            out += t.isSelected() ? u'x' : u'.';
        return out;
    }
    // Sets each row, clearing those marked with a dot. The pattern must be at least as long as the
    // list, because it is read at each row's index.
    void select(const QString &pattern)
    {
        auto &list = tracks().tracks();
        for (int i = 0; i < list.size(); ++i)
            list[i].setIsSelected(pattern[i] == u'x');
    }

    // Takes its strings by value, so that the coroutine owns them for as long as it runs.
    QCoro::Task<void> recordNaming(QString oldName, QString newName)
    {
        namingRows << oldName + u'>' + newName;
        co_return;
    }

    QStringList namingRows;
    FakeAudioPlayer player;
    // Declared after player and namingRows: the controller is built with the one, and its naming
    // service writes into the other.
    TrackListController controller{
        state, player,
        HomeServices{.insertNamingRow = [this](QString o, QString n) { return recordNaming(std::move(o), std::move(n)); }}};
};

TEST_F(TrackListControllerTest, ClickRules)
{
    fill({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
    struct Case {
        const char *before;
        int row;
        Qt::KeyboardModifiers mods;
        const char *after;
    };
    // Shift selects from the first selected row to the clicked one, both included: "x...x" with a
    // click on row 2 fills 0 to 2 and leaves row 4 as it was.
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
        select(c.before);
        controller.clickRow(c.row, c.mods);
        EXPECT_EQ(selection(), QString(c.after)) << c.before << " row " << c.row;
    }
    select(".x...");
    // A long press adds its row to the selection without dropping row 1.
    controller.longPressRow(3);
    EXPECT_EQ(selection(), ".x.x.");
    // Sets the editing mark by hand, to show that clearing removes it along with the selection.
    tracks().tracks()[0].selected = true;
    controller.clearSelectionAndEditing();
    EXPECT_EQ(selection(), ".....");
    EXPECT_FALSE(tracks().tracks()[0].selected);
}

TEST_F(TrackListControllerTest, MenuLabelsByCount)
{
    // The wording turns plural from two rows on; a count of 0 reads like a single row.
    const QList<QPair<int, QStringList>> cases = {
        {0, {"Keep original name", "Rename", "Change category", "Delete track"}},
        {1, {"Keep original name", "Rename", "Change category", "Delete track"}},
        {2, {"Keep original names", "Batch rename", "Change category", "Delete tracks"}},
        {5, {"Keep original names", "Batch rename", "Change category", "Delete tracks"}},
    };
    for (const auto &[count, labels] : cases)
        EXPECT_EQ(TrackListController::menuLabels(count), labels) << count;
}

TEST_F(TrackListControllerTest, OriginalNameByMenu)
{
    struct Case {
        const char *dropped, *rightClick, *moreButton;
    };
    // Only the last suffix is cut, so "Kick.Top.wav" keeps "Kick.Top". The two menus differ for
    // "Kick.WAV", which the more button leaves whole.
    const Case cases[] = {
        {"Kick.Top.wav", "Kick.Top", "Kick.Top"},
        {"Kick.WAV", "Kick", "Kick.WAV"},
        {"Snare.aiff", "Snare", "Snare"},
        {"NoDot", "NoDot", "NoDot"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TrackListController::originalName(c.dropped, MenuOrigin::rightClick), c.rightClick);
        EXPECT_EQ(TrackListController::originalName(c.dropped, MenuOrigin::moreButton), c.moreButton);
    }
}

TEST_F(TrackListControllerTest, KeepOriginalNamesActsOnTheClickedAndSelectedRows)
{
    fill({"a.wav", "b.wav", "c.wav"});
    for (auto &t : tracks().tracks())
        t.name = "X";
    select("x.x");
    // Row 1 is clicked but not selected, and is still renamed together with rows 0 and 2.
    runTask(controller.keepOriginalNames(1, MenuOrigin::rightClick));
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
    // The naming rows keep the extension, although the names shown in the list lose it.
    EXPECT_EQ(namingRows, (QStringList{"a.wav>a.wav", "b.wav>b.wav", "c.wav>c.wav"}));
    EXPECT_EQ(selection(), "...");
    EXPECT_TRUE(tracks().undoJournal().empty());
}

TEST_F(TrackListControllerTest, DeleteRemovesTheSelectedRowsNotTheClickedOne)
{
    fill({"a.wav", "b.wav", "c.wav"});
    select("x.x");
    // Rows 0 and 2 are selected, so they go and the clicked row 1 stays.
    controller.deleteTracks(1);
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_EQ(listedPaths(), QStringList{"/s/b.wav"});
    // Nothing is selected any more, so this time the clicked row itself is deleted.
    controller.deleteTracks(0);
    EXPECT_TRUE(tracks().tracks().isEmpty());
    EXPECT_TRUE(files().files().isEmpty());
}

TEST_F(TrackListControllerTest, ChangeCategoryAndUndoRestoreTypeColourAndInstrumentType)
{
    fill({"a.wav", "b.wav", "c.wav"});
    select("x.x");
    // The clicked row 1 and the selected rows 0 and 2 all move to category 1.
    controller.changeCategory(1, 1);
    for (const auto &t : tracks().tracks()) {
        EXPECT_EQ(t.type, "Bass");
        EXPECT_EQ(t.instrumentType, "Bass");
        EXPECT_EQ(t.color, 0xFF0000BBu);
    }
    // Each changed track has its own entry, so undoing the whole change takes three presses.
    EXPECT_EQ(tracks().undoJournal().size(), 3u);
    EXPECT_EQ(selection(), "...");

    for (int press = 0; press < 3; ++press)
        controller.undo();
    for (const auto &t : tracks().tracks()) {
        EXPECT_EQ(t.type, "drums");
        EXPECT_EQ(t.instrumentType, "kick");
        EXPECT_EQ(t.color, 0xFF0000AAu);
    }
    EXPECT_TRUE(tracks().undoJournal().empty());
}

TEST_F(TrackListControllerTest, UndoSkipsEntriesOfDeletedTracks)
{
    fill({"a.wav", "b.wav"});
    controller.setNameText(0, "first");
    controller.commitField(0);
    controller.setNameText(1, "second");
    controller.commitField(1);
    controller.deleteTracks(1);
    controller.undo(); // the entry of the deleted track is dropped, the older one undone
    EXPECT_EQ(names(), QStringList{"a"});
    // One undo used up both entries: the one without a track and the one it could apply.
    EXPECT_TRUE(tracks().undoJournal().empty());
    controller.undo(); // an empty journal does nothing
    EXPECT_EQ(names(), QStringList{"a"});
}

TEST_F(TrackListControllerTest, TwoRenamesTakeTwoUndos)
{
    fill({"a.wav"});
    tracks().setRenamingStyle("1");
    controller.setNameText(0, "kick");
    // commitField returns the name as it was stored, here with its first letter raised.
    EXPECT_EQ(controller.commitField(0), "Kick");
    controller.setNameText(0, "snare");
    controller.commitField(0);
    // Gives the naming rows started by the two commits a chance to be written before they are
    // checked.
    QCoreApplication::processEvents();
    // The left side stays the dropped file name in both rows; the second rename is not recorded as
    // starting from "Kick".
    EXPECT_EQ(namingRows, (QStringList{"a.wav>Kick", "a.wav>Snare"}));
    controller.undo();
    EXPECT_EQ(names(), QStringList{"Kick"});
    controller.undo();
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_EQ(controller.nameText(0), "a");
}

TEST_F(TrackListControllerTest, EnterNumbersTheSelectedRows)
{
    struct Case {
        const char *selected;
        int edited;
        QStringList names;
        size_t entries;
    };
    // Selected rows are numbered from 1 and an edited row outside the selection gets the plain
    // name. The entry count is one for the edited name plus one for each selected row: 1 + 3 = 4
    // in the first case. In the second the edited row is also the selected one, so that single row
    // has two entries.
    const Case cases[] = {
        {"xxx.", 3, {"Kick 1", "Kick 2", "Kick 3", "Kick"}, 4},
        {"..x.", 2, {"a", "b", "Kick 1", "d"}, 2},
        {"x...", 2, {"Kick 1", "b", "Kick", "d"}, 2},
    };
    for (const auto &c : cases) {
        fill({"a.wav", "b.wav", "c.wav", "d.wav"});
        // Emptied for each case, because the expected counts start from zero.
        tracks().setUndoJournal(Json::array());
        select(c.selected);
        tracks().tracks()[c.edited].selected = true;
        runTask(controller.submitName(c.edited, "kick"));
        EXPECT_EQ(names(), c.names) << c.selected;
        EXPECT_EQ(tracks().undoJournal().size(), c.entries) << c.selected;
        EXPECT_EQ(selection(), "....");
        EXPECT_EQ(controller.editingRow(), -1);
    }
}

TEST_F(TrackListControllerTest, TabShiftTabAndEscape)
{
    fill({"a.wav", "b.wav", "c.wav"});
    struct Case {
        int from, to;
        int editingAfter;
    };
    // A target past either end, 3 or -1 in a list of three, still commits the name but leaves no
    // row in editing, which editingRow() reports as -1.
    const Case cases[] = {{0, 1, 1}, {2, 3, -1}, {0, -1, -1}, {2, 1, 1}};
    for (const auto &c : cases) {
        for (auto &t : tracks().tracks())
            t.selected = false;
        tracks().tracks()[c.from].selected = true;
        controller.setNameText(c.from, "new name");
        controller.commitAndMove(c.from, c.to);
        EXPECT_EQ(tracks().tracks()[c.from].name, "New name");
        EXPECT_EQ(controller.editingRow(), c.editingAfter) << c.from << "->" << c.to;
    }
    // Escape: nothing committed.
    const size_t entries = tracks().undoJournal().size();
    tracks().tracks()[1].selected = true;
    controller.setNameText(1, "typed");
    controller.cancelEditing(1);
    // The typed text is dropped, so the field shows the stored name again.
    EXPECT_EQ(controller.nameText(1), tracks().tracks()[1].name);
    EXPECT_NE(tracks().tracks()[1].name, "Typed");
    EXPECT_EQ(tracks().undoJournal().size(), entries);
    EXPECT_EQ(controller.editingRow(), -1);
}

TEST_F(TrackListControllerTest, SelectAllIsBlockedWhileANameIsEdited)
{
    fill({"a.wav", "b.wav"});
    // An open name field keeps "select all" away from the rows; once the mark is removed, the same
    // call selects both.
    tracks().tracks()[1].selected = true;
    controller.selectAll();
    EXPECT_EQ(selection(), "..");
    tracks().tracks()[1].selected = false;
    controller.selectAll();
    EXPECT_EQ(selection(), "xx");
}

TEST_F(TrackListControllerTest, WaveformComesInThreePassesFromTheOriginalFile)
{
    fill({"a.wav"});
    // Differs from the listed path, so the request shows which of the two was used; the space in
    // it also tests the encoding.
    tracks().tracks()[0].originalFilePath = "/orig/a b.wav";
    const quint64 key = tracks().tracks()[0].key();
    QList<int> sizes;
    // Notes the number of samples at each rebuild signal, which shows that every pass is displayed
    // as it arrives and not just the last.
    QObject::connect(&controller, &TrackListController::rebuild, [&] { sizes << int(controller.track(key)->samples.size()); });
    runTask(controller.fetchWave(1000, key));
    EXPECT_EQ(sizes, (QList<int>{1000, 10000, 30000}));
    const auto requests = server.requestsTo("/wave");
    ASSERT_EQ(requests.size(), 3);
    // Asks for the fully decoded form, because the space in the path may be encoded in the query.
    EXPECT_EQ(requests[0].query.queryItemValue("filename", QUrl::FullyDecoded), "/orig/a b.wav");
    EXPECT_EQ(requests[2].query.queryItemValue("num_points"), "30000");
}

TEST_F(TrackListControllerTest, FailedWavePassKeepsEarlierSamples)
{
    fill({"a.wav"});
    // The second answer holds a string where a number belongs. That pass fails, the samples of the
    // first stay, and the third request is not sent.
    server.respondSequence("GET", "/wave",
                           {FakeResponse::json({{"wave", {0.1, 0.2}}}), FakeResponse::json({{"wave", {"x"}}})});
    const quint64 key = tracks().tracks()[0].key();
    runTask(controller.fetchWave(1000, key));
    EXPECT_EQ(controller.track(key)->samples, (QList<double>{0.1, 0.2}));
    EXPECT_EQ(server.requestsTo("/wave").size(), 2);
}

TEST_F(TrackListControllerTest, PlayPauseResumeAtTheStoredPosition)
{
    fill({"a.wav", "b.wav"});
    // With samples already present, opening a row has no need to fetch a waveform, as the last
    // check confirms.
    tracks().tracks()[0].samples = {0.5};
    tracks().tracks()[1].samples = {0.5};
    runTask(controller.togglePlay(0));
    EXPECT_TRUE(tracks().tracks()[0].isplaying);
    EXPECT_TRUE(tracks().tracks()[0].isopened);
    // Pausing reads this position from the player and stores it on the track, where the next play
    // finds it.
    player.positionMs = 12345;
    runTask(controller.togglePlay(0));
    EXPECT_EQ(tracks().tracks()[0].playbackPositionMs, 12345.0);
    runTask(controller.togglePlay(0));
    // Resuming loads the source again and so has to seek to 12345 before it plays. The first play
    // had no stored position and makes no seek.
    EXPECT_EQ(player.calls, (QStringList{"source /s/a.wav", "resume", "pause", "source /s/a.wav", "seek 12345",
                                         "resume"}));
    // Another track's play stops the first one's flag but keeps it expanded;
    // its expand collapses the first one.
    runTask(controller.togglePlay(1));
    EXPECT_FALSE(tracks().tracks()[0].isplaying);
    EXPECT_TRUE(tracks().tracks()[0].isopened);
    runTask(controller.toggleExpand(1)); // collapses row 1 (it was opened by play)
    runTask(controller.toggleExpand(1));
    EXPECT_FALSE(tracks().tracks()[0].isopened);
    // Collapsing and expanding the row has not touched its playback.
    EXPECT_TRUE(tracks().tracks()[1].isplaying);
    EXPECT_TRUE(server.requestsTo("/wave").isEmpty()); // samples were there
}

} // namespace
} // namespace velto::test
