/*
 * Drives the routing page as a user would, on a real navigator and state, with the page's outside
 * actions replaced by fakes that count their calls. The fixture adds three tracks and one
 * category, and each test opens the page and then feeds it destinations, clicks, picks or a
 * detected DAW. Tracks live in the shared state, and the page rebuilds its rows from there some
 * time after a change. For that reason the tests wait for a condition and fetch the picker again,
 * instead of holding on to a row.
 */
#include "features/routing/routing_page.h"

#include "core/utils/delay.h"
#include "features/routing/destination_picker.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "support/accessibility_audit.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::findAccessible;
using velto::test::inaccessibleControls;
using velto::test::pressAccessible;
using velto::test::runTask;
using velto::test::waitUntil;

namespace {

RouteOutput out(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("out")); }
RouteOutput bus(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("bus")); }

class RoutingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the program's pauses a thousand times shorter, so the page can look for
        // destinations many times in a short test. The pace outlives the fixture, so TearDown has
        // to set it back.
        setDelayPace(0.001);
        InstrumentNotifier &instruments = state.instrumentNotifierProvider();
        for (const char *name : {"Kick", "Snare", "Vox"}) {
            Instrument t(Instrument::Init{.color = 0xFF3366CC, .name = QString::fromUtf8(name)});
            // The type is the name in lower case, so "kick" finds the Kick category below, while
            // "snare" and "vox" find none and show the fallback.
            t.instrumentType = QString::fromUtf8(name).toLower();
            instruments.addInstrument(t);
        }
        // "Bus 3" is written without a description. It matches "Bus 3 Drums" by the bus rule, or a
        // plain "Bus 3" exactly.
        state.instrumentClassProvider().setCategories(
            {InstrumentClass(0xFF102E52, QStringLiteral("Kick"), {}, QStringLiteral("Kick"), QStringLiteral("Bus 3"))});
        navigator.resize(900, 700);
        // A page underneath, so that going back to the first page has somewhere to stop and leaves
        // a depth of 1.
        navigator.push(new QWidget, QStringLiteral("home"));
        // Shown for real, because the tests of visible marks and cut names depend on layout.
        navigator.show();
    }
    void TearDown() override { setDelayPace(1.0); }

    RoutingPage *openPage()
    {
        RoutingPageActions actions;
        // Keeps the argument of each call, since the ways of leaving the page differ in it: true
        // after adding to the queue, false when going back.
        actions.openImportSession = [this](bool ask) { opened.append(ask); };
        actions.clearSession = [this](QWidget *context) -> QCoro::Task<void> {
            ++cleared;
            // Goes back to the first page, so a test can see from the navigator's depth that
            // clearing took place.
            Navigator::of(context)->popUntil(Navigator::isFirst);
            co_return;
        };
        actions.captureImportSession = [this]() -> QCoro::Task<void> {
            // Counted before the possible throw, so a failed capture counts as well. This is why
            // the import test expects 2 after one failure and one success.
            ++captures;
            if (!captureError.isEmpty())
                throw VeltoError(captureError);
            co_return;
        };
        actions.importQueuePage = [] {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("MultiImport"));
            return page;
        };
        actions.sessionDialogAll = [this](QWidget *) -> QCoro::Task<void> {
            ++anyDawChoosers;
            co_return;
        };
        // Only counts and adds no destination, so the list is still empty when the next picker is
        // opened.
        actions.readOutputs = [this]() -> QCoro::Task<void> {
            ++outputReads;
            co_return;
        };
        actions.accessToken = [] { return std::optional<QString>(); };
        auto *page = new RoutingPage(state, actions, nullptr, nullptr);
        navigator.push(page, QStringLiteral("RoutingPage"));
        return page;
    }
    // Refers to the live list. To change a track, a test copies it, edits the copy and hands it to
    // updateInstrument.
    const InstrumentList &tracks() { return state.instrumentNotifierProvider().tracks(); }
    // Asks by key, not by index, and gives the answers in row order so that a whole selection can
    // be compared at once.
    QList<bool> selection()
    {
        QList<bool> s;
        for (const Instrument &t : tracks())
            s.append(state.instrumentNotifierProvider().isSelected(t.key()));
        return s;
    }

    // Declared before the navigator and so destroyed after it, as the pages inside the navigator
    // refer to this state.
    StateContainer state;
    Navigator navigator;
    QList<bool> opened;
    int cleared = 0;
    int captures = 0;
    int anyDawChoosers = 0;
    int outputReads = 0;
    QString captureError;
};

