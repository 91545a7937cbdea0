/*
 * Tests the dialog that sets up a print before it runs, together with its sections for file, audio
 * format, time range and location, and the capture that puts a copy of the settings in the export
 * queue. The fixture replaces the dialog's outside calls with lambdas that count or note what was
 * asked, so no DAW is needed. A test sets the state first and then either opens the dialog on the
 * navigator or builds one section alone. Edits go straight into the shared export data, and the
 * checks read that data, the queue and the counters. Two further fixtures build the audio format
 * and the time range sections on the same base.
 */
#include "features/export/prints/print_preparation_dialog.h"

#include "core/models/audio_format_list.h"
#include "features/export/prints/audio_format_section.h"
#include "features/export/prints/capture_export_session.h"
#include "features/export/prints/file_settings_section.h"
#include "features/export/prints/location_settings_card.h"
#include "features/export/prints/print_setting_picker.h"
#include "features/export/prints/time_range_section.h"
#include "features/routing/destination_picker.h"
#include "core/models/deployment.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/widgets/custom_circular_button.h"
#include "shared/widgets/screen_tab_order.h"
#include "shared/widgets/snack_bar.h"
#include "core/utils/errors.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/daw_work.h"
#include "state/export_session_state_notifier.h"
#include "state/session_info_notifier.h"

#include "fakes/scripted_file_dialogs.h"
#include "prints_fixture.h"

#include "support/accessibility_audit.h"
#include "support/keyboard_walk.h"

#include <QScrollArea>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

using namespace velto;
using velto::test::PrintsFixture;
using velto::test::findAccessible;
using velto::test::inaccessibleControls;
using velto::test::pressAccessible;
using velto::test::doAccessibleAction;
using velto::test::setAccessibleText;

namespace {

class PreparationTest : public PrintsFixture {
protected:
    void SetUp() override
    {
        // Has to run before the rest, which uses the window and the state of the base fixture.
        PrintsFixture::SetUp();
        exportNavigator = new Navigator(&window);
        // This first page makes the depth 1, so a depth of 2 later means that the bounce page was
        // pushed.
        exportNavigator->push(new QLabel(QStringLiteral("ExportMain")), QStringLiteral("ExportMain"));
        seams.exportNavigator = [this] { return exportNavigator.data(); };
        seams.makeBouncePage = [this] {
            ++bouncePages;
            return new QLabel(QStringLiteral("bounce"));
        };
        // The coroutine reaches `this` through the closure, which has to live as long as the
        // coroutine runs. Stored in the seams member it does; a temporary lambda called on the
        // spot would not.
        seams.readExportOutputs = [this]() -> QCoro::Task<RouteOutputList> {
            ++reads;
            co_return RouteOutputList{RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"))};
        };
        seams.getLogicProjectPath = [this]() -> QCoro::Task<bool> {
            ++pathReads;
            // On failure the session path is left as it was, which gives the test of a refused
            // capture a stale path to guard against.
            if (!logicPathReadable)
                co_return false;
            state.sessionInfoProvider().setSessionPath(QStringLiteral("/Logic/Song.logicx"));
            co_return true;
        };
        seams.sessionDialogProToolsBatch = [this] { choosers << QStringLiteral("protools"); };
        seams.sessionDialogLogicPro = [this] { choosers << QStringLiteral("logic"); };
        // Reads `selection` at the time of the call, so a test can change it between two loads. An
        // empty value stands for a failed read.
        seams.readTimeSelection = [this]() -> QCoro::Task<std::optional<LogicTimeSelection>> { co_return selection; };
        state.sessionInfoProvider().setSessionName(QStringLiteral("Song"));
        state.sessionInfoProvider().setSessionPath(QStringLiteral("/S/Song/Song.ptx"));
        // 32 bits differ from the 24 a newly added format has, so a test can see whether the
        // session's value was taken.
        state.sessionInfoProvider().setSessionBitDepth(32);
        state.sessionInfoProvider().setSessionSampleRate(48000);
    }

    // A page under the dialog whose button has the keyboard, the window
    // shown and active.
    QPushButton *pageWithTheKeyboard()
    {
        auto *behind = new QPushButton(QStringLiteral("Behind"));
        navigator->push(behind, QStringLiteral("behind"));
        // Focus is asked for only once the window is active. Callers check hasFocus() themselves,
        // since this returns the button either way.
        if (test::showActive(&window))
            behind->setFocus();
        return behind;
    }
    PrintPreparationDialog *open()
    {
        // The task runs on by itself while the dialog is open; waiting for it here would block the
        // test before it could press a button.
        spawnGuarded(showPrintPreparationDialog(state, seams, navigator), QStringLiteral("test"));
        EXPECT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
        // Null when the top page is not this dialog, which is why callers assert on the result.
        // ASSERT_TRUE cannot be used in here, as it needs a function that returns nothing.
        return qobject_cast<PrintPreparationDialog *>(navigator->top().widget);
    }
    // Waits for the popup to leave the navigator and returns false when that does not happen in
    // time.
    bool closed() { return test::waitUntil([&] { return !navigator->top().popup; }); }
    const QList<VeltoSessionExport> &queue() { return state.exportSessionStateProvider().sessions(); }

    PrintSettingsSeams seams;
    // The window owns the navigator. A QPointer turns null when it is deleted, so the seam cannot
    // hand out a dangling pointer.
    QPointer<Navigator> exportNavigator;
    int bouncePages = 0;
    int reads = 0;
    int pathReads = 0;
    bool logicPathReadable = true;
    // The next-session choosers that were asked for, in order; an empty list means that none was
    // started.
    QStringList choosers;
    std::optional<LogicTimeSelection> selection;
};

TEST_F(PreparationTest, OpeningAddsOneFormatOnceAndTakesTheSessionValuesOnProTools)
{
    // Makes the preparation read the sources itself, so that `reads` goes to 1.
    state.routeOutputProvider().clearExportOutputs();
    const PreparationFlags flags = test::runTask(preparePrintSettings(state, seams));
    const AudioFormatModels &formats = state.exportAudioFormatsProvider()->formats;
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].bitDepth, 32);
    EXPECT_EQ(formats[0].sampleRate, 48000);
    EXPECT_EQ(data().bitDepth, 32);
    EXPECT_EQ(data().sampleRate, 48000);
    EXPECT_EQ(reads, 1);
    // The source that was read becomes the chosen one.
    ASSERT_TRUE(data().routeOutput.has_value());
    EXPECT_EQ(data().routeOutput->name, QStringLiteral("Mix Bus"));
    EXPECT_EQ(data().location, LocationModel(true, QString()));
    EXPECT_TRUE(flags.masterChangeable);

