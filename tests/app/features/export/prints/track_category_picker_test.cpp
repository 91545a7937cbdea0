/*
 * Runs the track and category picker on a PrintModel held by the test and checks what ticking,
 * Shift ranges, filters and refreshing do to it. The picker reaches the print through a callback
 * that returns a reference, and it reports edits through a second callback that counts them.
 * Opening it merges the session's tracks and the export categories into the print, so tests
 * prepare both before their first picker() call. Afterwards they tap by index or click a box and
 * compare the print's own tracks with the rows shown.
 */
#include "features/export/prints/track_category_picker.h"

#include "features/export/prints/picker_rows_view.h"
#include "features/export/prints/print_picker_rules.h"
#include "shared/widgets/velto_checkbox.h"

#include "prints_fixture.h"

#include <QLineEdit>
#include <QTest>

using namespace velto;
using velto::test::PrintsFixture;

namespace {

class PickerTest : public PrintsFixture {
protected:
    // Builds the picker on the first call, and isNew has an effect on that call alone. Tests that
    // need a new print therefore call picker(true) first and plain picker() afterwards.
    StickyHeadersListScreen &picker(bool isNew = false)
    {
        if (!m_picker) {
            m_picker = new StickyHeadersListScreen(
                state, [this]() -> PrintModel & { return edited; }, [this] { ++changes; }, isNew, seams, &window);
            m_picker->resize(760, 600);
            m_picker->show();
        }
        return *m_picker;
    }
    // Lists the flags in the order of the print's own tracks, hidden ones included, so a filter
    // does not shorten the result.
    QList<bool> trackSelection() const
    {
        QList<bool> out;
        for (const TrackModel &t : edited.tracks)
            out << t.selected;
        return out;
    }

    PrintModel edited;
    PrintsSeams seams{.preferences = env.prefs.shared()};
    // Counts the picker's change reports, which lets a test show that a tap with nothing to do
    // reports nothing.
    int changes = 0;
    StickyHeadersListScreen *m_picker = nullptr;
};

TEST_F(PickerTest, OpeningAddsMissingCategoriesAndTracksAsThePrintsOwnCopies)
{
    // Id 4 also exists in the session under another name. Tracks are matched by id, so opening
    // keeps this entry first and adds the four others, which gives 5.
    edited.tracks = {track("4", "Vocal renamed", "Vocals", 0xFF000001, true)};
    edited.setCategories({category("Vocals", "Vocals")});
    picker();
    QStringList names;
    for (const ExportCategory &c : edited.categories())
        names << c.categoryName;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Vocals"), QStringLiteral("Kicks")}));
    ASSERT_EQ(edited.tracks.size(), 5) << "a track whose id is known is not added again, even renamed";
    EXPECT_EQ(edited.tracks[0].name, QStringLiteral("Vocal renamed"));
    EXPECT_TRUE(edited.tracks[0].selected) << "an edited print keeps its selection";
    EXPECT_FALSE(edited.tracks[1].selected);

    // Index 1 is Kicks in the print, since Vocals was there first, while Kicks is index 0 among
    // the export categories. Ticking the print's copy must leave that original unticked.
    picker().tapCategory(1, false);
    EXPECT_TRUE(edited.categories()[1].selected);
    EXPECT_FALSE(categories().categories()[0].selected) << "the export category itself is untouched";
}

// Categories are merged by name alone. The second Kicks is dropped although it has another route,
// so the order of the export categories decides which route the print gets.
TEST_F(PickerTest, TwoExportCategoriesOfOneNameGiveOnlyTheFirst)
{
    categories().setAllCategories({category("Kicks", "KickBus"), category("Kicks", "Drums")});
    picker();
    ASSERT_EQ(edited.categories().size(), 1);
    EXPECT_EQ(edited.categories()[0].routeOutput->name, QStringLiteral("KickBus"));
}

TEST_F(PickerTest, CategoriesTakeTheColourOfTheTracksTheyReach)
{
    const struct {
        const char *route;
        quint32 color;
    } cases[] = {
        {"KickBus", 0xFF112233}, // two tracks of one colour
        {"Vocals", 0xFF778899},  // one track
        {"Drums", 0xFF445566},   // Snare alone
        {"Nowhere", kMixedCategoryColor},
    };
    // A category takes the colour its reached tracks share. If they differ, or if it reaches no
    // track as with "Nowhere", it gets kMixedCategoryColor.
    for (const auto &c : cases)
        EXPECT_EQ(categoryColorFromTracks(category("x", c.route), data().sessionTracks), c.color) << c.route;

    // Track 1 is one of the two on KickBus, so changing its colour makes the pair disagree.
    data().sessionTracks[1].color = 0xFF000000;
    EXPECT_EQ(categoryColorFromTracks(category("x", "KickBus"), data().sessionTracks), kMixedCategoryColor);
    ExportCategory noRoute({.categoryName = QStringLiteral("none")});
    // Without a route there is no colour at all, which is different from the mixed colour of a
    // route that reaches nothing.
    EXPECT_FALSE(categoryColorFromTracks(noRoute, data().sessionTracks).has_value());

    picker();
    EXPECT_EQ(edited.categories()[0].color, kMixedCategoryColor);
    EXPECT_EQ(edited.categories()[1].color, 0xFF778899u);
}

TEST_F(PickerTest, ACategoryCascadesToTheTracksItReachesAndBack)
{
    picker(true);
    picker().tapCategory(0, false);
    EXPECT_EQ(trackSelection(), (QList<bool>{true, true, false, false, false}));
    EXPECT_GT(changes, 0);
    // Track 3 is ticked by itself, outside Kicks. Unticking Kicks then clears tracks 0 and 1, the
    // ones it reaches, and leaves 3 alone.
    picker().tapTrack(3, false);
    picker().tapCategory(0, false);
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, false, true, false}));

    picker().tapAllCategories();
    EXPECT_EQ(trackSelection(), (QList<bool>{true, true, false, true, false}));
    EXPECT_TRUE(picker().allCategoriesSelected());
    // Clearing all categories also clears track 3, which was ticked by hand, because Vocals
    // reaches it.
    picker().tapAllCategories();
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, false, false, false}));
}