TEST_F(RoutingPageTest, DestinationsArriveLaterAndTracksAreRoutedByTheirCategory)
{
    RoutingPage *page = openPage();
    // Time for the page to look for destinations several times over (the
    // pauses are the program's own, at the test's pace).
    runTask(delay(10'000));
    EXPECT_FALSE(tracks().at(0).outputRoute) << "nothing is routed before destinations are known";
    EXPECT_EQ(page->picker(0)->label(), QStringLiteral("Select output"));

    // "Bus 30" comes ahead of "Bus 3 Drums" to show that Kick's route "Bus 3" is not taken as a
    // mere prefix.
    state.routeOutputProvider().addAllRouteOutputs({out("Out 1-2"), bus("Bus 30"), bus("Bus 3 Drums")});
    ASSERT_TRUE(waitUntil([&] { return tracks().at(0).outputRoute.has_value(); }));
    EXPECT_EQ(tracks().at(0).outputRoute->getDisplayName(), QStringLiteral("Bus 3 Drums"));
    // Snare has no category of its own, so it gets the first destination of the list.
    EXPECT_EQ(tracks().at(1).outputRoute->getDisplayName(), QStringLiteral("Out 1-2"));
    // The track is routed before its row shows it. The picker is fetched anew and checked for null
    // on each turn, because a rebuild replaces the rows.
    ASSERT_TRUE(waitUntil([&] { return page->picker(0) && page->picker(0)->label() == QStringLiteral("Bus 3 Drums"); }));
}

// A destination's name is shown whole while its row has room for it, and
// cut short with "…" only when the row has none left.
TEST_F(RoutingPageTest, ADestinationNameIsCutShortOnlyWhenTheRowHasNoRoomLeft)
{
    const QString longName = QStringLiteral("Bus 3 Drums and Percussion Room Mics, Overheads Left and Right");
    state.routeOutputProvider().addAllRouteOutputs({bus("Bus 30 FX"), RouteOutput(longName, QStringLiteral("bus"))});
    navigator.resize(771, 823);
    RoutingPage *page = openPage();
    ASSERT_TRUE(waitUntil([&] { return page->picker(1) != nullptr; }));
    page->picker(1)->openMenu();
    ASSERT_NE(page->picker(1)->menuBody(), nullptr);
    // The word occurs in the long name only, and in another case, so the menu is left with one
    // entry and choosing index 0 is certain to take it.
    page->picker(1)->menuBody()->setQuery(QStringLiteral("percussion"));
    ASSERT_EQ(page->picker(1)->menuBody()->entries().size(), 1);
    page->picker(1)->menuBody()->choose(0);
    // label() is the full name. shownLabel(), used below, is what fits on the button, and follows
    // once the row has been laid out.
    ASSERT_TRUE(waitUntil([&] { return page->picker(1) && page->picker(1)->label() == longName; }));

    ASSERT_TRUE(waitUntil([&] { return page->picker(1)->shownLabel() == longName; }))
        << page->picker(1)->shownLabel().toStdString() << " at " << page->picker(1)->width();
    EXPECT_GT(page->picker(1)->width(), 200) << "the button took the room its name needs";
    EXPECT_EQ(page->picker(0)->shownLabel(), page->picker(0)->label());

    // Narrower than the page's buttons need: the row has no room left.
    navigator.resize(300, 823);
    // 0x2026 is the character "…", which ends a name that was cut.
    ASSERT_TRUE(waitUntil([&] { return page->picker(1)->shownLabel().endsWith(QChar(0x2026)); }))
        << page->picker(1)->shownLabel().toStdString() << " at " << page->picker(1)->width();
    // The button does not shrink below 200 even in a window of 300. Past that point it is the text
    // that gives way.
    EXPECT_GE(page->picker(1)->width(), 200);
    EXPECT_EQ(page->picker(1)->label(), longName) << "the name itself is whole";
}

// A destination kept from another session that this session does not have
// is marked on its row, visibly and for assistive technology, until the row
// gets one the session has.
TEST_F(RoutingPageTest, ADestinationTheSessionDoesNotHaveIsMarkedBeforeImport)
{
    // Only the destination is set, not the flag for a pick, so this row also shows that a kept
    // destination is not replaced by the fallback.
    Instrument kick = tracks().at(0);
    kick.outputRoute = bus("Bus 3 Drums");
    state.instrumentNotifierProvider().updateInstrument(kick);
    state.routeOutputProvider().addAllRouteOutputs({out("Out 1-2")});
    RoutingPage *page = openPage();
    // Snare having its destination proves that automatic routing has run. Without this wait,
    // Kick's old destination could still be there simply because nothing had happened yet.
    ASSERT_TRUE(waitUntil([&] { return tracks().at(1).outputRoute.has_value() && page->picker(1) &&
                                       page->picker(1)->label() == QStringLiteral("Out 1-2"); }));

    // The marks of the rows on the page (rows replaced by a rebuild are
    // deleted later, when the event loop gets to it).
    const auto marks = [&] {
        QList<QLabel *> found;
        for (QWidget *row : page->rows())
            found << row->findChildren<QLabel *>(QStringLiteral("missingDestination"));
        return found;
    };
    // A row made by a late rebuild shows on the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return marks().size() == 1 && marks().first()->isVisible(); }))
        << marks().size() << " marks";
    QLabel *mark = marks().first();
    // The mark must sit in the same row as Kick's picker, not merely somewhere on the page.
    EXPECT_TRUE(mark->parentWidget()->isAncestorOf(page->picker(0)));
    EXPECT_EQ(page->picker(0)->label(), QStringLiteral("Bus 3 Drums"));
    QAccessibleInterface *markAccess = QAccessible::queryAccessibleInterface(mark);
    ASSERT_NE(markAccess, nullptr);
    EXPECT_EQ(markAccess->text(QAccessible::Name), QStringLiteral("Not in this session"));
    EXPECT_EQ(markAccess->text(QAccessible::Description), missingDestinationText(QStringLiteral("Bus 3 Drums")));
    // The button repeats the text in its own description, so someone who moves straight to the
    // picker hears it without finding the mark.
    EXPECT_TRUE(page->picker(0)->accessibleDescription().contains(missingDestinationText(QStringLiteral("Bus 3 Drums"))));
    EXPECT_FALSE(page->picker(1)->accessibleDescription().contains(QStringLiteral("not an output")));

    // Another destination of the session: the mark goes.
    page->pickDestination(0, out("Out 1-2"));
    // Waits for the rebuilt row, since the old one still carries the mark until then.
    ASSERT_TRUE(waitUntil([&] { return page->picker(0) && page->picker(0)->label() == QStringLiteral("Out 1-2"); }));
    EXPECT_TRUE(marks().isEmpty());
}

TEST_F(RoutingPageTest, RowsAreSelectedByClickShiftAndCommand)
{
    RoutingPage *page = openPage();
    // Shift extends from a row selected before, and here there is none yet.
    page->clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<bool>{false, false, false})) << "shift without a selection changes nothing";
    page->clickRow(0, Qt::NoModifier);
    EXPECT_EQ(selection(), (QList<bool>{true, false, false}));
    // Extends from row 0 to row 2 and takes in the row between them.
    page->clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<bool>{true, true, true}));
    // Toggles row 1 alone and leaves the others. Qt reports the Command key as ControlModifier on
    // macOS.
    page->clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(selection(), (QList<bool>{true, false, true}));
    // Rows 0 and 2 were selected and row 1 was not, so this click both clears and selects.
    page->clickRow(1, Qt::NoModifier);
    EXPECT_EQ(selection(), (QList<bool>{false, true, false})) << "a plain click leaves one row selected";
    page->clickRow(1, Qt::NoModifier);
    EXPECT_EQ(selection(), (QList<bool>{false, false, false})) << "a click on the only selected row deselects it";
}

