/*
 * Runs whole bounce walks through the page and checks what they leave behind: the bounce calls,
 * the done and failed sessions, the card and footer texts, the snacks and the queue. The usual
 * path is to script prints, queue sessions, open the page, wait for the end, and call rebuildNow()
 * before reading widgets. Some tests step in during the walk, from script->onBounce, duringUpload
 * or their own openSession, to stop or resume at a known point. The run's state lives in a shared
 * BounceRun, so it goes on when its page is closed.
 */
#include "bounce_fixture.h"

#include "shared/widgets/velto_text_button.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

using namespace velto;
using namespace velto::test;

namespace {

// Lists the footer buttons that exist, in the order of the labels below and not of the layout, so
// expected lists must be written in that order.
QStringList buttonsOf(ExportedPrints *page)
{
    QStringList out;
    for (const char *label : {"Start new", "Back", "Resume printing", "Stop printing"}) {
        if (page->footerButton(QString::fromLatin1(label)))
            out << QString::fromLatin1(label);
    }
    return out;
}

using BouncePageTest = BounceFixture;

TEST_F(BouncePageTest, AFailedPrintFailsItsSessionAndTheWalkGoesOn)
{
    script->byName["A1"] = {BounceScript::Kind::write, {}, {file("A1")}};
    script->byName["A2"] = {BounceScript::Kind::fail, QStringLiteral("Disk full"), {}};
    script->byName["B1"] = {BounceScript::Kind::write, {}, {file("B1")}};
    queue("Alpha", {print("A1"), print("A2"), print("A3"), print("skipped", false)});
    queue("Beta", {print("B1")});
    bool sawStoppedBetween = false;
    // Reads the flag from inside Beta's bounce, because the state between two sessions can no
    // longer be seen once the walk has ended.
    script->onBounce = [&](const QString &name) {
        if (name == "B1")
            sawStoppedBetween = page->run().stopped() == false; // step 8 clears it before the next bounce
    };

    open();
    ASSERT_TRUE(waitFinished());

    // A3 is missing: the failure of A2 ends Alpha, and the next bounce is Beta's B1.
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:A1", "Pro Tools:A2", "Pro Tools:B1"}));
    EXPECT_EQ(page->run().failedSessions(), QSet<int>{0});
    EXPECT_EQ(page->run().doneSessions(), QSet<int>{1});
    EXPECT_TRUE(sawStoppedBetween);
    EXPECT_EQ(page->snacks(), QStringList{"Export failed for A2: Disk full"});
    EXPECT_TRUE(console.contains("Bouncing prints: 4"));
    EXPECT_EQ(opened.size(), 2) << "both sessions differ from the open one";
    // The widgets may still show an earlier moment of the run, so they are rebuilt before they are
    // read.
    page->rebuildNow();
    EXPECT_EQ(cardChips(), (QStringList{"Failed", "Completed"}));
    // Not every queued session was printed: the page does not say so, and
    // offers to try the failed one again.
    EXPECT_EQ(page->statusLabel()->text(), "Bounce stopped");
    EXPECT_EQ(buttonsOf(page), (QStringList{"Back", "Resume printing"}));
    EXPECT_EQ(page->run().sessionFailure(0), "Export failed for A2: Disk full");
    EXPECT_FALSE(state.dawWorkProvider().busy()) << "the DAW is free once the walk has ended";
    EXPECT_EQ(state.exportSessionStateProvider().sessions().size(), 2) << "nothing leaves the queue by itself";
    // The export data report holds every print, selected or not.
    ASSERT_FALSE(analytics->events.isEmpty());
    EXPECT_EQ(analytics->events.first().name, "export_data");
    // The four are Alpha's A1, A2, A3 and the unselected print; Beta's B1 is not among them.
    EXPECT_EQ(analytics->events.first().properties["prints"].size(), 4u);
    EXPECT_EQ(analytics->events.first().properties["current_daw"], "Pro Tools");
}

TEST_F(BouncePageTest, AThrownSessionErrorShowsItsSnackAndTheWalkGoesOn)
{
    queue("Alpha", {print("A1")});
    queue("Beta", {print("B1")});
    int calls = 0;
    BounceServices s = services();
    // The first open throws and the second reports the very session asked for, so the error
    // belongs to Alpha alone and Beta has to end as done.
    s.openSession = [&calls](BatchZivaro::QueuedSession entry) -> QCoro::Task<BatchZivaro::OpenedSession> {
        if (++calls == 1)
            throw VeltoError(QStringLiteral("Pro Tools did not open it"));
        co_return BatchZivaro::OpenedSession{entry.name, entry.path};
    };
    // Built by hand, since open() would pass the plain services() without the replaced callback.
    page = new ExportedPrints(state, screens.navigation, screens, printRunToShow(keptRun, state, viewModel, s),
                              *screens.backend, *screens.preferences, *screens.urlOpener);
    navigator.push(page);
    ASSERT_TRUE(waitFinished());
    // An error outside a print is reported under the session's name; a failing print is reported
    // as "Export failed for" with the print's name.
    EXPECT_EQ(page->snacks(), QStringList{"Session \"Alpha\" failed: Pro Tools did not open it"});
    EXPECT_TRUE(console.contains("Batch export session \"Alpha\" failed: Pro Tools did not open it"));
    EXPECT_EQ(page->run().failedSessions(), QSet<int>{0});
    EXPECT_EQ(page->run().doneSessions(), QSet<int>{1});
}

TEST_F(BouncePageTest, StopEndsThePrintUnderWayAndResumeFinishesTheSessionWithItsOwnData)
{
    // This print goes on until it is told to stop, so the stop is sure to meet a bounce under way
    // and not the gap between two prints.
    script->byName["P1"] = {BounceScript::Kind::untilStopped, {}, {}};
    queue("Alpha", {print("P1"), print("P2")}, QStringLiteral("queued"));
    queue("Beta", {print("B1")});
    // Differs from the queued base name, so the data handed to the resumed bounce shows which of
    // the two was used.
    state.exportProvider()->baseFileName = QStringLiteral("live");
    script->onBounce = [&](const QString &name) {
        // The stop comes from a timer and not from the hook itself, so the bounce has time to get
        // under way. With page as the context object, the timer cannot fire after the page is
        // gone.
        if (name == "P1")
            QTimer::singleShot(5, page, [this] { page->stopPrinting(); });
    };
    open();
    ASSERT_TRUE(waitFinished());

    EXPECT_EQ(script->calls, QStringList{"Pro Tools:P1"}) << "the walk ends at the stop";
    EXPECT_TRUE(page->run().stopped());
    // The index stays on P1 because that print was not finished; a resume has to begin with it and
    // not with P2.
    EXPECT_EQ(page->run().nextPrintIndex(), 0);
    EXPECT_FALSE(page->run().printStates()[0].done);
    page->rebuildNow();
    EXPECT_EQ(page->statusLabel()->text(), "Bounce stopped");
    EXPECT_EQ(buttonsOf(page), (QStringList{"Back", "Resume printing"}));
    // A stop is neither a completion nor a failure: Alpha stays the active card, and Beta, still
    // queued, has an empty chip.
    EXPECT_EQ(cardChips(), (QStringList{"Active", ""}));
    EXPECT_FALSE(state.dawWorkProvider().busy());

    // Resume walks on: the stopped session from its stopped print, with
    // its own data, then the sessions after it.
    script->onBounce = {};
    // Has to change before the resume, or P1 would again wait for a stop that does not come.
    script->byName["P1"] = {BounceScript::Kind::write, {}, {file("P1")}};
    page->resumePrinting();
    // Waits for allDone() because the stopped run already counted as finished, so finished() could
    // not tell the resumed walk's end from the earlier stop.
    ASSERT_TRUE(waitUntil([&] { return page->run().allDone() && !page->run().running(); }));
    // P1 appears twice, once cut short and once in full. B1 shows that the resume goes past its
    // own session to the rest of the queue.
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:P1", "Pro Tools:P1", "Pro Tools:P2", "Pro Tools:B1"}));
    // One entry per bounce, so index 1 is the resumed P1. The size is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(script->data.size(), 4);
    EXPECT_EQ(script->data[1].baseFileName, "queued") << "the stopped session's own data, not the live one";
    EXPECT_EQ(page->run().doneSessions(), (QSet<int>{0, 1}));
    page->rebuildNow();
    EXPECT_EQ(page->statusLabel()->text(), "Bounce completed");
    EXPECT_FALSE(state.dawWorkProvider().busy());
}

// "Resume printing" is offered, and taken, only once nothing runs: while
// the stopped print is still ending the footer keeps "Stop printing" and a
// resume starts no second loop.
TEST_F(BouncePageTest, ResumeIsRefusedWhileTheStoppedRunStillEnds)
{
    // The hook runs again when P1 is bounced after the accepted resume; without this flag it would
    // stop that bounce as well.
    bool stopOnce = true;
    script->byName["P1"] = {BounceScript::Kind::untilStopped, {}, {}};
    queue("Alpha", {print("P1"), print("P2")});
    // Starts as true so that the test fails if the timer callback never runs.
    bool resumedMidStop = true;
    QStringList footerMidStop;
    script->onBounce = [&](const QString &name) {
        if (name == "P1" && stopOnce) {
            stopOnce = false;
            QTimer::singleShot(5, page, [&] {
                page->stopPrinting();
                // Before the engine has taken the stop.
                page->rebuildNow();
                footerMidStop = buttonsOf(page);
                // If the early resume did start a second loop, P1 would now be written and appear
                // twice in calls, instead of waiting unnoticed.
                script->byName["P1"] = {BounceScript::Kind::write, {}, {file("P1")}};
                resumedMidStop = page->run().resumable();
                // Called although resumable() is false: the call itself has to be refused,
                // whatever the footer offers.
                page->resumePrinting();
            });
        }
    };
    open();
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(resumedMidStop);
    EXPECT_EQ(footerMidStop, (QStringList{"Back", "Stop printing"}));
    EXPECT_EQ(script->calls, QStringList{"Pro Tools:P1"});
    EXPECT_EQ(script->maxActive, 1);

    // The same call is taken now that the run has ended, which shows that the earlier refusal was
    // about timing and left the session resumable.
    page->resumePrinting();
    ASSERT_TRUE(waitUntil([&] { return page->run().allDone() && !page->run().running(); }));
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:P1", "Pro Tools:P1", "Pro Tools:P2"}));
    EXPECT_EQ(script->maxActive, 1);
    EXPECT_EQ(page->run().doneSessions(), QSet<int>{0});
}

// A stop pressed while a session is being prepared (opened, brought to the
// front) is kept: nothing of that session is bounced.
TEST_F(BouncePageTest, AStopDuringThePreparationIsHonoured)
{
    queue("Alpha", {print("A1")});
    BounceServices s = services();
    s.openSession = [this](BatchZivaro::QueuedSession entry) -> QCoro::Task<BatchZivaro::OpenedSession> {
        opened << entry.path;
        // The stop falls inside the open, and the open still reports success, so nothing but the
        // remembered stop can hold back A1.
        keptRun->stopPrinting();
        co_return BatchZivaro::OpenedSession{entry.name, entry.path};
    };
    // printRunToShow fills keptRun, which is how the callback above can reach the run by the time
    // a session is opened.
    page = new ExportedPrints(state, screens.navigation, screens, printRunToShow(keptRun, state, viewModel, s),
                              *screens.backend, *screens.preferences, *screens.urlOpener);
    navigator.push(page);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(script->calls.isEmpty());
    EXPECT_TRUE(page->run().stopped());
    // The stopped session is not counted as done, although its open succeeded and no print of it
    // failed.
    EXPECT_TRUE(page->run().doneSessions().isEmpty());
    EXPECT_FALSE(state.dawWorkProvider().busy());
}

TEST_F(BouncePageTest, BackRemovesOnlyCompletedSessionsOnceTheWalkHasFinished)
{
    // Only A1 is scripted; B1 and C1 have no entry and succeed by default.
    script->byName["A1"] = {BounceScript::Kind::fail, QStringLiteral("no"), {}};
    queue("Alpha", {print("A1")});
    queue("Beta", {print("B1")});
    queue("Gamma", {print("C1")});
    open();
    // Before the end nothing goes; the closed page leaves the run going.
    const std::shared_ptr<BounceRun> first = page->sharedRun();
    // Closing the page may delete it, so the waits below go through first, which shares ownership
    // of the run.
    page->back();
    EXPECT_EQ(state.exportSessionStateProvider().sessions().size(), 3);
    EXPECT_TRUE(state.dawWorkProvider().busy());
    ASSERT_TRUE(waitUntil([&] { return first->finished() && !first->running(); }));
    EXPECT_FALSE(state.dawWorkProvider().busy());
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:A1", "Pro Tools:B1", "Pro Tools:C1"}));

    // A fresh page walks again: only the failed session is tried again.
    page = pushExportedPrints(navigator, keptRun, state, screens.navigation, screens, viewModel, services(),
                              *screens.backend, *screens.preferences, *screens.urlOpener);
    ASSERT_TRUE(waitFinished());
    // Just A1 is added. Beta and Gamma are still in the queue, since the first back() came before
    // the end, but as completed sessions they are not bounced again.
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:A1", "Pro Tools:B1", "Pro Tools:C1", "Pro Tools:A1"}));
    // The walk has finished this time, so back() takes out Beta and Gamma. Alpha failed again and
    // stays for another try.
    page->back();
    QStringList left;
    for (const auto &s : state.exportSessionStateProvider().sessions())
        left << s.sessionName;
    EXPECT_EQ(left, QStringList{"Alpha"});
}

TEST_F(BouncePageTest, AnEmptyQueueEndsAtOnce)
{
    open();
    ASSERT_TRUE(waitFinished());
    page->rebuildNow();
    EXPECT_EQ(page->statusLabel()->text(), "Nothing to print");
    // With no session there is nothing to resume, so "Start new" stands alone, and the click below
    // must reach the startNew callback exactly once.
    EXPECT_EQ(buttonsOf(page), QStringList{"Start new"});
    EXPECT_FALSE(state.dawWorkProvider().busy());

    page->footerButton("Start new")->click();
    EXPECT_EQ(startNewCalls, 1);
}

TEST_F(BouncePageTest, UploadsHappenOnlyWithAProjectAndAToken)
{
    struct Case {
        QString project;
        QString token;
        bool uploads;
    };
    // The first two rows each lack one of the two conditions, the third has both.
    const QList<Case> cases = {{"", "tok", false}, {"p-1", "", false}, {"p-1", "tok", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project.toStdString() + "/" + c.token.toStdString());
        // The rounds share one fixture, so the queue, the recorded uploads and the console of the
        // round before have to go first.
        state.exportSessionStateProvider().clearSessions();
        uploads.clear();
        console.clear();
        // One print writes two files, and both must be uploaded, in the order in which they are
        // listed here.
        script->byName["Mix"] = {BounceScript::Kind::write, {}, {file("Mix"), file("Mix_mp3")}};
        queue("Alpha", {print("Mix")});
        // The project is chosen on the live export state and not in the queued session. Having
        // none is set up by emptying the selection, not by storing an empty id.
        if (c.project.isEmpty())
            state.exportProvider()->emptyZaridoProjectSelection();
        else
            state.exportProvider()->setZaridoProjectID(c.project);
        token = c.token;
        open();
        ASSERT_TRUE(waitFinished());
        if (c.uploads) {
            EXPECT_EQ(uploads, (QStringList{"p-1|tok|Mix.wav", "p-1|tok|Mix_mp3.wav"}));
            EXPECT_TRUE(console.contains("Uploading " + file("Mix") + " to project p-1"));
            EXPECT_TRUE(console.contains("completed Zarido upload for Mix"));
        } else {
            EXPECT_TRUE(uploads.isEmpty());
            EXPECT_FALSE(console.hasLineContaining("Uploading "));
        }
        // Takes this round's page away so that the next open() pushes its page onto the same stack
        // as before.
        popIfTop(&navigator, page);
    }
}

// Sources that cannot be read fail the session with the reason; nothing is
// bounced from an empty list of sources.
TEST_F(BouncePageTest, ASourceReadingThatFailsFailsTheSessionWithTheReason)
{
    // Replaces the source set by the fixture with an empty list, which is what makes the run read
    // the sources at all.
    state.routeOutputProvider().setRouteOutputsExport({});
    exportOutputsFailure = QStringLiteral("Failed to read Pro Tools I/O Export Setup: AppleScript execution failed: ");
    queue("Alpha", {print("Mix")});
    open();
    ASSERT_TRUE(waitFinished());
    page->rebuildNow();
    EXPECT_EQ(exportOutputReads, 1);
    EXPECT_EQ(cardChips(), QStringList{"Failed"});
    // The reason is kept word for word, and the card's label below must show the same text.
    EXPECT_EQ(page->run().sessionFailure(0), exportOutputsFailure);
    EXPECT_TRUE(script->calls.isEmpty()) << "nothing bounced";
    auto *card = qobject_cast<BatchSessionCard *>(page->cards().first());
    ASSERT_NE(card, nullptr);
    auto *reason = card->findChild<QLabel *>(QStringLiteral("failureReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), exportOutputsFailure);
}

// Every upload asked for and not done reads "Upload failed" with why on its
// row; the completed card says where the files are and what was uploaded.
TEST_F(BouncePageTest, AnUploadAskedForAndNotDoneReadsUploadFailedWithWhy)
{
    struct Case {
        const char *name;
        QString token;
        bool unreadable;
        QString path; // the bounced file; one in a folder that does not exist is never written
        bool refuse;
        QString why; // empty: uploaded
        QString summary;
    };
    const QString written = file("Mix");
    const QString missing = dir.filePath(QStringLiteral("gone/Mix.wav"));
    // The unreadable case does have a token set, so its reason can come only from the failed
    // reading. The refused case alone reaches the transfer and fails there, so its reason carries
    // both the file name and the refusal.
    const QList<Case> cases{
        {"token missing", "", false, written, false, "no upload token; connect the upload service again",
         "Upload failed for 1 print"},
        {"token unreadable", "tok", true, written, false,
         "the upload token could not be read: The keyring is locked", "Upload failed for 1 print"},
        {"file missing", "tok", false, missing, false, "file missing: " + missing, "Upload failed for 1 print"},
        {"transfer refused", "tok", false, written, true,
         "transfer refused for Mix.wav: Upload of x refused: HTTP 403", "Upload failed for 1 print"},
        {"uploaded", "tok", false, written, false, "", "Uploaded 1 file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state.exportSessionStateProvider().clearSessions();
        uploads.clear();
        // A file left by an earlier round would otherwise be there before this round's bounce.
        QFile::remove(written);
        script->byName["Mix"] = {BounceScript::Kind::write, {}, {c.path}};
        queue("Alpha", {print("Mix")});
        state.exportProvider()->setZaridoProjectID(QStringLiteral("p-1"));
        token = c.token;
        tokenUnreadable = c.unreadable;
        failUploads = c.refuse;
        open();
        ASSERT_TRUE(waitFinished());
        page->rebuildNow(); // the cards as the run ended, not as last drawn
        // A failed upload does not fail the session: the files are bounced, so the card reads
        // "Completed" in all five cases.
        EXPECT_EQ(cardChips(), QStringList{"Completed"});
        EXPECT_EQ(page->run().printStates()[0].uploadFailed, !c.why.isEmpty());
        // A print without a failure has no entry, and value() then gives an empty string, which
        // equals the empty why of the uploaded case.
        EXPECT_EQ(page->run().uploadFailures(0).value(QStringLiteral("Mix")), c.why);
        // The print rows are looked up below, so the card is expanded and rebuilt first.
        page->toggleExpand(0);
        page->rebuildNow();
        auto *card = qobject_cast<BatchSessionCard *>(page->cards().first());
        ASSERT_NE(card, nullptr);
        auto *row = card->findChild<QWidget *>(QStringLiteral("printRow"));
        ASSERT_NE(row, nullptr);
        QStringList chips;
        for (auto *label : row->findChildren<QLabel *>(QStringLiteral("chip")))
            chips << label->text();
        ASSERT_FALSE(chips.isEmpty());
        EXPECT_EQ(chips.last(), c.why.isEmpty() ? "Completed" : "Upload failed") << "the row's state chip";
        // A missing label counts as an empty text, so the uploaded case passes only without a
        // reason on the card.
        auto *why = card->findChild<QLabel *>(QStringLiteral("uploadFailure"));
        EXPECT_EQ(why ? why->text() : QString(), c.why);
        auto *folder = card->findChild<QLabel *>(QStringLiteral("filesFolder"));
        ASSERT_NE(folder, nullptr);
        // The folder comes from the path of the bounced file and not from the session's own
        // directory. In the missing-file case it ends in "gone", although no such folder exists.
        const QString bounceFolder = QFileInfo(c.path).absolutePath();
        EXPECT_EQ(folder->text(), QStringLiteral("Files in ") + bounceFolder);
        auto *summary = card->findChild<QLabel *>(QStringLiteral("uploadSummary"));
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->text(), c.summary);
        EXPECT_TRUE(card->accessibleName().contains(c.summary));
        auto *button = card->findChild<QToolButton *>(QStringLiteral("openFolder"));
        ASSERT_NE(button, nullptr);
        folders.clear();
        button->click();
        EXPECT_EQ(folders, QStringList{bounceFolder}) << "the button opens the folder the card names";
        popIfTop(&navigator, page);
    }
}

// "Stop printing" while a print that is not the last uploads: the upload
// finishes, the print is done, and the next print is never bounced.
TEST_F(BouncePageTest, StopPrintingLetsARunningUploadFinish)
{
    script->byName["Mix"] = {BounceScript::Kind::write, {}, {file("Mix")}};
    script->byName["Stems"] = {BounceScript::Kind::write, {}, {file("Stems")}};
    queue("Alpha", {print("Mix"), print("Stems")});
    state.exportProvider()->setZaridoProjectID(QStringLiteral("p-1"));
    token = QStringLiteral("tok");
    // Runs after the fake has noted the upload and before it looks at its stop token. If
    // stopPrinting() cancelled the transfer, the fake would throw "Upload aborted" and the print
    // would be marked uploadFailed.
    duringUpload = [this] {
        if (page && !page->run().stopped())
            page->stopPrinting();
    };
    open();
    // Waits for the loop to end after a stop. The check on uploads keeps the wait from ending
    // before the transfer has begun.
    ASSERT_TRUE(waitUntil([&] { return page && !uploads.isEmpty() && !page->run().loopRunning(); }));
    EXPECT_EQ(uploads, (QStringList{"p-1|tok|Mix.wav"}));
    const PrintStateList &prints = page->run().printStates();
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[0].done);
    EXPECT_FALSE(prints[0].uploadFailed);
    EXPECT_FALSE(prints[1].done);
    EXPECT_EQ(script->calls, (QStringList{"Pro Tools:Mix"}));
    EXPECT_TRUE(console.contains("completed Zarido upload for Mix"));
}

TEST_F(BouncePageTest, AFailedUploadShowsOnItsPrintNeverDone)
{
    script->byName["Mix"] = {BounceScript::Kind::write, {}, {file("Mix")}};
    queue("Alpha", {print("Mix")});
    state.exportProvider()->setZaridoProjectID(QStringLiteral("p-1"));
    token = QStringLiteral("tok");
    failUploads = true;
    open();
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(page->run().printStates()[0].uploadFailed);
    EXPECT_TRUE(console.contains("Zarido upload failed for " + file("Mix") + ": Upload of x refused: HTTP 403"));
    page->toggleExpand(0);
    page->rebuildNow();
    auto *card = qobject_cast<BatchSessionCard *>(page->cards().first());
    ASSERT_NE(card, nullptr);
    // Collects the chips of the whole card and not of one row, so "Done" may not appear anywhere
    // on it, although the bounce itself succeeded.
    QStringList chips;
    for (auto *label : card->findChildren<QLabel *>(QStringLiteral("chip")))
        chips << label->text();
    EXPECT_TRUE(chips.contains("Upload failed"));
    EXPECT_FALSE(chips.contains("Done"));
}

TEST_F(BouncePageTest, TelemetryNeverFailsABounceAndEmptySourcesReadTheExportOnes)
{
    serialFails = true;
    // Empties the export sources and then fills the import side, so a run that mixed up the two
    // lists would find an output and skip the reading.
    state.routeOutputProvider().clearExportOutputs();
    state.routeOutputProvider().addAllRouteOutputs({RouteOutput(QStringLiteral("Import Out"), "out")});
    queue("Alpha", {print("Mix")});
    open();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(page->run().doneSessions(), QSet<int>{0});
    EXPECT_EQ(exportOutputReads, 1);
    EXPECT_EQ(state.routeOutputProvider().outputs().size(), 1) << "the import destinations are left alone";
    ASSERT_EQ(script->data.size(), 1);
    ASSERT_TRUE(script->data[0].routeOutput.has_value());
    // The queued data names no source, so the run has to fill in the one it has just read.
    EXPECT_EQ(script->data[0].routeOutput->name, "Out 1-2");
    ASSERT_FALSE(analytics->events.isEmpty());
    // The event is still sent when the serial cannot be read; the property is then empty.
    EXPECT_EQ(analytics->events.first().properties["serial"], "");
    EXPECT_TRUE(events.contains("export_clicked"));
    EXPECT_TRUE(events.contains("Bounce page"));
}

// The holders name a session of the entry's name in another folder: the
// entry is opened. Its open lands on that other session: nothing is
// bounced for it, and the next entry is opened although the holders name
// it, since after a failed open what the DAW shows is only what it reports.
TEST_F(BouncePageTest, ASameNamedSessionElsewhereIsOpenedAndAnOpenThatLandsThereBouncesNothing)
{
    script->byName["Second"] = {BounceScript::Kind::write, {}, {file("Second")}};
    state.sessionInfoProvider().setSessionName(QStringLiteral("Song"));
    state.sessionInfoProvider().setSessionPath(QStringLiteral("/b/Song.ptx"));
    // Both entries are called "Song", so only the path tells them apart. The first, in /a, differs
    // from the holders' /b and is opened, but the DAW then reports /b and the entry fails.
    queue("Song", {print("First")}, {}, QStringLiteral("/a/Song.ptx"));
    queue("Song", {print("Second")}, {}, QStringLiteral("/b/Song.ptx"));
    // Ignores which path was asked for and reports /b, which is wrong for the first entry and
    // right for the second.
    shownAfterOpen = [](const QString &) { return BatchZivaro::OpenedSession{"Song", "/b/Song.ptx"}; };
    open();
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(opened, (QStringList{"/a/Song.ptx", "/b/Song.ptx"}));
    EXPECT_EQ(script->calls, QStringList{"Pro Tools:Second"}) << "nothing bounced for the first entry";
    EXPECT_EQ(page->run().failedSessions(), QSet<int>{0});
    page->rebuildNow();
    EXPECT_EQ(cardChips(), (QStringList{"Failed", "Completed"}));
    ASSERT_EQ(page->snacks().size(), 1);
    // The message gives the path as well, because the name alone would look like the session that
    // was asked for.
    EXPECT_EQ(page->snacks().first(),
              "Session \"Song\" failed: The session could not be opened: Pro Tools shows \"Song\" (/b/Song.ptx)");
}

TEST_F(BouncePageTest, TheOpenSessionIsNotOpenedAgain)
{
    state.sessionInfoProvider().setSessionName(QStringLiteral("Alpha"));
    // Equals the default path that queue() gives to "Alpha", so both name and path match the
    // entry.
    state.sessionInfoProvider().setSessionPath(QStringLiteral("/sessions/Alpha/Alpha.ptx"));
    queue("Alpha", {print("Mix")});
    open();
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(opened.isEmpty());
    // Skipping the open does not skip bringing the DAW to the front. The check sets a lower bound,
    // so further focus calls are allowed.
    EXPECT_GE(focused, 1);
}

} // namespace