TEST_F(PickerTest, ShiftRangesRunOverTheWholeListEvenWithAFilter)
{
    picker(true);
    picker().tapTrack(4, true);
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, false, false, false})) << "nothing selected: no change";
    picker().tapTrack(1, false);
    picker().tapTrack(4, true);
    EXPECT_EQ(trackSelection(), (QList<bool>{false, true, true, true, true}));

    for (TrackModel &t : edited.tracks)
        t.selected = false;
    edited.tracks[3].selected = true;
    // The start, track 3, is hidden by this filter. The Shift tap on track 0 still runs from 0 to
    // 3 and ticks the hidden track 2 on the way.
    picker().searchField()->setText(QStringLiteral("kick"));
    EXPECT_EQ(picker().visibleTracks(), (QList<qsizetype>{0, 1}));
    picker().tapTrack(0, true);
    EXPECT_EQ(trackSelection(), (QList<bool>{true, true, true, true, false})) << "hidden tracks in the range too";
}

TEST_F(PickerTest, TheTracksHeaderBoxWorksOnTheVisibleTracks)
{
    picker(true);
    picker().searchField()->setText(QStringLiteral("KICK"));
    picker().tapAllTracks();
    EXPECT_EQ(trackSelection(), (QList<bool>{true, true, false, false, false}));
    EXPECT_TRUE(picker().allVisibleTracksSelected());
    picker().tapAllTracks();
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, false, false, false}));

    picker().searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(picker().visibleTracks().isEmpty());
    const int before = changes;
    // With no visible tracks the header box has nothing to toggle, and it must not report a change
    // either.
    picker().tapAllTracks();
    EXPECT_EQ(changes, before);
}

TEST_F(PickerTest, CategoriesWhoseSourceIsNotAnExportOutputShowTheWarning)
{
    categories().setAllCategories({category("Kicks", "KickBus"), category("Gone", "Old bus"),
                                   ExportCategory({.categoryName = QStringLiteral("Unrouted")})});
    picker(true);
    // KickBus is among the export outputs, "Old bus" is not, and the last category has no route.
    // The latter two both count as unmatched, which gives the two warnings below.
    EXPECT_EQ(picker().categoryRowsMatched(), (QList<bool>{true, false, false}));
    EXPECT_EQ(picker().findChildren<QWidget *>(QStringLiteral("categoryWarning")).size(), 2);
    picker().tapCategory(1, false);
    EXPECT_TRUE(edited.categories()[1].selected) << "the chip still toggles it";
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, false, false, false}));
}