TEST_F(RoutingPageTest, APickSetsEverySelectedRowAndMarksOnlyThePickedOne)
{
    RoutingPage *page = openPage();
    // Rows 0 and 2 are selected and the pick is made on row 1, outside the selection, so all three
    // rows must receive it.
    page->clickRow(0, Qt::NoModifier);
    page->clickRow(2, Qt::ControlModifier);
    page->pickDestination(1, bus("Verb"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tracks().at(i).outputRoute->getDisplayName(), QStringLiteral("Verb"));
    EXPECT_EQ(selection(), (QList<bool>{false, false, false}));
    // Row 0 got the destination through the selection, so it does not count as picked. The flag
    // goes to the row whose picker was used.
    EXPECT_FALSE(tracks().at(0).routeSet);
    EXPECT_TRUE(tracks().at(1).routeSet);

    // Clearing takes away the flag together with the destination, so the row no longer counts as
    // picked.
    page->clearRow(1);
    EXPECT_FALSE(tracks().at(1).outputRoute);
    EXPECT_FALSE(tracks().at(1).routeSet);

    // A picked destination survives automatic routing.
    page->pickDestination(0, bus("Verb"));
    // "Bus 3" is exactly the route of Kick's category, so "Verb" staying on row 0 shows that a
    // pick is stronger than a category match.
    state.routeOutputProvider().addAllRouteOutputs({out("Out 1-2"), bus("Bus 3")});
    runTask(RoutingPage::checkAndSetOutToInstrument(page));
    EXPECT_EQ(tracks().at(0).outputRoute->getDisplayName(), QStringLiteral("Verb"));
}

TEST_F(RoutingPageTest, APickerReadsDestinationsOnlyWhileRoutingIsOffAndNoneAreKnown)
{
    RoutingPage *page = openPage();
    // Routing is off and no destination is known, the one combination that starts a reading.
    runTask(page->openPicker());
    EXPECT_EQ(outputReads, 1);
    // Each of the next two steps breaks one condition only. First routing is on with nothing
    // known, then it is off with one destination known, and the count stays at 1 both times.
    state.routeOutputProvider().setRoutingActive(true);
    runTask(page->openPicker());
    EXPECT_EQ(outputReads, 1);
    state.routeOutputProvider().setRoutingActive(false);
    state.routeOutputProvider().addRouteOutput(out("Out 1-2"));
    runTask(page->openPicker());
    EXPECT_EQ(outputReads, 1);
}

TEST_F(RoutingPageTest, ImportGoesByTheDetectedDaw)
{
    RoutingPage *page = openPage();
    runTask(page->import());
    // No DAW has been set yet, which is a different state from RunningDaw::none: that one opens
    // the session chooser just below.
    EXPECT_EQ(captures + anyDawChoosers, 0) << "before the first detection nothing happens";

    state.utilityStatesProvider().setDaw(RunningDaw::none);
    runTask(page->import());
    EXPECT_EQ(anyDawChoosers, 1);
    EXPECT_EQ(captures, 0);

    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    // Makes the fake capture throw, so the import has to stop before it opens the queue page.
    captureError = QStringLiteral("no session is open");
    runTask(page->import());
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(navigator.top().name, QStringLiteral("RoutingPage")) << "a failed capture opens no queue page";
    EXPECT_EQ(page->lastSnack(), QStringLiteral("Failed to add session to queue: no session is open"));

    // The same page is used for the second try, so an earlier failure must not block a later
    // import.
    captureError.clear();
    runTask(page->import());
    EXPECT_EQ(navigator.top().name, QStringLiteral("MultiImport"));
    EXPECT_EQ(captures, 2);

    // With both DAWs running the session was chosen: Import goes on to the
    // queue page, and a second press opens no second one.
    navigator.pop();
    // The chooser count stays at 1 below, which shows that two running DAWs do not lead to the
    // chooser as none does.
    state.utilityStatesProvider().setDaw(RunningDaw::all);
    runTask(page->import());
    runTask(page->import());
    EXPECT_EQ(anyDawChoosers, 1);
    // Looks through the whole stack and not just the top, since a second queue page would hide the
    // first one. Each comparison adds 0 or 1.
    int queuePages = 0;
    for (const RouteInfo &route : navigator.routes())
        queuePages += route.name == QLatin1String("MultiImport");
    EXPECT_EQ(queuePages, 1);
}

TEST_F(RoutingPageTest, AddToQueueNeedsAProcessedTrackThenStartsOver)
{
    RoutingPage *page = openPage();
    EXPECT_FALSE(page->button(QStringLiteral("Add to queue"))->isEnabled());
    Instrument first = tracks().first();
    first.processed = true;
    state.instrumentNotifierProvider().updateInstrument(first);
    // The button follows the state a moment later, so its change is waited for. One processed
    // track out of three is enough.
    ASSERT_TRUE(waitUntil([&] { return page->button(QStringLiteral("Add to queue"))->isEnabled(); }));

    runTask(page->addToQueue());
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(cleared, 1);
    // The page is gone by now, and the import session is opened once, with true.
    EXPECT_EQ(opened, QList<bool>{true});
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(RoutingPageTest, AFailedAddToQueueKeepsThePageWithItsMessage)
{
    RoutingPage *page = openPage();
    captureError = QStringLiteral("disk full");
    // Called directly and not through the button, which is disabled while no track is processed.
    runTask(page->addToQueue());
    // The capture comes first, and its failure keeps the session from being cleared, so the user's
    // tracks and routes are still there for another try.
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(page->lastSnack(), QStringLiteral("Failed to add session to queue: disk full"));
    EXPECT_EQ(navigator.top().name, QStringLiteral("RoutingPage"));

    // Going back opens the import session with false and clears nothing, so the count of 1 below
    // comes from clear() alone.
    runTask(page->previous());
    EXPECT_EQ(opened, QList<bool>{false});
    runTask(page->clear());
    EXPECT_EQ(cleared, 1);
}

TEST_F(RoutingPageTest, EveryControlHasANameAndARowIsSelectedThroughItsAction)
{
    RoutingPage *page = openPage();
    state.routeOutputProvider().addAllRouteOutputs({out("Out 1-2"), bus("Bus 3 Drums")});
    // The rows are rebuilt once the destinations arrive. Waiting for that means the audit looks at
    // the final controls.
    ASSERT_TRUE(waitUntil([&] { return page->picker(0) && page->picker(0)->label() == QStringLiteral("Bus 3 Drums"); }));
    // The names are joined and compared with an empty text, so a failure prints which controls
    // lack a name.
    EXPECT_EQ(inaccessibleControls(&navigator).join(u'\n').toStdString(), "");

    QAccessibleInterface *snare = findAccessible(&navigator, QAccessible::ListItem, "Snare");
    ASSERT_TRUE(snare);
    EXPECT_FALSE(snare->state().checked);
    // Goes through the accessibility action and not through clickRow, so it checks the path a
    // screen reader uses to reach the same selection.
    ASSERT_TRUE(pressAccessible(snare));
    EXPECT_EQ(selection(), (QList<bool>{false, true, false}));
}

} // namespace