    // Preparing again has to leave one format, not two: each opening of the dialog goes through
    // this step.
    test::runTask(preparePrintSettings(state, seams));
    EXPECT_EQ(state.exportAudioFormatsProvider()->formats.size(), 1u);
    EXPECT_EQ(reads, 1) << "known sources are not read again";
}

TEST_F(PreparationTest, AMutePrintLocksBounceInMasterEvenWhenNotSelected)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    // Starts as false so that the value true below can only come from opening the dialog.
    data().includeMaster = false;
    data().addPrint(print("Muted", {0}));
    // With this flag off the print is a mute print. It is also deselected, to show that the lock
    // does not depend on the selection.
    data().print(0).isSetSoloExport = false;
    data().print(0).selected = false;
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(data().includeMaster);
    // The box is ticked and disabled together: the lock fixes the value at true and the reason
    // tells the user why.
    EXPECT_FALSE(dialog->fileSection()->masterBox()->isEnabled());
    EXPECT_TRUE(dialog->fileSection()->masterBox()->value());
    EXPECT_EQ(dialog->fileSection()->masterLockReason(), kMasterMuteReason);
}

TEST_F(PreparationTest, ANotExportableTrackOfASelectedPrintLocksWithItsOwnReason)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    data().includeMaster = false;
    data().addPrint(print("A", {2}));
    // Position 2 is the track the print was built with, so the selected print holds a track that
    // cannot be exported.
    data().print(0).tracks[2].exportable = false;
    data().print(0).selected = true;
    const PreparationFlags flags = test::runTask(preparePrintSettings(state, seams));
    EXPECT_FALSE(flags.masterChangeable);
    EXPECT_FALSE(flags.anyMute);
    // The section is built without the dialog, from the flags the preparation returned. With
    // anyMute false, the reason has to be the one about exportable tracks.
    PrintFileSettingsSection section(state, seams, [] {}, flags.masterChangeable, flags.anyMute);
    EXPECT_EQ(section.masterLockReason(), kMasterExportableReason);

    data().print(0).selected = false;
    // Put back to false so that the second preparation starts from the same value as the first,
    // and only the selection of the print differs.
    data().includeMaster = false;
    EXPECT_TRUE(test::runTask(preparePrintSettings(state, seams)).masterChangeable);
}

TEST_F(PreparationTest, CapturingTwiceKeepsOneNewerEntryThatLaterEditsDoNotReach)
{
    data().addPrint(print("A", {0}));
    data().baseFileName = QStringLiteral("first");
    data().timelineRecall = false;
    state.exportAudioFormatsProvider()->addAudioFormat();
    // Captures under the name "first". The second capture below is of the same session and takes
    // the place of this entry instead of adding one.
    test::runTask(captureExportSession(state, CaptureCaller::print, seams));
    data().baseFileName = QStringLiteral("second");
    test::runTask(captureExportSession(state, CaptureCaller::addToQueue, seams));
    ASSERT_EQ(queue().size(), 1);
    // A reference into the queue itself. It stays good because no capture follows; the edits below
    // touch the live data alone.
    const VeltoSessionExport &entry = queue().first();
    EXPECT_EQ(entry.exportData.baseFileName, QStringLiteral("second"));
    EXPECT_EQ(entry.daw, Daw::protools);
    EXPECT_EQ(entry.sessionPath, QStringLiteral("/S/Song/Song.ptx"));
    EXPECT_EQ(entry.routeOutputs.size(), 4);
    EXPECT_EQ(entry.exportData.multipleAudioFormats.size(), 1u);
    EXPECT_FALSE(entry.exportData.timelineRecall) << "the queued copy keeps the switch as chosen";

    // From here each part of the live settings is changed in turn: name, print, track, format and
    // outputs. A part the entry shared with them, rather than copied, would show the new value
    // below.
    data().baseFileName = QStringLiteral("live");
    data().print(0).name = QStringLiteral("renamed");
    data().print(0).tracks[0].selected = false;
    state.exportAudioFormatsProvider()->formats[0].bitDepth = 16;
    state.routeOutputProvider().clearExportOutputs();
    EXPECT_EQ(entry.exportData.baseFileName, QStringLiteral("second"));
    EXPECT_EQ(entry.exportData.prints()[0].name, QStringLiteral("A"));
    EXPECT_TRUE(entry.exportData.prints()[0].tracks[0].selected);
    // The format was added with 24 bits and the live one now says 16.
    EXPECT_EQ(entry.exportData.multipleAudioFormats[0].bitDepth, 24);
    EXPECT_EQ(entry.routeOutputs.size(), 4);
    // The path is read for Logic Pro captures; this session is a Pro Tools one.
    EXPECT_EQ(pathReads, 0);
}

