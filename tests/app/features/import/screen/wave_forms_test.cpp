/*
 * Tests the track list as a widget, from the rows it builds to the scrubber over a waveform. The
 * tests fill the shared state first, make a list over it, and send it clicks, keys, wheel turns or
 * sorts. State changes reach the row widgets through a refresh, so the tests call refreshNow or
 * wait for the event loop before they look at a row again. The scrubber has a fixture of its own
 * and runs directly on a fake player.
 */
#include "app/features/import/screen/home_fixture.h"

#include "core/models/daw.h"
#include "fakes/fake_audio_player.h"
#include "features/import/screen/imported_track_square.h"
#include "features/import/screen/name_field.h"
#include "features/import/screen/processed_track_square.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/track_row.h"
#include "features/import/screen/wave_forms.h"
#include "features/import/screen/waveform_scrubber.h"
#include "shared/widgets/snack_bar.h"
#include "state/session_info_notifier.h"
#include "support/accessibility_audit.h"
#include "support/keyboard_walk.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace velto::test {
namespace {

class WaveFormsTest : public HomeFixture {
protected:
    WaveFormsTest()
    {
        categories().setCategories({InstrumentClass(0xFF0000AA, "drums", {InstrumentType("kick", "Kick")}, "Drums"),
                                    InstrumentClass(0xFF0000BB, "bass", {InstrumentType("bass", "Bass")}, "Bass")});
    }

    // Track i is named "T0", "T1" and so on, with "t0.wav", "t1.wav" as old names, so a test can
    // tell from a text which of the two names it shows. The default info describes a 44.1 kHz, 16
    // bit stereo file.
    void fill(int count, const Json &info = {{"sample_rate", 44100}, {"bit_depth", 16}, {"channels", 2}})
    {
        InstrumentList list;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("t%1.wav").arg(i);
            Instrument t({0xFF0000AA, file("/s/" + name), info, QStringLiteral("T%1").arg(i), name, "drums"});
            t.instrumentType = QStringLiteral("kick");
            t.processed = true;
            list << t;
            files().addFiles({*t.file});
        }
        tracks().setInstruments(list);
    }
    std::unique_ptr<WaveForms> makeList()
    {
        HomeServices services = withFakeServer();
        // The fake player has to be put in before the list is made. Tests that cast list->player()
        // to FakeAudioPlayer depend on it.
        services.audioPlayers = [](QObject *parent) { return std::make_unique<FakeAudioPlayer>(parent); };
        auto list = std::make_unique<WaveForms>(state, services);
        // The fixed height decides how many rows are in view: at 110 pixels a row, 600 pixels show
        // about six.
        list->resize(740, 600);
        list->show();
        // Builds the rows at once, so that callers can ask for row widgets without running the
        // event loop.
        list->refreshNow();
        return list;
    }
    quint64 keyAt(int row) const { return state.instrumentNotifierProvider().tracks()[row].key(); }
    QStringList menuTexts(QMenu *menu) const
    {
        QStringList out;
        for (QAction *a : menu->actions()) {
            // Each entry carries one of the project's icons, never a glyph.
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
            out << a->text();
        }
        return out;
    }
};

TEST_F(WaveFormsTest, OnlyTheRowsInViewAreBuilt)
{
    fill(500);
    auto list = makeList();
    EXPECT_GT(list->builtRowCount(), 0);
    // About six of the 500 rows fit in view. The limit of 12 leaves room for some rows built
    // beyond the edge.
    EXPECT_LT(list->builtRowCount(), 12);
    EXPECT_TRUE(list->rowWidget(keyAt(0)));
    EXPECT_FALSE(list->rowWidget(keyAt(499)));
}