TEST_F(PickerTest, LogicTracksViewHidesTracksThatCannotBeExported)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    // The print gets its tracks before opening so that one can be marked as not exportable. The
    // merge finds their ids and adds nothing.
    edited.tracks = data().sessionTracks;
    edited.tracks[2].exportable = false;
    picker(true);
    EXPECT_EQ(picker().visibleTracks(), (QList<qsizetype>{0, 1, 3, 4}));
    // Track 2 is hidden, so the header box skips it, yet all visible tracks still count as
    // selected.
    picker().tapAllTracks();
    EXPECT_FALSE(edited.tracks[2].selected);
    EXPECT_TRUE(picker().allVisibleTracksSelected());
    ASSERT_NE(picker().logicViewToggle(), nullptr);
    picker().setLogicTracksView(false);
    EXPECT_EQ(picker().visibleTracks().size(), 5);
    // The switch is kept in the shared state, not just in this picker.
    EXPECT_FALSE(state.logicTracksViewVisualization().value());
}

// A box ticks the track of its row, whatever the filter shows; the rows of
// the tracks on show before and after a filter are the same widgets.
TEST_F(PickerTest, ABoxTicksItsOwnTrackWhateverTheFilterShows)
{
    picker(true);
    PickerRowsView *list = picker().trackList();
    ASSERT_NE(list, nullptr);
    // Looks the box up by track id on each click, so the test does not depend on row positions.
    // The click goes to the centre of the drawn box, since the widget may be larger than that.
    auto click = [&](const char *key) {
        VeltoCheckbox *box = list->boxOf(QString::fromUtf8(key));
        ASSERT_NE(box, nullptr) << key;
        QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
    };
    click("3");
    EXPECT_EQ(trackSelection(), (QList<bool>{false, false, true, false, false}));
    // Kept to check that filtering reuses the row's widget and does not create a new one for the
    // same track.
    VeltoCheckbox *kickOut = list->boxOf(QStringLiteral("2"));

    picker().searchField()->setText(QStringLiteral("out"));
    EXPECT_EQ(list->keys(), (QStringList{QStringLiteral("2")}));
    click("2");
    EXPECT_EQ(trackSelection(), (QList<bool>{false, true, true, false, false}))
        << "the first row on show is Kick Out's, not the first track's";
    EXPECT_TRUE(list->boxOf(QStringLiteral("2"))->value());

    EXPECT_EQ(list->boxOf(QStringLiteral("2")), kickOut) << "the row on show stays through the filter";

    picker().searchField()->setText(QString());
    EXPECT_EQ(list->keys().size(), 5);
    EXPECT_EQ(list->boxOf(QStringLiteral("2")), kickOut);
    VeltoCheckbox *snare = list->boxOf(QStringLiteral("3"));
    EXPECT_TRUE(snare->value()) << "a track's tick shows again with its row";
    EXPECT_FALSE(list->boxOf(QStringLiteral("1"))->value());

    // A track that joins the print shows up, unticked, the ticks stay.
    edited.tracks.append(track("6", "Piano", "Keys", 0xFF000000));
    // The append to the print tells nobody, so this click is what gives the picker a reason to
    // bring its rows up to date.
    click("1");
    EXPECT_EQ(list->keys().last(), QStringLiteral("6"));
    EXPECT_FALSE(list->boxOf(QStringLiteral("6"))->value());
    EXPECT_TRUE(snare->value());
}

TEST_F(PickerTest, RefreshEmptiesTheSessionAndAsksForAFreshScreen)
{
    int refreshes = 0;
    // Set before picker() is first called, because the picker is constructed with seams.
    seams.refreshExportSession = [&] { ++refreshes; };
    data().addPrint(print("A", {0}));
    picker();
    picker().refreshSession();
    EXPECT_EQ(refreshes, 1);
    // Besides calling the seam once, the refresh empties the tracks, the prints and the export
    // outputs, so print A is gone as well.
    EXPECT_TRUE(data().sessionTracks.isEmpty());
    EXPECT_TRUE(data().prints().isEmpty());
    EXPECT_TRUE(state.routeOutputProvider().exportOutputs().isEmpty());
}

} // namespace