TEST_F(PreparationTest, ALogicCaptureReadsTheProjectPathFirst)
{
    // Sets which DAW is running, as opposed to setCurrentDaw(), which sets the one the user chose.
    // With a single DAW running this decides the tag.
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    test::runTask(captureExportSession(state, CaptureCaller::print, seams));
    EXPECT_EQ(pathReads, 1);
    ASSERT_EQ(queue().size(), 1);
    EXPECT_EQ(queue().first().daw, Daw::logicpro);
    // The path the seam wrote, not the Pro Tools path from SetUp, so the read took place before
    // the entry was made.
    EXPECT_EQ(queue().first().sessionPath, QStringLiteral("/Logic/Song.logicx"));
}

// Every capture, the print-queue tile's too, tags the entry with the DAW the
// session is open in: with both running, the one the user chose.
TEST_F(PreparationTest, ACaptureIsTaggedWithTheDawOfTheSession)
{
    // One capture: what runs, what the user chose and who asks, with the DAW tag and the number of
    // path reads expected from it.
    struct Case {
        const char *name;
        RunningDaw running;
        Daw chosen;
        CaptureCaller caller;
        Daw tagged;
        int pathReads;
    };
    // In the second case the choice is Logic Pro but Pro Tools alone is running, so the tag is Pro
    // Tools: the choice counts when both run. The path is read in the two cases tagged Logic Pro.
    const std::vector<Case> cases = {
        {"print queue on Logic Pro", RunningDaw::logic, Daw::logicpro, CaptureCaller::printQueue, Daw::logicpro, 1},
        {"print queue on Pro Tools", RunningDaw::protools, Daw::logicpro, CaptureCaller::printQueue, Daw::protools, 0},
        {"both running, Pro Tools chosen", RunningDaw::all, Daw::protools, CaptureCaller::print, Daw::protools, 0},
        {"both running, Logic Pro chosen", RunningDaw::all, Daw::logicpro, CaptureCaller::addToQueue, Daw::logicpro,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty queue, the Pro Tools path and a zero count. A Logic Pro
        // case overwrites the path, which would otherwise carry over into the next one.
        state.exportSessionStateProvider().clearSessions();
        state.sessionInfoProvider().setSessionPath(QStringLiteral("/S/Song/Song.ptx"));
        pathReads = 0;
        state.utilityStatesProvider().setDaw(c.running);
        state.utilityStatesProvider().setCurrentDaw(c.chosen);
        test::runTask(captureExportSession(state, c.caller, seams));
        ASSERT_EQ(queue().size(), 1);
        EXPECT_EQ(queue().first().daw, c.tagged);
        EXPECT_EQ(pathReads, c.pathReads);
        EXPECT_EQ(queue().first().sessionPath,
                  c.tagged == Daw::logicpro ? QStringLiteral("/Logic/Song.logicx") : QStringLiteral("/S/Song/Song.ptx"));
    }
}

// A Logic Pro project whose path cannot be read is not queued under the
// path the holders had (another session's): the user reads why.
TEST_F(PreparationTest, ALogicCaptureWithoutAReadablePathIsRefusedWithAMessage)
{
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    logicPathReadable = false;
    // runTask passes on the exception of the coroutine, so a refused capture can be tested without
    // the dialog. The queue has to be empty after it.
    EXPECT_THROW(test::runTask(captureExportSession(state, CaptureCaller::print, seams)), VeltoError);
    EXPECT_TRUE(queue().isEmpty());

    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The same refusal through the button: the dialog's code has to catch the error and turn it
    // into a message on the navigator.
    dialog->button(QStringLiteral("Add to queue"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return SnackBar::current(navigator) != nullptr; }));
    EXPECT_TRUE(SnackBar::current(navigator)->text().contains(QStringLiteral("Logic Pro project")));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(choosers.isEmpty()) << "no next-session chooser after a refused capture";
}

TEST_F(PreparationTest, ThePrintQueueTileLogsTheRouteOutputsItCaptures)
{
    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    // The names carry the state in front, as in "Active. Mix Bus". The display name drops it and
    // the spaces after it, so "Inactive.  Stems" with two spaces reads "Stems".
    state.routeOutputProvider().setRouteOutputsExport(
        {RouteOutput(QStringLiteral("Active. Mix Bus"), QStringLiteral("bus")),
         RouteOutput(QStringLiteral("Inactive.  Stems"), QStringLiteral("bus"))});
    test::runTask(captureExportSession(state, CaptureCaller::printQueue, seams));
    // Pro Tools is running, so this caller too leaves the project path unread.
    EXPECT_EQ(pathReads, 0);
    ASSERT_EQ(queue().size(), 1);
    EXPECT_EQ(queue().first().daw, Daw::protools);
    EXPECT_EQ(queue().first().sessionPath, QStringLiteral("/S/Song/Song.ptx"));
    EXPECT_EQ(queue().first().routeOutputs.size(), 2);
    // The queued entry routes to the destinations as the export screen named them.
    EXPECT_EQ(queue().first().routeOutputs.value(0).getDisplayName(), QStringLiteral("Mix Bus"));
    EXPECT_EQ(queue().first().routeOutputs.value(1).getDisplayName(), QStringLiteral("Stems"));
}

TEST_F(PreparationTest, PrintClosesTheDialogAndShowsTheBouncePage)
{
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->button(QStringLiteral("Print"))->click();
    ASSERT_TRUE(closed());
    // Depth 2 is the first export page with the bounce page on top. The page can come after the
    // dialog has closed, hence the second wait.
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
    EXPECT_EQ(bouncePages, 1);
    EXPECT_EQ(queue().size(), 1);
    // A claim that was not released would block later DAW work, so it has to be gone once the page
    // is up.
    EXPECT_FALSE(state.dawWorkProvider().busy()) << "the capture let go of the DAW";
}