// Thirty tracks, drums and bass in turn ("Kick 0", "Bass 1", "Kick 2", ...):
// the sort by category puts the bass first and moves most tracks in view
// out of it. The tracks it takes out of view are selected, those it brings
// in are not ("Bass 3", selected, stays).
class SortedListTest : public WaveFormsTest {
protected:
    SortedListTest() { fillInTurns(); }
    // Runs in the constructor and again for every case of the keyboard test, since a sort leaves
    // the tracks in another order. The files are cleared first so that they are not added on top
    // of the earlier ones.
    void fillInTurns()
    {
        files().clearFiles();
        InstrumentList list;
        for (int i = 0; i < 30; ++i) {
            const bool bass = i % 2 == 1;
            const QString file = QStringLiteral("t%1.wav").arg(i);
            Instrument t({bass ? 0xFF0000BBu : 0xFF0000AAu, this->file("/s/" + file),
                          Json{{"sample_rate", 44100}, {"bit_depth", bass ? 24 : 16}, {"channels", bass ? 1 : 2}},
                          (bass ? QStringLiteral("Bass %1") : QStringLiteral("Kick %1")).arg(i), file,
                          bass ? "bass" : "drums"});
            t.instrumentType = bass ? QStringLiteral("bass") : QStringLiteral("kick");
            t.processed = true;
            list << t;
            files().addFiles({*t.file});
        }
        tracks().setInstruments(list);
        for (const int i : {0, 2, 3, 4})
            tracks().setTrackSelected(i, true);
    }
    // The 15 bass tracks take rows 0 to 14 and the drums rows 15 to 29: "Bass 3" goes from row 3
    // to row 1, "Kick 2" from row 2 to row 16.
    void sort() { tracks().sortInstrumentsByListOfStrings({QStringLiteral("Bass"), QStringLiteral("Drums")}); }
    // The tracks whose rows are in view, in order.
    QList<quint64> keysInView(WaveForms &list) const
    {
        QList<quint64> keys;
        for (const Instrument &t : state.instrumentNotifierProvider().tracks())
            if (TrackRow *row = list.rowWidget(t.key()); row && list.viewport()->rect().intersects(row->geometry()))
                keys << t.key();
        return keys;
    }
};

// A row widget that showed another track before the sort shows its new
// track as a row built for it would (name, colour, selection, facts) and
// is read by that track's name.
TEST_F(SortedListTest, ARowThatShowedAnotherTrackShowsItsNewTrackAsABuiltRowWould)
{
    auto list = makeList();
    // Remembers which track each row widget showed before the sort, to find out later which
    // widgets were given another one.
    QHash<TrackRow *, quint64> shown;
    for (const quint64 key : keysInView(*list))
        shown.insert(list->rowWidget(key), key);
    sort();
    list->refreshNow();
    auto built = makeList(); // made after the sort: each of its rows new
    const QList<quint64> inView = keysInView(*list);
    // Guards the loop below, which would pass without checking anything if no row were in view.
    ASSERT_GE(inView.size(), 4);
    int pointedElsewhere = 0;
    for (const quint64 key : inView) {
        const Instrument *track = list->controller().track(key);
        SCOPED_TRACE(track->name.toStdString());
        TrackRow *row = list->rowWidget(key);
        EXPECT_EQ(row->key(), key);
        // Counts a widget that existed before the sort and now shows a different track. A widget
        // built since then is not in the map and does not count.
        pointedElsewhere += shown.contains(row) && shown.value(row) != key ? 1 : 0;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text(QAccessible::Name), track->name);
        TrackRow *fresh = built->rowWidget(key);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(row->processed()->factsText(), fresh->processed()->factsText());
        // The play button is named after the dropped file, not after the track's current name.
        EXPECT_EQ(row->imported()->playButton()->accessibleName(), QStringLiteral("Play ") + track->oldName);
        // Once its labels are laid out anew (on a turn of the event loop).
        EXPECT_TRUE(waitUntil([&] { return row->grab().toImage() == fresh->grab().toImage(); }))
            << "the row looks as a row built for the track";
    }
    // With no reused widget, the comparisons above would compare new rows with new rows and prove
    // nothing about the change of track.
    EXPECT_GT(pointedElsewhere, 0) << "row widgets of tracks the sort moved away show the tracks that came";
}

