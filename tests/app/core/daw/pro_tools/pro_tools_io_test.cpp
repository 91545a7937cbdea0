/*
 * Checks how the routing shown in the Pro Tools Edit window is read and copied onto the track
 * list. The parser tests use answers written by hand, the script test looks at the AppleScript
 * text, and the fixture tests run the readers with a fake osascript and PTSL server. An answer is
 * a single text: a marker divides its lists, a separator divides the items, and the lists are
 * paired by index, so uneven lists are not used. When a scrape fails, a dismiss script looks for a
 * dialog; depending on its answer the scrape is repeated, the user is told, or the tracks come
 * back as they were.
 */
#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/utils/errors.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"

namespace velto::test {
namespace {

// Taken from the scripts' own constants, so that answers built here are divided just as the
// parsers expect.
const QString kSep = QString(scripts::kIoItemSeparator);
const QString kMarker = scripts::kIoListMarker;

QString list(const QStringList &items)
{
    return items.join(kSep);
}

TEST(ProToolsIoParseTest, FolderInputsPairByIndexAndDropSharedInputs)
{
    // Kick is no routing folder and falls out together with its input, so the pairs after it must
    // not shift. Commas belong to the names, both in "Vox, Lead" and in "Vox Bus, 1-2", and do not
    // divide items.
    const QString answer = list({"Drums - Routing Folder Track ", "Vox, Lead - Routing Folder Track ",
                                 "Kick - Audio Track ", "Gtr - Routing Folder Track ", "Keys - Routing Folder Track ",
                                 "Gtr - Routing Folder Track "}) +
                           "\n" + kMarker + "\n" +
                           list({"Drum Bus", "Vox Bus, 1-2", "Analog 1", "Keys Bus", "Keys Bus", "Gtr Bus"}) + "\n";
    const FolderInputs folders = parseFolderInputs(answer);
    // The later Gtr replaces the earlier one's input ("Keys Bus") in its
    // place, so no input is shared any more.
    const FolderInputs expected{
        {"Drums", "Drum Bus"}, {"Vox, Lead", "Vox Bus, 1-2"}, {"Gtr", "Gtr Bus"}, {"Keys", "Keys Bus"}};
    EXPECT_EQ(folders, expected);

    // Bus 1 feeds both A and B, so it cannot tell which folder is meant, and both are dropped.
    // Only C, with an input of its own, remains.
    const FolderInputs shared = parseFolderInputs(list({"A - Routing Folder Track ", "B - Routing Folder Track ",
                                                        "C - Routing Folder Track "}) +
                                                  kMarker + list({"Bus 1", "Bus 1", "Bus 2"}));
    EXPECT_EQ(shared, (FolderInputs{{"C", "Bus 2"}}));

    // Line breaks inside an item are dropped; an empty session reads as no folders.
    EXPECT_EQ(parseFolderInputs("Long\nName - Routing Folder Track " + kMarker + "\nBus\n3\n"),
              (FolderInputs{{"LongName", "Bus3"}}));
    // The marker is what counts: with it, empty lists are a valid answer; without it, the answer
    // is an error.
    EXPECT_TRUE(parseFolderInputs("\n" + kMarker + "\n\n").isEmpty());
}

TEST(ProToolsIoParseTest, UnreadableFolderAnswers)
{
    // No marker: the script failed (no Edit window).
    EXPECT_THROW(parseFolderInputs("execution error: Can’t get window 1. (-1719)"), VeltoError);
    // Lists that do not line up are not paired.
    ConsoleCapture console;
    // Pairing as far as possible would give A the input "Bus 1", which may belong to B, so nothing
    // is returned.
    EXPECT_TRUE(parseFolderInputs(list({"A - Routing Folder Track ", "B - Routing Folder Track "}) + kMarker + "Bus 1")
                    .isEmpty());
}

TEST(ProToolsIoParseTest, ScrapeCleansTitlesAndInputs)
{
    // An input may come with the selector's label on a line before it, and in quotes; both are
    // taken off. Spaces around an output go as well, so " Drum Bus " reads "Drum Bus".
    const QString answer = list({"Drums - Routing Folder Track ", "Kick - Audio Track ", "Verb, Hall - Aux Track "}) +
                           "\n" + kMarker + "\n" +
                           list({"Audio Input Path selector\n\"Drum Bus\"", "Audio Input Path selector\n\"In 1\"",
                                 "\"FX, 1-2\""}) +
                           "\n" + kMarker + "\n" + list({"Out 1-2", " Drum Bus ", "Out 1-2"}) + "\n";
    const auto scrape = parseIoScrape(answer);
    ASSERT_TRUE(scrape);
    EXPECT_EQ(scrape->titles, (QStringList{"Drums", "Kick", "Verb, Hall"}));
    EXPECT_EQ(scrape->inputs, (QStringList{"Drum Bus", "In 1", "FX, 1-2"}));
    EXPECT_EQ(scrape->outputs, (QStringList{"Out 1-2", "Drum Bus", "Out 1-2"}));
    // One marker makes two lists where three are needed, so there is no result at all.
    EXPECT_FALSE(parseIoScrape("a" + kMarker + "b"));

    TrackList tracks{TrackModel({.name = "Kick", .input = "old in", .output = "old out"}),
                     TrackModel({.name = "Verb, Hall"}), TrackModel({.name = "Snare", .input = "x", .output = "y"})};
    // Tracks are found by title, not by position: Kick is the first track but the second strip,
    // and gets "In 1" and "Drum Bus". Snare has no strip and keeps what it had.
    applyIoScrape(tracks, *scrape);
    EXPECT_EQ(tracks[0].input, "In 1");
    EXPECT_EQ(tracks[0].output, "Drum Bus");
    EXPECT_EQ(tracks[1].input, "FX, 1-2");
    EXPECT_EQ(tracks[2].input, "x");
    EXPECT_EQ(tracks[2].output, "y");

    // Three titles against two outputs. Kick's own values are still in place, yet nothing is
    // applied, because after a gap no index can be relied on.
    IoScrape ragged = *scrape;
    ragged.outputs.removeLast();
    TrackList untouched{TrackModel({.name = "Kick", .input = "old in", .output = "old out"})};
    applyIoScrape(untouched, ragged);
    EXPECT_EQ(untouched[0].input, "old in");
}

TEST(ProToolsIoScriptTest, OneQueryPerListAndTheIoViewSwitch)
{
    for (const QString &script : {scripts::folderInputsScript(), scripts::ioScrapeScript()}) {
        // The mark character tells whether the I/O view is already ticked in the menu.
        EXPECT_TRUE(script.contains("\"AXMenuItemMarkChar\"")) << script.toStdString();
        EXPECT_TRUE(script.contains("menu item \"I/O\" of menu 1 of menu item \"Edit Window Views\""));
        EXPECT_TRUE(script.contains("first window whose title contains \"Edit: \""));
        EXPECT_FALSE(script.contains("repeat with g in")) << "no loop of Apple events over the strips";
    }
    const QString scrape = scripts::ioScrapeScript();
    EXPECT_EQ(scrape.count("log (my veltoJoin("), 3);
    // Titles, inputs and outputs are three separate queries, each with this same filter. If one
    // differed, its list would hold other strips and the indexes would no longer line up.
    EXPECT_EQ(scrape.count("whose title ends with \" - Routing Folder Track \" or title ends with \" - Audio "
                           "Track \" or title ends with \" - Aux Track \""),
              3);
    // Button 1 is the input and button 2 the output. The fixture below also tells the scripts
    // apart by these texts.
    EXPECT_TRUE(scrape.contains("title of pop up button 1 of group \"Audio IO\""));
    EXPECT_TRUE(scrape.contains("value of pop up button 2 of group \"Audio IO\""));
}

// Fails at showing a notice, to prove that the reader survives it.
class ThrowingNotifications : public Notifications {
public:
    void initialize(const QString &) override {}
    void show(int, const QString &, const QString &) override { throw VeltoError("no bus"); }
    void close(int) override {}
};

// Gives the readers a fake osascript, a repository on the fake server, recorded notices and two
// tracks to fill.
class ProToolsIoTest : public PtslFixture {
protected:
    void SetUp() override
    {
        PtslFixture::SetUp();
        repo = std::make_unique<PTSLRepository>(std::make_shared<PtslClient>(fake.address()));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the repository goes before the base class cleans
        // up.
        repo.reset();
        PtslFixture::TearDown();
    }
    void answerScrape(const Json &responses)
    {
        // The responses are used in order, one for each run of the scrape, so a test can let the
        // first fail and the second succeed.
        tools.addRule({{"tool", "osascript"}, {"contains", {"value of pop up button 2"}}, {"responses", responses}});
    }
    void answerDismiss(const QString &stderrText)
    {
        tools.answer("osascript", {"@@@DISMISS@@@"}, {}, stderrText);
    }
    // Counts the runs whose arguments contain the text, which tells scrapes from dismissals.
    int scriptRuns(const QString &part) const
    {
        int n = 0;
        for (const auto &call : tools.callsOf("osascript"))
            n += call.argv.join(' ').contains(part) ? 1 : 0;
        return n;
    }