// By the keyboard alone: Tab goes round the dialog's controls, "Print"
// among them, and never reaches the page behind it; Return in a text field
// presses "Print", the dialog's primary button.
namespace {

// Whether `w` lies within the visible part of each scroll area around it
// (or fills it, when it is taller than what the area shows).
bool showsWhereItScrolls(QWidget *w)
{
    // Climbs through the parents up to the window, so with nested scroll areas the widget has to
    // be visible in each of them.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        // Skips areas the widget is not scrolled by: a scroll bar, for example, is a child of the
        // area but not part of its content.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(w))
            continue;
        const QRect viewport = area->viewport()->rect();
        // The widget's rectangle in the coordinates of the viewport. A field 30 high at y = -10 is
        // cut off at the top, so the viewport does not contain it and the result is false.
        const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        // The second test accepts a widget that covers the whole viewport, in width and in height,
        // since it could not be shown in full anyway.
        if (!viewport.contains(at) && !at.contains(viewport))
            return false;
    }
    return true;
}

} // namespace

TEST_F(PreparationTest, TabStaysInTheDialogAndReturnPrints)
{
    // Low enough that the dialog's sections scroll.
    window.resize(1100, 560);
    navigator->resize(window.size());
    // Taken before the dialog opens, so the dialog has a previous focus to give back when it
    // closes.
    QPushButton *behind = pageWithTheKeyboard();
    ASSERT_TRUE(behind->hasFocus());
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    bool reachedPrint = false;
    // Round it forwards, then backwards.
    for (int i = 0; i < 60; ++i) {
        // Steps 0 to 39 go forwards and steps 40 to 59 go backwards, so the walk tests both
        // directions. Each stop has to be inside the dialog and scrolled into view.
        QWidget *focus = test::tab(i >= 40);
        ASSERT_NE(focus, nullptr) << i;
        ASSERT_TRUE(dialog->isAncestorOf(focus)) << i << " " << focus->metaObject()->className();
        EXPECT_TRUE(showsWhereItScrolls(focus)) << i << " " << focus->metaObject()->className();
        reachedPrint = reachedPrint || focus == dialog->button(QStringLiteral("Print"));
    }
    EXPECT_TRUE(reachedPrint);
    // Goes on with Tab until a text field of the dialog has the focus, because Return has to be
    // pressed from inside one.
    auto *field = qobject_cast<QLineEdit *>(
        test::tabUntil([&](QWidget *w) { return qobject_cast<QLineEdit *>(w) && dialog->isAncestorOf(w); }));
    ASSERT_NE(field, nullptr);
    test::typeKey(Qt::Key_Return);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
    EXPECT_EQ(bouncePages, 1);
    EXPECT_TRUE(behind->hasFocus()) << "the keyboard goes back where it was";
}

