/*
 * Tests the model behind the track and category picker of a print, and the view that draws its
 * rows. The fixture owns a print with five tracks and two categories, and the model reads that
 * print through a callback. A test edits the print first and calls refresh() after, since the
 * model is not told of the edit. What it then checks is the names, ticks, keys and positions the
 * model gives out. Two tests put a rows view on top and follow its boxes, their order and the
 * keyboard focus.
 */
#include "features/export/prints/print_picker_model.h"

#include "features/export/prints/picker_rows_view.h"
#include "shared/widgets/velto_checkbox.h"

#include "support/keyboard_walk.h"

#include <QApplication>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TrackModel track(const char *id, const char *name, bool selected = false, bool exportable = true)
{
    return TrackModel({.id = QString::fromUtf8(id),
                       .name = QString::fromUtf8(name),
                       .selected = selected,
                       .isExportable = exportable});
}

// The name serves as the id too, so two categories made with the same name also share their id;
// the test on unique keys relies on that.
ExportCategory category(const char *name, bool selected = false)
{
    ExportCategory c({.id = QString::fromUtf8(name), .categoryName = QString::fromUtf8(name)});
    c.selected = selected;
    return c;
}

// Holds the print the model reads, so a test can change it between two reads. Tracks "1" to "5"
// lie at positions 0 to 4, and none of them is selected at the start.
class PrintPickerModelTest : public ::testing::Test {
protected:
    PrintPickerModelTest()
    {
        print.tracks = {track("1", "Kick In"), track("2", "Kick Out"), track("3", "Snare"), track("4", "Vox"),
                        track("5", "Bass")};
        print.setCategories({category("Drums"), category("Vocals")});
    }