    FakeTools tools{{"osascript"}};
    std::unique_ptr<PTSLRepository> repo;
    std::shared_ptr<RecordingNotifications> notices = std::make_shared<RecordingNotifications>();
    // The values with a question mark occur in no answer, so a track that was left alone can be
    // told from one that was filled.
    const TrackList tracks{TrackModel({.name = "Kick", .input = "in?", .output = "out?"}),
                           TrackModel({.name = "Bass"})};
    const QString goodScrape = list({"Kick - Audio Track ", "Bass - Audio Track "}) + "\n" + kMarker + "\n" +
                               list({"\"In 1\"", "\"In 2\""}) + "\n" + kMarker + "\n" +
                               list({"Drum Bus", "Out 1-2"}) + "\n";
};

TEST_F(ProToolsIoTest, FolderInputsFromTheEditWindow)
{
    tools.answer("osascript", {"value of pop up button 1"}, {},
                 list({"Drums - Routing Folder Track ", "Vox - Routing Folder Track "}) + "\n" + kMarker + "\n" +
                     list({"Drum Bus", "Vox Bus"}) + "\n");
    EXPECT_EQ(runTask(getProtoolsFolderInputs(tools.runner)), (FolderInputs{{"Drums", "Drum Bus"}, {"Vox", "Vox Bus"}}));
    const auto calls = tools.callsOf("osascript");
    ASSERT_EQ(calls.size(), 1);
    // The script is passed as text after "-e", not as a file.
    EXPECT_EQ(calls[0].argv.value(0), "-e");
    EXPECT_EQ(calls[0].argv.value(1), scripts::folderInputsScript());
}

TEST_F(ProToolsIoTest, ScrapeOpensTheFoldersAndFillsTheTracks)
{
    answerScrape(Json::array({Json{{"stderr", goodScrape}}}));
    const TrackList read = runTask(getProtoolsFolderInputsAndOutputsList(tracks, *repo, *notices, tools.runner));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].input, "In 1");
    EXPECT_EQ(read[0].output, "Drum Bus");
    EXPECT_EQ(read[1].output, "Out 1-2");
    // Tracks in a closed folder have no strip in the window, so the folders have to be open for
    // the scrape to list them.
    const auto open = fake.requestsFor("SetTrackOpenState");
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].jsonBody().at("enabled"), true);
    // The dismiss script might close a dialog, so it is not run after a good scrape.
    EXPECT_EQ(scriptRuns("@@@DISMISS@@@"), 0);
}