// The dialog opens with the keyboard in its first field, not on the area
// that scrolls its sections.
TEST_F(PreparationTest, TheKeyboardStartsInTheFirstField)
{
    QPushButton *behind = pageWithTheKeyboard();
    ASSERT_TRUE(behind->hasFocus());
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The expected field comes from the same screen order that Tab follows, so the test does not
    // name a widget and still holds when the fields change.
    const QList<QWidget *> fields = screenTabOrder(dialog->fileSection());
    ASSERT_FALSE(fields.isEmpty());
    // The focus may arrive after the dialog is on top, so this waits for it and prints the class
    // of the widget that has it on failure.
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == fields.first(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

TEST_F(PreparationTest, PrintWhileOtherDawWorkRunsIsRefusedWithItsName)
{
    // Kept in a named local so that the DAW counts as busy while the dialog is used.
    const DawWork::Claim importing = state.dawWorkProvider().claim(DawWork::importRunName());
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->button(QStringLiteral("Print"))->click();
    // This message appears on the dialog itself, where the refused print was asked for. The bounce
    // counter and the queue show that the refusal came before the capture.
    ASSERT_TRUE(test::waitUntil([&] { return SnackBar::current(dialog) != nullptr; }));
    EXPECT_TRUE(SnackBar::current(dialog)->text().startsWith("Importing is running"));
    EXPECT_EQ(bouncePages, 0);
    EXPECT_TRUE(queue().isEmpty()) << "nothing was captured";
}

TEST_F(PreparationTest, AddToQueueStartsTheNextSessionChooserOfTheDaw)
{
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->button(QStringLiteral("Add to queue"))->click();
    ASSERT_TRUE(closed());
    // The list holds one entry, so the chooser was started once and the Logic Pro one was not.
    EXPECT_EQ(choosers, QStringList{QStringLiteral("protools")});
    EXPECT_EQ(queue().size(), 1);
    // Adding to the queue closes the dialog without starting the print.
    EXPECT_EQ(bouncePages, 0);
}

TEST_F(PreparationTest, CancelKeepsTheEditsAndTheFileFieldsFollowTheDaw)
{
    PrintPreparationDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The fields for Pro Tools. The master box and the time range section are absent there, so
    // both getters return null and callers have to check.
    EXPECT_EQ(dialog->fileSection()->fieldLabels(),
              (QStringList{QStringLiteral("File name"), QStringLiteral("Method"), QStringLiteral("Mix source"),
                           QStringLiteral("Timeline recall")}));
    EXPECT_EQ(dialog->fileSection()->methodPicker()->itemLabels().first(), QStringLiteral("Online"));
    EXPECT_EQ(dialog->fileSection()->masterBox(), nullptr);
    EXPECT_EQ(dialog->timeRangeSection(), nullptr);
    // The edit is written to the export data as it is made. Cancel closes the dialog and does not
    // take it back.
    dialog->fileSection()->nameField()->setText(QStringLiteral("Album"));
    dialog->fileSection()->timelineRecallPicker()->choose(QStringLiteral("Disabled"));
    dialog->button(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(data().baseFileName, QStringLiteral("Album"));
    EXPECT_FALSE(data().timelineRecall);

    // The earlier pointer belongs to the closed dialog, so the variable is set again before any
    // use.
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileSection()->nameField()->text(), QStringLiteral("Album"));
    // Clearing the field stores an empty name rather than keeping "Album".
    dialog->fileSection()->nameField()->clear();
    EXPECT_EQ(data().baseFileName, QString());
}

TEST_F(PreparationTest, TheMixSourceMenuOpensBeforeTheSourcesAreReadAndTakesThemAsTheyCome)
{
    state.routeOutputProvider().clearExportOutputs();
    state.routeOutputProvider().setRoutingActive(false);
    // Without a chosen source the button shows its prompt, "Select output".
    data().routeOutput.reset();
    // The read waits until the test opens the gate.
    bool gateOpen = false;
    int gatedReads = 0;
    seams.readExportOutputs = [&]() -> QCoro::Task<RouteOutputList> {
        ++gatedReads;
        // Looks at the gate every 5 ms and gives control back in between, so the event loop can
        // open the menu while the read is pending.
        while (!gateOpen)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return RouteOutputList{RouteOutput(QStringLiteral("Active. Mix Bus"), QStringLiteral("bus")),
                                  RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out"))};
    };
    PrintFileSettingsSection section(state, seams, [] {}, true, false);
    DestinationPicker *picker = section.mixSourceButton();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->label(), QStringLiteral("Select output"));
    // Has to return with the menu open, before the read is done; the next lines use its body at
    // once.
    picker->openMenu();
    DestinationMenuBody *body = picker->menuBody();
    ASSERT_NE(body, nullptr) << "the menu is open while the sources are still being read";
    EXPECT_EQ(gatedReads, 1);
    EXPECT_TRUE(body->entries().isEmpty());
    // While nothing is known, the open menu shows the text for an empty list.
    EXPECT_EQ(body->emptyText(), QStringLiteral("No outputs found"));
    gateOpen = true;
    ASSERT_TRUE(test::waitUntil([&] { return body->entries().size() == 2; }));
    // The search skips the space between words: "mixb" finds "Mix Bus", and "Out 1-2" drops out.
    body->setQuery(QStringLiteral("mixb"));
    ASSERT_EQ(body->entries().size(), 1);
    body->choose(0);
    ASSERT_TRUE(data().routeOutput.has_value());
    // The full name is stored, with its "Active. " in front, while the label on the button leaves
    // that out.
    EXPECT_EQ(data().routeOutput->name, QStringLiteral("Active. Mix Bus"));
    EXPECT_EQ(picker->label(), QStringLiteral("Mix Bus"));
}

TEST_F(PreparationTest, OnLogicBounceInMasterDecidesTheMethodField)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    data().includeMaster = false;
    PrintFileSettingsSection section(state, seams, [] {}, true, false);
    EXPECT_EQ(section.fieldLabels(), QStringList{QStringLiteral("File name")});
    // Sends the signal of the box by hand. The section's rebuild callback is empty in this test,
    // so refresh() has to be called before the labels are read again.
    emit section.masterBox()->toggled(true);
    EXPECT_TRUE(data().includeMaster);
    section.refresh();
    EXPECT_EQ(section.fieldLabels(), (QStringList{QStringLiteral("File name"), QStringLiteral("Method")}));
    // Logic Pro lists "Realtime" first, where the Pro Tools test above finds "Online".
    EXPECT_EQ(section.methodPicker()->itemLabels().first(), QStringLiteral("Realtime"));
    EXPECT_TRUE(section.masterLockReason().isEmpty());
}

TEST_F(PreparationTest, RefreshingTheMixSourceKeepsAChosenOne)
{
    // This bus is not among the outputs the seam returns. The refresh has to keep it all the same,
    // because the user chose it.
    data().routeOutput = RouteOutput(QStringLiteral("Old Bus"), QStringLiteral("bus"));
    int rebuilds = 0;
    PrintFileSettingsSection section(state, seams, [&] { ++rebuilds; }, true, false);
    test::runTask(section.refreshMixSource());
    EXPECT_EQ(data().routeOutput->name, QStringLiteral("Old Bus"));
    // The known outputs are replaced by the single one just read, even though the choice stays.
    EXPECT_EQ(state.routeOutputProvider().exportOutputs().size(), 1);
    EXPECT_EQ(rebuilds, 1);
    // With no choice to keep, the refresh takes the output it has read.
    data().routeOutput.reset();
    test::runTask(section.refreshMixSource());
    EXPECT_EQ(data().routeOutput->name, QStringLiteral("Mix Bus"));
}

// Builds the audio format section at first use, so a test can add its formats beforehand. The
// format list and the selected index live in the state, not in the section.
class AudioFormatTest : public PreparationTest {
protected:
    PrintAudioFormatSection &section()
    {
        // Inside the window's navigator, as in the print settings dialog (it
        // goes before the navigator does).
        if (!m_section)
            m_section =
                std::make_unique<PrintAudioFormatSection>(state, [this] { m_section->refresh(); }, navigator);
        return *m_section;
    }
    AudioFormatList &formats() { return state.exportAudioFormatsProvider().value(); }
    int selected() { return state.selectedAudioFormatIndexProvider().value(); }
    // A member of the derived fixture, so it is destroyed before the members of the base, among
    // them the state and the navigator it uses.
    std::unique_ptr<PrintAudioFormatSection> m_section;
};

TEST_F(AudioFormatTest, TabsStopAtSixAndTheFirstCannotBeDeleted)
{
    // One format and seven attempts to add would make eight; the list stops at six and the add
    // button goes.
    formats().addAudioFormat();
    for (int i = 0; i < 7; ++i)
        section().addFormat();
    EXPECT_EQ(formats().formats.size(), 6u);
    EXPECT_FALSE(section().addButtonShown());
    EXPECT_FALSE(section().tabs().first()->options().removable);
    EXPECT_TRUE(section().tabs().last()->options().removable);
    // Index 5 is the sixth tab. Five formats are left, the button is back, and the next call, for
    // index 0, changes nothing.
    section().removeFormat(5);
    EXPECT_TRUE(section().addButtonShown());
    section().removeFormat(0);
    EXPECT_EQ(formats().formats.size(), 5u) << "the first tab stays";
}

TEST_F(AudioFormatTest, DeletingATabMovesTheSelection)
{
    // Each row deletes from three formats. With 2 selected, deleting 2 falls back to 1; deleting 1
    // also gives 1, as the selected format moves down one place. Deleting 2 while 0 or 1 is
    // selected leaves the index alone.
    const struct {
        int selectedBefore;
        int deleted;
        int selectedAfter;
    } cases[] = {{2, 2, 1}, {2, 1, 1}, {0, 2, 0}, {1, 2, 1}};
    for (const auto &c : cases) {
        // Built again for each case, since the case before has removed one format.
        formats().formats.clear();
        for (int i = 0; i < 3; ++i)
            formats().addAudioFormat();
        formats().formats[2].bitDepth = 32;
        state.selectedAudioFormatIndexProvider().set(c.selectedBefore);
        section().removeFormat(c.deleted);
        EXPECT_EQ(selected(), c.selectedAfter) << c.selectedBefore << " " << c.deleted;
    }
}

TEST_F(AudioFormatTest, DeletingAsksFirst)
{
    formats().addAudioFormat();
    formats().addAudioFormat();
    // The task opens the question and then waits for the answer, so it is kept in a variable while
    // the test presses a button.
    auto asked = section().deleteFormat(1);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    auto *confirm = qobject_cast<AlertDialog *>(navigator->top().widget);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleLabel()->text(), QStringLiteral("Do you want to delete this audio format?"));
    confirm->button(QStringLiteral("Dismiss"))->click();
    // Waits for the end of the task before counting. A task can be moved but not copied, hence the
    // move.
    test::runTask(std::move(asked));
    EXPECT_EQ(formats().formats.size(), 2u);
}