// The row that has the keyboard keeps it and its track through a sort, in
// view or out of it; the arrows then go on from where the track is now.
TEST_F(SortedListTest, TheKeyboardStaysOnItsTrackWhenASortMovesIt)
{
    struct Case {
        const char *what;
        int focused;  // row before the sort
        int rowAfter; // its row after it
    };
    // Both rows follow from the sort: track 3 is the second bass track and lands on row 1, track 2
    // is the second drum track and lands on row 15 + 1 = 16.
    for (const Case &c : {Case{"moved within the view", 3, 1}, Case{"moved out of view", 2, 16}}) {
        SCOPED_TRACE(c.what);
        fillInTurns();
        auto list = makeList();
        // A widget gets the keyboard focus just in an active window, so the list has to be shown
        // and active before setFocus.
        ASSERT_TRUE(showActive(list.get()));
        const quint64 key = keyAt(c.focused);
        list->rowWidget(key)->setFocus(Qt::TabFocusReason);
        sort();
        list->refreshNow();
        ASSERT_EQ(keyAt(c.rowAfter), key);
        TrackRow *row = list->rowWidget(key);
        // Row 16 is far below the view, yet its widget must exist, because destroying or reusing
        // it would take the keyboard away from the track.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->key(), key);
        EXPECT_EQ(QApplication::focusWidget(), row);
        // The row kept for the keyboard must not disturb the others: each track in view still has
        // a widget that shows that track.
        for (const quint64 other : keysInView(*list))
            EXPECT_EQ(list->rowWidget(other)->key(), other);
        // Down starts from the row the track has now. In the second case it goes to row 17, and
        // the list has to scroll to show it.
        typeKey(Qt::Key_Down);
        TrackRow *next = list->rowWidget(keyAt(c.rowAfter + 1));
        ASSERT_TRUE(next);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_TRUE(list->viewport()->rect().contains(next->geometry()));
    }
}

TEST_F(WaveFormsTest, TheStatusBarCoversNeitherTheLastRowNorTheScrollBar)
{
    // Twelve rows of 110 pixels are 1320 pixels high in a list of 600, so there is a scroll bar to
    // check.
    fill(12);
    auto list = makeList();
    auto *bar = list->findChild<QWidget *>(QStringLiteral("statusBar"));
    ASSERT_TRUE(bar);
    QScrollBar *scroll = list->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    // Scrolling to the end brings other rows into view. They are built by the refresh, without
    // which the last row might have no widget yet.
    list->refreshNow();
    TrackRow *last = list->rowWidget(keyAt(11));
    ASSERT_TRUE(last);
    // The row lives inside the viewport, so its place is mapped to the list before it is compared
    // with the bar.
    const QRect lastRow(last->mapTo(list.get(), QPoint()), last->size());
    EXPECT_FALSE(lastRow.intersects(bar->geometry()));
    ASSERT_TRUE(scroll->isVisible());
    const QRect scrollBar(scroll->mapTo(list.get(), QPoint()), scroll->size());
    EXPECT_FALSE(scrollBar.intersects(bar->geometry()));
}

TEST_F(WaveFormsTest, TenWheelNotchesMoveTheListSeveralRows)
{
    fill(40);
    auto list = makeList();
    for (int i = 0; i < 10; ++i) {
        const QPointF at(100, 100);
        // An angle delta of 120 is one notch of a common mouse wheel, and the negative sign
        // scrolls down. The pixel delta is left empty, as such a mouse reports none.
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
    }
    // At least five rows of 110 pixels.
    EXPECT_GE(list->verticalScrollBar()->value(), 5 * (WaveForms::kCollapsedHeight + WaveForms::kRowGap));
}