TEST_F(ProToolsIoTest, ADismissedOkSheetGetsASecondScrape)
{
    answerScrape(Json::array({Json{{"stderr", "execution error: sheet in the way"}, {"exitCode", 1}},
                              Json{{"stderr", goodScrape}}}));
    // The first true says that a dialog was closed, the second that one was there. Only a closed
    // dialog makes a second scrape worthwhile.
    answerDismiss("@@@DISMISS@@@true@@@PRESENT@@@true\n");
    const TrackList read = runTask(getProtoolsFolderInputsAndOutputsList(tracks, *repo, *notices, tools.runner));
    EXPECT_EQ(read[0].input, "In 1");
    EXPECT_EQ(scriptRuns("value of pop up button 2"), 2);
    EXPECT_TRUE(console.contains("Closed a Pro Tools dialog blocking the bus read — retrying"));
    // The problem solved itself, so the user is not bothered.
    EXPECT_TRUE(notices->shown.isEmpty());
}

TEST_F(ProToolsIoTest, ADialogWithoutOkIsReportedAndTheTracksComeBackUnchanged)
{
    // This answer comes with exit code 0 but has one marker instead of two, so it fails in the
    // parser and not in the script.
    answerScrape(Json::array({Json{{"stderr", "only" + kMarker + "two"}}}));
    // A dialog is there but could not be closed, so another scrape would meet it again: one run,
    // then a notice.
    answerDismiss("@@@DISMISS@@@false@@@PRESENT@@@true\n");
    const TrackList read = runTask(getProtoolsFolderInputsAndOutputsList(tracks, *repo, *notices, tools.runner));
    EXPECT_EQ(read, tracks);
    EXPECT_EQ(scriptRuns("value of pop up button 2"), 1);
    ASSERT_EQ(notices->shown.size(), 1);
    EXPECT_EQ(notices->shown[0].title, QStringLiteral("Could not read bus routing"));
    EXPECT_EQ(notices->shown[0].body, QStringLiteral("A Pro Tools dialog is open. Close it (click OK) and refresh the "
                                                     "export again to load the buses."));
    EXPECT_TRUE(console.contains("A Pro Tools dialog blocked the bus read — notifying the user"));

    // A notification service that fails only costs a log line.
    ThrowingNotifications throwing;
    // The exception stays inside the reader, and the caller gets the same tracks as with a working
    // service.
    EXPECT_EQ(runTask(getProtoolsFolderInputsAndOutputsList(tracks, *repo, throwing, tools.runner)), tracks);
    EXPECT_TRUE(console.contains("Could not show bus-read notification: no bus"));
}

TEST_F(ProToolsIoTest, AHangingScrapeIsKilledAndNothingIsEnriched)
{
    const LimitFloor floor; // aims at a limit
    // The text would be good, but it comes only after 20 seconds, long after the shortened limit.
    answerScrape(Json::array({Json{{"stderr", goodScrape}, {"sleepMs", 20000}}}));
    setDelayPace(0.02); // the 120 s limit of the scrape becomes 2.4 s (or the floor)
    // The task itself gets 15 seconds, less than the script's sleep, so this can pass only if the
    // script is stopped and not waited for.
    const TrackList read = runTask(getProtoolsFolderInputsAndOutputsList(tracks, *repo, *notices, tools.runner), 15000);
    EXPECT_EQ(read, tracks);
    EXPECT_TRUE(console.contains("Could not read Pro Tools bus routing — returning tracks without I/O enrichment"));
    // No dialog was reported that the user could close, so the log line is all there is.
    EXPECT_TRUE(notices->shown.isEmpty());
}

} // namespace
} // namespace velto::test