TEST_F(AudioFormatTest, TheSelectedTabIsClampedOnEveryBuild)
{
    formats().addAudioFormat();
    formats().addAudioFormat();
    // Two formats have the indexes 0 and 1, so 5 is out of range and building the section brings
    // it to 1, the last one.
    state.selectedAudioFormatIndexProvider().set(5);
    section();
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(section().tabs()[1]->options().active);
    // A recall may leave fewer formats behind.
    formats().formats.resize(1);
    // The function returns the clamped index and also writes it back, as the next line checks: 1
    // becomes 0 when one format is left.
    EXPECT_EQ(clampedAudioFormatIndex(state), 0);
    EXPECT_EQ(selected(), 0);
    // A negative index goes to 0, the other end of the range.
    state.selectedAudioFormatIndexProvider().set(-3);
    EXPECT_EQ(clampedAudioFormatIndex(state), 0);
}

TEST_F(AudioFormatTest, PickersFollowTheTypeAndTheDaw)
{
    formats().addAudioFormat();
    formats().addAudioFormat();
    EXPECT_EQ(section().pickerLabels(),
              (QStringList{QStringLiteral("Type"), QStringLiteral("Bit depth"), QStringLiteral("Sample rate")}));
    ASSERT_NE(section().suffixToggle(), nullptr);
    // MP3 has a quality in place of a bit depth, so the second picker changes.
    section().picker(QStringLiteral("Type"))->choose(QStringLiteral("MP3"));
    EXPECT_EQ(formats().formats[0].audioFormat, AudioFormat::mp3);
    EXPECT_EQ(section().pickerLabels(),
              (QStringList{QStringLiteral("Type"), QStringLiteral("MP3 quality"), QStringLiteral("Sample rate")}));
    // The stored bit depth survives the change of type although its picker is gone.
    EXPECT_EQ(formats().formats[0].bitDepth, 24);
    // The suffix toggle is there on the first tab and absent on the second. The second tab stays
    // selected for the rest of the test.
    section().selectTab(1);
    EXPECT_EQ(section().suffixToggle(), nullptr);

    // The state is changed from outside the section, so it has to be refreshed before its labels
    // are read.
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    data().includeMaster = false;
    section().refresh();
    EXPECT_EQ(section().pickerLabels(),
              (QStringList{QStringLiteral("Type"), QStringLiteral("Bit depth"), QStringLiteral("Normalize")}));
    EXPECT_EQ(section().checkRowLabels(),
              (QStringList{QStringLiteral("Include Audio Tail"), QStringLiteral("Include Automations"),
                           QStringLiteral("Add to Project"), QStringLiteral("Bypass Effects")}));
    // With the bounce in master and the online method, the automation and bypass rows go, the
    // second cycle pass comes in, and the sample rate can be picked again.
    data().includeMaster = true;
    data().method = Method::online;
    section().refresh();
    EXPECT_EQ(section().checkRowLabels(),
              (QStringList{QStringLiteral("Include Audio Tail"), QStringLiteral("Add to Project"),
                           QStringLiteral("2nd Cycle Pass")}));
    EXPECT_TRUE(section().pickerLabels().contains(QStringLiteral("Sample rate")));
    // Lands in format 1, the selected tab, and not in the first format.
    section().tapCheckRow(QStringLiteral("2nd Cycle Pass"));
    EXPECT_TRUE(formats().formats[1].bounceSecondCyclePass);
}