    // Builds the model at the first call and returns the same one afterwards. A test can therefore
    // set up the print and `unmatched` before that call and have the first build see them.
    PrintPickerModel &model()
    {
        if (!m_model) {
            m_model = std::make_unique<PrintPickerModel>(
                [this]() -> const PrintModel & { return print; },
                [this](const ExportCategory &c) { return !unmatched.contains(c.categoryName); });
            // Qt's own checks of the model's structure run on every change.
            m_tester = std::make_unique<QAbstractItemModelTester>(
                m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return *m_model;
    }
    // Asked for anew at each use, because a plain QModelIndex must not be kept across a model
    // reset.
    QModelIndex tracks() { return model().sectionIndex(PrintPickerModel::tracksSection); }
    QModelIndex categories() { return model().sectionIndex(PrintPickerModel::categoriesSection); }
    // "name" or "name*" (checked) per child of a section, in row order.
    QStringList shown(const QModelIndex &section)
    {
        QStringList out;
        // Reads row by row through the public model interface, so the list has the order a view
        // would get. For example "Snare" with a checked box comes out as "Snare*".
        for (int r = 0; r < model().rowCount(section); ++r) {
            const QModelIndex i = model().index(r, 0, section);
            out << i.data().toString() + (i.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked
                                              ? QStringLiteral("*")
                                              : QString());
        }
        return out;
    }
    // The pointer goes into print.tracks itself, so use it at once: reordering or adding tracks
    // can leave it on another track or on freed memory. The result is null when no track has the
    // name.
    TrackModel *trackNamed(const QString &name)
    {
        for (TrackModel &t : print.tracks)
            if (t.name == name)
                return &t;
        return nullptr;
    }

    PrintModel print;
    // Names of the categories the model's second callback reports as having no match; empty means
    // that all are matched.
    QStringList unmatched;
    std::unique_ptr<PrintPickerModel> m_model;
    // Declared after m_model so that it is destroyed first, while the model it watches still
    // exists.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(PrintPickerModelTest, TwoSectionHeadersHoldTheCategoriesAndTheTracks)
{
    // Set before the first model() call, so the model has the unmatched category from its first
    // build.
    unmatched = {QStringLiteral("Vocals")};
    ASSERT_EQ(model().rowCount(), 2);
    EXPECT_EQ(categories().data().toString(), QStringLiteral("Categories"));
    EXPECT_EQ(tracks().data().toString(), QStringLiteral("Tracks"));
    EXPECT_FALSE(categories().parent().isValid());
    EXPECT_EQ(shown(categories()), (QStringList{QStringLiteral("Drums"), QStringLiteral("Vocals")}));
    EXPECT_EQ(shown(tracks()).size(), 5);
    // Row 2 without a filter is the third track, "Snare", whose id is "3".
    const QModelIndex snare = model().index(2, 0, tracks());
    EXPECT_EQ(snare.parent(), tracks());
    EXPECT_EQ(snare.data(PrintPickerModel::KeyRole).toString(), QStringLiteral("3"));
    EXPECT_EQ(model().index(1, 0, categories()).data(PrintPickerModel::MatchedRole).toBool(), false);
    EXPECT_EQ(model().index(0, 0, categories()).data(PrintPickerModel::MatchedRole).toBool(), true);

    // The header's box: all tracks on show selected; all categories selected.
    EXPECT_EQ(tracks().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    for (TrackModel &t : print.tracks)
        t.selected = true;
    model().refresh();
    EXPECT_EQ(tracks().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(categories().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // Both categories have to be selected before their header is ticked; with the tracks alone
    // selected it was still unchecked.
    print.category(0).selected = true;
    print.category(1).selected = true;
    model().refresh();
    EXPECT_EQ(categories().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // All five tracks are still selected here, so an empty list has to count as unchecked rather
    // than as "all of none".
    model().setTrackFilter(QStringLiteral("nothing"), false);
    EXPECT_EQ(tracks().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked)
        << "no track on show: the header box is not ticked";
}

// A tick belongs to the track, not to the row it was on: it stays with the
// track through a filter, a new order and a track put in before it.
TEST_F(PrintPickerModelTest, TheCheckStateFollowsTheTrackKeyThroughFilterSortAndInsert)
{
    trackNamed(QStringLiteral("Snare"))->selected = true;
    model();
    // A persistent index follows its row through moves and becomes invalid on a reset, which is
    // how the test tells the two apart further down.
    const QPersistentModelIndex snareBefore = model().index(2, 0, tracks());

    // The filter ignores case: "SN" finds "Snare". The position it reports, 2, is the place in
    // print.tracks and not the row on show, which is 0.
    model().setTrackFilter(QStringLiteral("SN"), false);
    EXPECT_EQ(shown(tracks()), (QStringList{QStringLiteral("Snare*")}));
    EXPECT_EQ(model().visibleTrackPositions(), (QList<qsizetype>{2}));

    model().setTrackFilter(QString(), false);
    // Snare is the middle one of five, so reversing leaves it at row 2 while its neighbours change
    // sides. The order shown has to come from the print.
    std::reverse(print.tracks.begin(), print.tracks.end());
    model().refresh();
    EXPECT_EQ(shown(tracks()), (QStringList{QStringLiteral("Bass"), QStringLiteral("Vox"), QStringLiteral("Snare*"),
                                            QStringLiteral("Kick Out"), QStringLiteral("Kick In")}));

    // The new track also contains "Snare" in its name and pushes the old one from position 2 to 3,
    // so a lookup by name or by old row would go wrong. Key "3" still finds the right track.
    print.tracks.insert(0, track("9", "Snare 2"));
    model().refresh();
    EXPECT_EQ(shown(tracks()).first(), QStringLiteral("Snare 2"));
    const QModelIndex snare = model().indexOfKey(PrintPickerModel::tracksSection, QStringLiteral("3"));
    ASSERT_TRUE(snare.isValid());
    EXPECT_EQ(snare.row(), 3);
    EXPECT_EQ(snare.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(snare.data(PrintPickerModel::PositionRole).value<qsizetype>(), 3);
    EXPECT_FALSE(snareBefore.isValid()) << "a new set of rows is a reset";

    // Deselected in the print, the model says so once it reads it again.
    trackNamed(QStringLiteral("Snare"))->selected = false;
    // Created after the earlier refreshes, so it counts the signals of the next one alone.
    QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);
    model().refresh();
    EXPECT_EQ(changed.size(), 4) << "same rows: data changed (two headers, two lists), no reset";
    EXPECT_EQ(snare.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(PrintPickerModelTest, KeysStayUniqueAndAStaleRowShowsNothing)
{
    // Takes the id "3" a second time, now at the last row, and is selected where the first one is
    // not.
    print.tracks.append(track("3", "Snare copy", true));
    print.setCategories({category("Drums"), category("Drums", true)});
    QStringList keys;
    for (int r = 0; r < model().rowCount(tracks()); ++r)
        keys << model().index(r, 0, tracks()).data(PrintPickerModel::KeyRole).toString();
    // A set drops duplicates, so equal sizes mean that all six keys differ although two ids are
    // the same.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    const QString copyKey = keys.last();
    EXPECT_NE(copyKey, QStringLiteral("3"));
    // The second "3" keeps its key when the first one is filtered out.
    model().setTrackFilter(QStringLiteral("copy"), false);
    EXPECT_EQ(model().index(0, 0, tracks()).data(PrintPickerModel::KeyRole).toString(), copyKey);
    // Two categories with the same name and id still show their own ticks.
    EXPECT_EQ(shown(categories()), (QStringList{QStringLiteral("Drums"), QStringLiteral("Drums*")}));

    // The print lost the track before the model read it again: the row
    // says nothing rather than another track's state.
    print.tracks.clear();
    // The filter "copy" had left one row and no refresh has followed, so row 0 still exists in the
    // model while its track is gone from the print.
    EXPECT_FALSE(model().index(0, 0, tracks()).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model().visibleTrackPositions().isEmpty());
}

TEST_F(PrintPickerModelTest, TheExportableFilterHidesTracksThatCannotBeExported)
{
    // Position 1 is "Kick Out". The text "kick" matches two tracks, and the exportable switch
    // takes this one out.
    print.tracks[1].exportable = false;
    model().setTrackFilter(QStringLiteral("kick"), true);
    EXPECT_EQ(shown(tracks()), (QStringList{QStringLiteral("Kick In")}));
    model().setTrackFilter(QStringLiteral("kick"), false);
    EXPECT_EQ(shown(tracks()), (QStringList{QStringLiteral("Kick In"), QStringLiteral("Kick Out")}));
}

// The view keeps one row per key: a change of the print keeps the row
// (and the box that has the focus) of every track still listed, in the
// model's order, with Tab going down the list.
TEST_F(PrintPickerModelTest, TheViewKeepsEachTracksRowAndFollowsTheModelsOrder)
{
    QWidget window;
    auto *anchor = new QWidget(&window);
    anchor->setFocusPolicy(Qt::StrongFocus);
    // The window owns the view and is a local, so both are gone before the fixture destroys the
    // model the view reads.
    auto *view = new PickerRowsView(&model(), PrintPickerModel::tracksSection, &window);
    view->setTabAnchor(anchor);
    window.resize(400, 400);
    view->resize(400, 360);
    ASSERT_TRUE(test::showActive(&window));
    QList<QModelIndex> taps;
    QObject::connect(view, &PickerRowsView::tapped, view, [&](const QModelIndex &i) { taps << i; });

    VeltoCheckbox *snare = view->boxOf(QStringLiteral("3"));
    ASSERT_NE(snare, nullptr);
    EXPECT_EQ(snare->accessibleName(), QStringLiteral("Snare"));
    EXPECT_FALSE(snare->value());
    // The signal is sent by hand in place of a click. The view answers with the tapped row's
    // index, and the test itself then changes the print, as the owner of the data.
    emit snare->toggled(true);
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].data(PrintPickerModel::KeyRole).toString(), QStringLiteral("3"));

    trackNamed(QStringLiteral("Snare"))->selected = true;
    std::reverse(print.tracks.begin(), print.tracks.end());
    // After the reversal the keys run 5, 4, 3, 2, 1, and the new track follows as 6.
    print.tracks.append(track("6", "Piano"));
    model().refresh();
    EXPECT_EQ(view->boxOf(QStringLiteral("3")), snare) << "the same box, not a new one";
    EXPECT_TRUE(snare->value());
    EXPECT_EQ(view->keys(), (QStringList{QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                                         QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("6")}));
    EXPECT_LT(view->rowOf(QStringLiteral("4"))->y(), view->rowOf(QStringLiteral("3"))->y());
    // The tab order starts at the anchor and goes on to the first row's box, then follows the new
    // row order.
    EXPECT_EQ(anchor->nextInFocusChain(), view->boxOf(QStringLiteral("5")));
    EXPECT_EQ(snare->nextInFocusChain(), view->boxOf(QStringLiteral("2")));

    // A focused box whose track the filter hides hands the focus to the
    // box shown nearest its place.
    snare->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), snare);
    // Snare had the focus at row 2. Two rows are left, 0 and 1, so the nearest is row 1, the box
    // of "Kick In" with key "1".
    model().setTrackFilter(QStringLiteral("kick"), false);
    EXPECT_EQ(view->keys(), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(view->boxOf(QStringLiteral("3")), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->boxOf(QStringLiteral("1")));
}

TEST_F(PrintPickerModelTest, ACategoryTheSessionCannotRouteShowsTheWarningInsteadOfABox)
{
    unmatched = {QStringLiteral("Vocals")};
    // Declared after the model exists and never shown: rows and boxes are there without a visible
    // window.
    PickerRowsView view(&model(), PrintPickerModel::categoriesSection);
    ASSERT_NE(view.boxOf(QStringLiteral("Drums")), nullptr);
    EXPECT_EQ(view.boxOf(QStringLiteral("Drums"))->accessibleName(), QStringLiteral("Drums category"));
    EXPECT_EQ(view.boxOf(QStringLiteral("Vocals")), nullptr);
    // The warning is found by its object name, so renaming that widget breaks this check and the
    // one after the refresh.
    EXPECT_NE(view.rowOf(QStringLiteral("Vocals"))->findChild<QWidget *>(QStringLiteral("categoryWarning")), nullptr);

    // With no unmatched name left, the refresh has to swap the warning for a box in the same row.
    unmatched.clear();
    model().refresh();
    ASSERT_NE(view.boxOf(QStringLiteral("Vocals")), nullptr);
    EXPECT_EQ(view.rowOf(QStringLiteral("Vocals"))->findChild<QWidget *>(QStringLiteral("categoryWarning")), nullptr);
}

} // namespace