TEST_F(WaveFormsTest, TheStatusCountsFilesInTheSingularForOne)
{
    for (const auto &[count, text] : {std::pair{1, QStringLiteral("All 1 file has been processed")},
                                      std::pair{2, QStringLiteral("All 2 files have been processed")}}) {
        tracks().setInstruments({});
        // fill() marks its tracks as processed, so the status shows the text for finished work.
        fill(count);
        state.importStateFlowProvider().setIsConvertingToMono(false); // as after a run
        auto list = makeList();
        EXPECT_EQ(list->statusText(), text);
    }
}

TEST_F(WaveFormsTest, MenuLabelsFollowTheSelection)
{
    fill(3);
    auto list = makeList();
    tracks().setTrackSelected(0, true);
    tracks().setTrackSelected(2, true);
    // The menu opens on row 1, which is not selected, and still takes its plural labels from the
    // two selected rows.
    QMenu *menu = list->openRowMenu(keyAt(1), QPoint(10, 10), false);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuTexts(menu), (QStringList{"Keep original names", "Batch rename", "Change category", "Delete tracks"}));
    // Entry 2 is "Change category". Its submenu has one action for each of the two categories of
    // the fixture.
    QMenu *categoriesMenu = menu->actions()[2]->menu();
    ASSERT_TRUE(categoriesMenu);
    EXPECT_EQ(categoriesMenu->actions().size(), 2);
    // Delete removes the two selected rows, not the clicked one.
    menu->actions()[3]->trigger();
    EXPECT_EQ(names(), QStringList{"T1"});
}