TEST_F(AudioFormatTest, TheSampleRateShowsItsWholeKilohertzOr48)
{
    const struct {
        int stored;
        int shown;
    } cases[] = {{44100, 44100}, {44000, 44100}, {48000, 48000}, {96000, 96000}, {32000, 48000}, {192500, 192000}};
    for (const auto &c : cases)
        EXPECT_EQ(shownSampleRate(c.stored), c.shown) << c.stored;
    formats().addAudioFormat();
    formats().formats[0].sampleRate = 32000;
    EXPECT_EQ(section().picker(QStringLiteral("Sample rate"))->shownLabel(), QStringLiteral("48 kHz"));
    // The fallback is for display: showing 48 kHz does not rewrite the stored 32000.
    EXPECT_EQ(formats().formats[0].sampleRate, 32000);
}

// The items of a drop-down offer assistive technology only "Toggle"; it
// chooses. The pointer passing over the open list chooses nothing.
TEST_F(AudioFormatTest, AnItemToggledThroughTheAccessibilityTreeIsChosen)
{
    formats().addAudioFormat();
    ASSERT_EQ(formats().formats[0].bitDepth, 24);
    // Good until the section rebuilds its pickers; after a choice the box has to be fetched again.
    QComboBox *box = section().picker(QStringLiteral("Bit depth"))->box();
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(combo);
    ASSERT_GE(combo->childCount(), 1);
    // The open list is the first child of the drop-down in the accessibility tree, and its items
    // are reached as table cells.
    QAccessibleInterface *list = combo->child(0);
    ASSERT_TRUE(list && list->tableInterface());

    // The pointer (or the keys) over the list move its current row with the
    // selection: nothing is chosen until a click or Return.
    box->view()->selectionModel()->setCurrentIndex(box->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Gives a wrongly queued choice the chance to run before the value is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(formats().formats[0].bitDepth, 24);

    // Row 2 of the bit depths is "32 Bit"; the current value is 24, so choosing it makes a visible
    // change.
    QAccessibleInterface *item = list->tableInterface()->cellAt(2, 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("32 Bit"));
    ASSERT_TRUE(doAccessibleAction(item, QAccessibleActionInterface::toggleAction()));
    // The choice may arrive after the action has returned, so the test waits for the stored value.
    ASSERT_TRUE(test::waitUntil([&] { return formats().formats[0].bitDepth == 32; }));
    EXPECT_EQ(section().picker(QStringLiteral("Bit depth"))->shownLabel(), QStringLiteral("32 Bit"));

    // The sample rate's list, built again after the choice, chooses the same way.
    box = section().picker(QStringLiteral("Sample rate"))->box();
    list = QAccessible::queryAccessibleInterface(box)->child(0);
    ASSERT_TRUE(list && list->tableInterface());
    const int rates = box->count();
    ASSERT_GE(rates, 2);
    // Takes a row other than the current one, so the toggle has something to change whatever rate
    // is selected.
    const int other = box->currentIndex() == 0 ? 1 : 0;
    const QString label = box->itemText(other);
    const int rateBefore = formats().formats[0].sampleRate;
    ASSERT_TRUE(doAccessibleAction(list->tableInterface()->cellAt(other, 0), QAccessibleActionInterface::toggleAction()));
    ASSERT_TRUE(test::waitUntil(
        [&] { return section().picker(QStringLiteral("Sample rate"))->shownLabel() == label; }));
    EXPECT_NE(formats().formats[0].sampleRate, rateBefore);
}

class TimeRangeTest : public PreparationTest {
protected:
    // Builds the section for Logic Pro and returns it once its first load is over. Set `selection`
    // before calling this, as that load reads it.
    std::unique_ptr<PrintTimeRangeSection> make()
    {
        state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
        auto s = std::make_unique<PrintTimeRangeSection>(state, seams, [] {});
        EXPECT_TRUE(test::waitUntil([&] { return !s->loading(); }));
        return s;
    }
    // The first two positions are the start and end of the cycle, bars 5 and 9, and the last two
    // the extent of the project, bars 1 and 120. They differ so that a test can tell which pair
    // was used.
    static LogicTimeSelection cycle(bool on)
    {
        return {on, QStringLiteral("5.1.1.1"), QStringLiteral("9.1.1.1"), QStringLiteral("1.1.1.1"),
                QStringLiteral("120.1.1.1")};
    }
};

TEST_F(TimeRangeTest, ACycleTurnsTheRangeOnReadOnly)
{
    selection = cycle(true);
    auto section = make();
    EXPECT_TRUE(data().timeRangeOn);
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("5.1.1.1"));
    EXPECT_EQ(data().timeRangeEnd, QStringLiteral("9.1.1.1"));
    EXPECT_EQ(section->status(), QStringLiteral("From Logic cycle"));
    // With a cycle the range cannot be typed: there is no field, and the positions appear as plain
    // text.
    EXPECT_EQ(section->field(QStringLiteral("Start")), nullptr);
    EXPECT_TRUE(section->bodyTexts().contains(QStringLiteral("5.1.1.1")));
}

TEST_F(TimeRangeTest, WithoutACycleTheSwitchStartsOffAndTurningItOnTakesTheProjectExtent)
{
    selection = cycle(false);
    // A range from an earlier use. Loading without a cycle keeps it, and turning the switch on
    // replaces it with the project's extent.
    data().timeRangeStart = QStringLiteral("3.1.1.1");
    data().timeRangeEnd = QStringLiteral("4.1.1.1");
    auto section = make();
    EXPECT_FALSE(data().timeRangeOn);
    EXPECT_EQ(section->status(), QStringLiteral("Logic's range"));
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("3.1.1.1")) << "a typed range stays while off";
    section->toggle(true);
    EXPECT_EQ(section->status(), QStringLiteral("Set in Kestro"));
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("1.1.1.1"));
    EXPECT_EQ(data().timeRangeEnd, QStringLiteral("120.1.1.1"));
    ASSERT_NE(section->field(QStringLiteral("Start")), nullptr);

    section->typed(QStringLiteral("Start"), QStringLiteral(" 12.3.4 "));
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("12.3.4.1"));
    // The empty part between the dots makes the text invalid. The field is marked and the stored
    // end stays at its last good value.
    section->typed(QStringLiteral("End"), QStringLiteral("1..1"));
    EXPECT_EQ(data().timeRangeEnd, QStringLiteral("120.1.1.1"));
    EXPECT_EQ(section->invalidFields(), QSet<QString>{QStringLiteral("End")});
    section->toggle(false);
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("12.3.4.1")) << "turning it off keeps the range";

    test::runTask(section->load(false));
    EXPECT_FALSE(data().timeRangeOn) << "a reload keeps the switch";
    // Turned on again so that the next check sees the failed reload turn it off.
    section->toggle(true);
    // The seam now returns an empty value, as for a failed read; the section then also disables
    // its switch.
    selection.reset();
    test::runTask(section->load(false));
    EXPECT_FALSE(data().timeRangeOn) << "a failed reload turns it off";
    EXPECT_EQ(section->status(), QStringLiteral("Not available"));
    EXPECT_FALSE(section->switchEnabled());
}

// The switch acts on its state however it changed: its "Toggle" in the
// accessibility tree turns the range on as a click does; the fields store
// a range given through the tree.
TEST_F(TimeRangeTest, TheSwitchAndTheFieldsAnswerAssistiveTechnology)
{
    selection = cycle(false);
    auto section = make();
    auto *sw = section->findChild<QAbstractButton *>(QStringLiteral("timeRangeSwitch"));
    ASSERT_TRUE(sw);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(sw);
    // Uses the accessible action rather than click(), so the section has to react to the change of
    // the switch's state.
    ASSERT_TRUE(doAccessibleAction(face, QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_TRUE(data().timeRangeOn);
    EXPECT_EQ(section->status(), QStringLiteral("Set in Kestro"));
    ASSERT_NE(section->field(QStringLiteral("Start")), nullptr);

    ASSERT_TRUE(setAccessibleText(section->field(QStringLiteral("Start")), QStringLiteral("7.2")));
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("7.2.1.1"));
    EXPECT_EQ(section->field(QStringLiteral("Start"))->text(), QStringLiteral("7.2")) << "the field keeps what was given";

    // The same accessible object is used a second time, so the switch has to survive the rebuild
    // of the section's body.
    ASSERT_TRUE(doAccessibleAction(face, QAccessibleActionInterface::toggleAction()));
    EXPECT_FALSE(sw->isChecked());
    EXPECT_FALSE(data().timeRangeOn);
    EXPECT_EQ(section->status(), QStringLiteral("Logic's range"));
    EXPECT_EQ(data().timeRangeStart, QStringLiteral("7.2.1.1"));
}

TEST_F(PreparationTest, TheLocationCardShowsAndChoosesTheFolder)
{
    // Shared between the seams and the test, so the test can add answers and read back what was
    // asked.
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    seams.fileDialogs = dialogs;
    int rebuilds = 0;
    LocationSettingsCard card(state, seams, [&] { ++rebuilds; });
    EXPECT_EQ(card.pathBox()->text(), QStringLiteral("No output folder selected"));
    EXPECT_EQ(card.zaridoButton(), nullptr);

    // One answer for the first request. The second finds none left and counts as cancelled.
    dialogs->answers = {QStringLiteral("/S/Song/Bounced Files")};
    test::runTask(card.chooseFolder());
    ASSERT_EQ(dialogs->asks.size(), 1);
    EXPECT_EQ(dialogs->asks[0].kind, QStringLiteral("folder"));
    // The dialog starts in the folder of the session file: "/S/Song/Song.ptx" gives "/S/Song".
    EXPECT_EQ(dialogs->asks[0].suggestedName, QStringLiteral("/S/Song"));
    EXPECT_EQ(data().location, LocationModel(true, QStringLiteral("/S/Song/Bounced Files")));
    card.refresh();
    // The box shows the last part of the path, while the data holds the full one.
    EXPECT_EQ(card.pathBox()->text(), QStringLiteral("Bounced Files"));

    test::runTask(card.chooseFolder()); // cancelled
    EXPECT_EQ(data().location, LocationModel(true, QStringLiteral("/S/Song/Bounced Files")));
    // The rebuild was asked for once, by the choice; the cancelled request asks for none.
    EXPECT_EQ(rebuilds, 1);

    // The value is copied, changed and set again, so the change goes through the provider. The
    // card shows the button after its refresh.
    Deployment deployment = state.deploymentProvider().value();
    deployment.zaridoActive = true;
    state.deploymentProvider().set(deployment);
    card.refresh();
    ASSERT_NE(card.zaridoButton(), nullptr);
    EXPECT_EQ(card.zaridoButton()->text(), QStringLiteral("Open library"));
}

TEST_F(PreparationTest, EveryControlOfThePrintSettingsHasAName)
{
    // The two DAWs show different fields, so the audit runs once for each.
    for (const Daw daw : {Daw::protools, Daw::logicpro}) {
        SCOPED_TRACE(int(daw));
        state.utilityStatesProvider().setCurrentDaw(daw);
        PrintPreparationDialog *dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Joined into one text so that a failure prints the controls without a name; an empty text
        // means there are none.
        EXPECT_EQ(inaccessibleControls(&window).join(u'\n').toStdString(), "");
        ASSERT_TRUE(findAccessible(&window, QAccessible::Button, "Print"));
        QAccessibleInterface *cancel = findAccessible(&window, QAccessible::Button, "Cancel");
        ASSERT_TRUE(cancel);
        // Cancel is pressed through the accessibility tree, and the dialog has to be gone before
        // the next round opens another on the same navigator.
        ASSERT_TRUE(pressAccessible(cancel));
        ASSERT_TRUE(closed());
    }
}

} // namespace