TEST_F(WaveFormsTest, ChangeCategoryFromTheMenuAndUndoWithCmdZ)
{
    fill(2);
    auto list = makeList();
    QMenu *menu = list->openRowMenu(keyAt(0), QPoint(10, 10), false);
    // Entry 2 is "Change category" and action 1 inside it is Bass, in the order the constructor
    // gave the categories.
    menu->actions()[2]->menu()->actions()[1]->trigger();
    // The track is looked up by its old name, because the change of category moves it to another
    // row.
    EXPECT_EQ(trackNamed("t0.wav")->type, "Bass");
    EXPECT_EQ(names(), (QStringList{"T1", "T0"})); // re-sorted by category
    QTest::keyClick(list.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(trackNamed("t0.wav")->type, "drums");
    EXPECT_EQ(trackNamed("t0.wav")->color, 0xFF0000AAu);
}

TEST_F(WaveFormsTest, RowClicksSelect)
{
    fill(3);
    auto list = makeList();
    TrackRow *row1 = list->rowWidget(keyAt(1));
    ASSERT_TRUE(row1);
    QTest::mouseClick(row1, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_TRUE(tracks().isSelected(keyAt(1)));
    // The click on row 1 changed the state, so the rows are brought up to date before the next one
    // is looked up.
    list->refreshNow();
    TrackRow *row2 = list->rowWidget(keyAt(2));
    // With row 1 selected, a click with Shift on row 2 selects the range from 1 to 2, which leaves
    // row 0 out.
    QTest::mouseClick(row2, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 50));
    EXPECT_TRUE(tracks().isSelected(keyAt(2)));
    EXPECT_FALSE(tracks().isSelected(keyAt(0)));
    // A click below the rows clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(300, 580));
    EXPECT_EQ(list->controller().selection().selectedCount(), 0);
}

TEST_F(WaveFormsTest, EditingWithEnterTabAndEscape)
{
    fill(3);
    tracks().setRenamingStyle("1");
    auto list = makeList();
    list->controller().names().startEditing(0);
    // Editing is a state of the controller. The row shows its name field once the refresh has
    // carried that state over.
    list->refreshNow();
    NameField *field = list->rowWidget(keyAt(0))->processed()->nameField();
    ASSERT_FALSE(field->isHidden());
    field->setText("kick");
    // Tab commits row 0 and moves the editing to row 1 in one go, so the next field appears after
    // another refresh.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(tracks().tracks()[0].name, "Kick");
    EXPECT_EQ(list->controller().names().editingRow(), 1);

    list->refreshNow();
    NameField *second = list->rowWidget(keyAt(1))->processed()->nameField();
    second->setText("typed");
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(tracks().tracks()[1].name, "T1");
    EXPECT_EQ(list->controller().names().editingRow(), -1);

    list->controller().names().startEditing(2);
    list->refreshNow();
    NameField *third = list->rowWidget(keyAt(2))->processed()->nameField();
    third->setText("snare");
    QTest::keyClick(third, Qt::Key_Return);
    // Return starts the submit as a task, and processing events lets work that waits for the event
    // loop finish.
    QCoreApplication::processEvents();
    EXPECT_EQ(tracks().tracks()[2].name, "Snare");
    EXPECT_EQ(list->controller().names().editingRow(), -1);
    // The two entries belong to "Kick" and "Snare". The name given up with Escape left none.
    EXPECT_EQ(tracks().undoJournal().size(), 2u);
}

// A name given through the accessibility interface (a screen reader,
// dictation, assistive typing) is the edited name, kept when the list is
// drawn again.
TEST_F(WaveFormsTest, ANameGivenThroughTheAccessibilityInterfaceIsKept)
{
    fill(2);
    auto list = makeList();
    list->controller().names().startEditing(1);
    list->refreshNow();
    NameField *field = list->rowWidget(keyAt(1))->processed()->nameField();
    ASSERT_FALSE(field->isHidden());
    // The text arrives without key presses, so the list has to learn of it from the field's change
    // of text.
    ASSERT_TRUE(setAccessibleText(field, QStringLiteral("Lead Vox")));
    EXPECT_EQ(list->controller().names().nameText(1), QStringLiteral("Lead Vox"));
    // The refresh writes the controller's text into the field. Had the controller missed the
    // change, the field would fall back to "T1".
    list->refreshNow();
    EXPECT_EQ(list->rowWidget(keyAt(1))->processed()->nameField()->text(), QStringLiteral("Lead Vox"));
}

TEST_F(WaveFormsTest, FactsOfBothTiles)
{
    struct Case {
        const char *what;
        QString daw;
        QString importSettings;
        int sessionRate;
        int sessionDepth;
        Json info;
        QString dropped;
        QString processed;
    };
    // The first case takes rate and depth from the session: a 44.1 kHz, 16 bit file reads 48.0 kHz
    // and 24 bit once processed. Under the setting "2" the mp3 keeps 44.1 kHz although the session
    // runs at 48 kHz. A silent file has no processed facts at all.
    const QList<Case> cases = {
        {"pro tools converts to the session",
         "Pro Tools",
         "1",
         48000,
         24,
         {{"sample_rate", 44100}, {"bit_depth", 16}, {"channels", 2}},
         "Stereo 44.1 kHz 16 bit",
         "Stereo 48.0 kHz - 24 bit Drums"},
        {"logic shows the file's rate",
         "Logic Pro",
         "1",
         48000,
         24,
         {{"sample_rate", 48000}, {"bit_depth", 24}, {"channels", 1}},
         "Mono 48.0 kHz 24 bit",
         "Mono 48.0 kHz Drums"},
        {"silent file", "Pro Tools", "2", 0, 0, {{"is_silence", "True"}, {"channels", 2}}, "Stereo Empty audio file", ""},
        {"an mp3 names no depth",
         "Pro Tools",
         "2",
         48000,
         24,
         {{"sample_rate", 44100}, {"channels", 1}},
         "Mono 44.1 kHz",
         "Mono 44.1 kHz Drums"},
    };
    for (const auto &c : cases) {
        // The result of dawFromName is dereferenced unchecked, so a name in the table has to be
        // one it knows.
        state.utilityStatesProvider().setCurrentDaw(*dawFromName(c.daw));
        tracks().setImportSettings(audioOperationFromSetting(c.importSettings));
        state.sessionInfoProvider().setSessionSampleRate(c.sessionRate);
        state.sessionInfoProvider().setSessionBitDepth(c.sessionDepth);
        fill(1, c.info);
        // A new list is made once the session values and tracks are set, so no case sees rows of
        // the one before.
        auto list = makeList();
        TrackRow *row = list->rowWidget(keyAt(0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->imported()->factsText(), c.dropped) << c.what;
        EXPECT_EQ(row->processed()->factsText(), c.processed) << c.what;
    }
}

TEST_F(WaveFormsTest, PlayButtonFetchesTheWaveformAndStartsThePreview)
{
    fill(1);
    auto list = makeList();
    auto &player = static_cast<FakeAudioPlayer &>(list->player());
    QTest::mouseClick(list->rowWidget(keyAt(0))->imported()->playButton(), Qt::LeftButton);
    // The samples arrive in passes of growing size, and 30000 is the last. Waiting for it means
    // that the fetch is complete.
    ASSERT_TRUE(waitUntil([&] { return tracks().tracks()[0].samples.size() == 30000; }));
    EXPECT_EQ(player.calls, (QStringList{"source /s/t0.wav", "resume"}));
    // The scrubber replaces nothing until the row is refreshed with the new samples, so it is
    // looked up afterwards.
    list->refreshNow();
    EXPECT_TRUE(list->rowWidget(keyAt(0))->imported()->scrubber());
}

TEST_F(WaveFormsTest, AFileThatCannotPlayStopsItsPlayHeadWithAMessage)
{
    fill(2);
    auto list = makeList();
    auto &player = static_cast<FakeAudioPlayer &>(list->player());
    QTest::mouseClick(list->rowWidget(keyAt(1))->imported()->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracks().tracks()[1].samples.size() == 30000; }));
    list->refreshNow();
    WaveformScrubber *scrubber = list->rowWidget(keyAt(1))->imported()->scrubber();
    ASSERT_TRUE(scrubber);
    // The ticker starts with the first position the player reports, not with the click on the play
    // button.
    player.report(120); // playing: the head moves
    EXPECT_TRUE(scrubber->isTicking());

    player.fail(QStringLiteral("Could not decode the file"));
    // The head has to stop with the failure itself, so this is checked before any refresh of the
    // list.
    EXPECT_FALSE(scrubber->isTicking());
    EXPECT_FALSE(list->controller().preview().isPlaying(keyAt(1)));
    EXPECT_FALSE(list->controller().preview().isPlaying(keyAt(0)));
    SnackBar *message = SnackBar::current(list.get());
    ASSERT_TRUE(message);
    // The message names the dropped file rather than the track "T1", and it closes the player's
    // text with a full stop.
    EXPECT_EQ(message->text(), QStringLiteral("\u201Ct1.wav\u201D cannot be played: Could not decode the file."));
    list->refreshNow();
    // The button shows the play triangle again, so the row offers to play and not to pause.
    EXPECT_EQ(list->rowWidget(keyAt(1))->imported()->playButton()->text(), QStringLiteral("\u25B6"));
}

TEST_F(WaveFormsTest, DestroyingTheListStopsThePlayerAndDropsTheHook)
{
    fill(1);
    auto list = makeList();
    auto &player = static_cast<FakeAudioPlayer &>(list->player());
    // The player's own members are gone by the time QObject reports its
    // destruction: note the stop when it happens and whether the player was
    // still alive then.
    bool stoppedWhileAlive = false;
    bool destroyed = false;
    // The callback compares the moment of the stop with the destroyed signal. A stop that came
    // after the signal would leave stoppedWhileAlive false.
    player.onStop = [&] { stoppedWhileAlive = !destroyed; };
    QObject::connect(&player, &QObject::destroyed, [&] { destroyed = true; });
    // The player goes together with the list, so the reference to it must not be used after this.
    list.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(stoppedWhileAlive);
    files().addFiles({file("/s/late.wav")}); // reaches no gone list
    QCoreApplication::processEvents();
    // The late file makes no track: the count stays at the one track that fill() made.
    EXPECT_EQ(tracks().tracks().size(), 1);
}

// The scrubber over a 40-second file.
class ScrubberTest : public ::testing::Test {
protected:
    // A width of 400 pixels for 40 seconds makes one pixel 100 ms, so a press at x = 200 stands
    // for 20000 ms. The callbacks write to the fixture, which outlives the scrubber that a test
    // holds.
    std::unique_ptr<WaveformScrubber> make(bool playing)
    {
        WaveformScrubber::Options o;
        o.samples = QList<double>(200, 0.5);
        o.durationSec = 40;
        o.playing = playing;
        o.width = 400;
        o.onFinished = [this] { ++finished; };
        o.onSeek = [this](double ms) { seeks << ms; };
        auto s = std::make_unique<WaveformScrubber>(player, o);
        s->resize(400, 40);
        return s;
    }
    FakeAudioPlayer player;
    int finished = 0;
    QList<double> seeks;
};

TEST_F(ScrubberTest, PressAtTheMiddleSeeks)
{
    struct Case {
        bool playing;
        QStringList calls;
    };
    // A seek keeps the state of playback: a playing scrubber resumes after it, a paused one pauses
    // again.
    const Case cases[] = {{true, {"seek 20000", "resume"}}, {false, {"seek 20000", "pause"}}};
    for (const auto &c : cases) {
        // Cleared before the scrubber is made, so the exact list of calls also shows that making
        // it sends the player nothing.
        player.calls.clear();
        seeks.clear();
        auto s = make(c.playing);
        QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(200, 20));
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_EQ(seeks, QList<double>{20000});
        EXPECT_DOUBLE_EQ(s->progress(), 0.5);
        EXPECT_EQ(s->isTicking(), c.playing);
    }
}

TEST_F(ScrubberTest, DraggingPastTheEdgesCommitsZeroOrOne)
{
    auto s = make(false);
    QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(100, 20));
    // The move is built by hand so that it carries the left button as held down, which makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(900, 20), s->mapToGlobal(QPointF(900, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.get(), &move);
    // The position 900 lies beyond the width of 400 and is held at 1.0. The head follows during
    // the drag, before the release commits the seek.
    EXPECT_DOUBLE_EQ(s->progress(), 1.0);
    QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(900, 20));
    EXPECT_EQ(seeks.last(), 40000);

    QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(100, 20));
    QMouseEvent back(QEvent::MouseMove, QPointF(-50, 20), s->mapToGlobal(QPointF(-50, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.get(), &back);
    QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(-50, 20));
    // A drag to -50 would be a negative time. It is held at 0, so the seek goes to the start.
    EXPECT_EQ(seeks.last(), 0);
}

TEST_F(ScrubberTest, TickerReachingTheEndFinishesOnce)
{
    auto s = make(true);
    player.report(39000); // the first report starts the ticker
    EXPECT_TRUE(s->isTicking());
    // The ticks add up from the reported position: 39000 + 500 = 39500 ms is short of the 40000
    // ms, and 800 more make 40300 and pass the end.
    s->tick(500);
    EXPECT_EQ(finished, 0);
    s->tick(800);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s->isTicking());
    // The player reports its own end after the ticker has already finished, and this must not call
    // onFinished a second time.
    player.finish();
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(s->progress(), 1.0);
}

TEST_F(ScrubberTest, PlayerDurationReplacesTheGivenOne)
{
    player.durationMs = 20000;
    auto s = make(true);
    EXPECT_EQ(s->maxMs(), 20000);
    player.report(10000);
    // Half of the player's 20 seconds gives 0.5. Measured against the 40 seconds from the options
    // it would be 0.25.
    EXPECT_DOUBLE_EQ(s->progress(), 0.5);
}

} // namespace
} // namespace velto::test

namespace velto::test {
namespace {

// The list is no Tab stop of its own; each row is, read by its track's
// name; Down and Up go from row to row, scrolling the list to show the row
// that takes the keyboard.
TEST_F(WaveFormsTest, RowsAreNamedStopsAndTheArrowsGoFromRowToRow)
{
    fill(30);
    auto list = makeList();
    ASSERT_TRUE(showActive(list.get()));
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
    TrackRow *row0 = list->rowWidget(keyAt(0));
    ASSERT_TRUE(row0);
    EXPECT_TRUE(row0->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row0);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::ListItem);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("T0"));

    // The ring shows round the row that has the keyboard.
    const QImage without = row0->grab().toImage();
    row0->setFocus(Qt::TabFocusReason);
    const QImage with = row0->grab().toImage();
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        changed += with.pixel(1, y) != without.pixel(1, y) ? 1 : 0;
    EXPECT_GT(changed, with.height() / 2) << "the left edge of the focused row shows the ring";
    for (int i = 1; i < 30; ++i) {
        typeKey(Qt::Key_Down);
        TrackRow *row = list->rowWidget(keyAt(i));
        // Most of the 30 rows have no widget at first. The key press must scroll to the next row
        // and build it before the focus can move there.
        ASSERT_TRUE(row) << i << ": the row is built once it has the keyboard";
        ASSERT_EQ(QApplication::focusWidget(), row) << i;
        EXPECT_TRUE(list->viewport()->rect().contains(row->geometry())) << i << ": the row shows whole";
    }
    // Down on the last row does not wrap round to the first.
    typeKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list->rowWidget(keyAt(29))) << "the last row keeps it";
    typeKey(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), list->rowWidget(keyAt(28)));
}

// Files chosen in the chooser: the first new track's row takes the
// keyboard once it shows, from the control that opened the chooser. When
// the hand-over was given up (the chooser's files all refused, then a
// drop), the dropped track leaves the keyboard where it is.
TEST_F(WaveFormsTest, TheFirstNewTrackTakesTheKeyboardOnceItShowsUnlessGivenUp)
{
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "waiting");
        fill(2);
        auto list = makeList();
        ASSERT_TRUE(showActive(list.get()));
        QWidget *more = list->importMoreBox();
        ASSERT_TRUE(more);
        more->setFocus(Qt::TabFocusReason);
        // The keys the list has now are handed over, so a track with another key counts as new.
        // The second argument is the control the keyboard is taken from.
        list->focusNewRows(list->trackKeys(), more);
        EXPECT_EQ(QApplication::focusWidget(), more) << "no new track yet";
        if (givenUp)
            list->forgetNewRowsFocus();

        // The new track is appended to a copy of the two existing ones, which puts it on row 2.
        InstrumentList grown = state.instrumentNotifierProvider().tracks();
        Instrument t({0xFF0000AA, file("/s/new.wav"), Json{{"sample_rate", 44100}, {"bit_depth", 16}, {"channels", 2}},
                      QStringLiteral("New"), QStringLiteral("new.wav"), "drums"});
        t.processed = true;
        grown << t;
        tracks().setInstruments(grown);
        ASSERT_TRUE(waitUntil([&] { return list->rowWidget(keyAt(2)) != nullptr; }));
        if (givenUp) {
            // One more refresh gives a hand-over that was still pending the chance to show itself,
            // so that the unchanged focus means something.
            list->refreshNow();
            EXPECT_EQ(QApplication::focusWidget(), more);
        } else {
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list->rowWidget(keyAt(2)); }));
        }
    }
}

} // namespace
} // namespace velto::test
