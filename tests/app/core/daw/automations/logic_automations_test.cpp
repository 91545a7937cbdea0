/*
 * Runs Logic prints through LogicAutomations against a fake local server and a fake osascript, and
 * checks the order of steps, the files reported and how the mixer is put back. A test describes
 * the job in exportData and print, adds rules that say what the fake scripts answer or write, and
 * calls bounce. The server observer stores each request together with the number of scripts run so
 * far, so sequence can merge both kinds of step into one timeline. Failures, stops and time limits
 * share one rule here: once solos or mutes were set, they are released before the result comes
 * back. Other tests call the bounce wait and the naming helpers directly.
 */
#include "core/daw/automations/logic_automations.h"

#include "core/daw/logic/logic_print_steps.h"
#include "core/daw/logic/logic_process.h"
#include "core/utils/delay.h"
#include "fakes/fake_tools.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/logic_loopback.h"
#include "support/run_task.h"
#include "support/stop_when.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// What a Logic script is, from a distinctive part of its text.
QString scriptName(const QString &script)
{
    // Rows are tried from the top and the first match wins, so a part has to be distinctive
    // against the rows below it. A script that matches none is named "script ?", which makes a
    // comparison of whole sequences fail visibly instead of dropping the step.
    const struct {
        const char *part;
        const char *name;
    } names[] = {{"Deselect All", "script deselect all"},
                 {"is not \"on\" then", "script click mute on"},
                 {"is not \"off\" then", "script click mute off"},
                 {"modePopup", "script open bounce"},
                 {"Drag elements to the field below", "script export dialog"},
                 {"mp3Box", "script mp3 settings"},
                 {"bounceGroup whose value is \"AIFF\"", "script pcm settings"},
                 {"go-to sheet not found", "script start bounce"},
                 {"@@@BOUNCING@@@", "script bounce probe"},
                 {"targetNames", "script select tracks"},
                 {"Selection as Audio File", "script export multi"},
                 {"keystroke \"e\"", "script export single"}};
    for (const auto &n : names)
        if (script.contains(QString::fromUtf8(n.part)))
            return QString::fromUtf8(n.name);
    return QStringLiteral("script ?");
}

// The label defaults to empty, which stands for a track whose mixer label is not known yet; a
// print with such a track looks its labels up on the server.
TrackModel track(const char *id, const char *name, bool selected = true, const char *label = "")
{
    return TrackModel({.id = QString::fromUtf8(id),
                       .name = QString::fromUtf8(name),
                       .selected = selected,
                       .channelLabel = QString::fromUtf8(label)});
}

class LogicPrintTest : public LogicLoopbackTest {
protected:
    void SetUp() override
    {
        LogicLoopbackTest::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to return by itself
        // before it uses the server.
        if (IsSkipped())
            return;
        // Shrinks the waits between steps to a thousandth, so tests with long waits finish
        // quickly. The pace is not a member of the fixture, which is why TearDown sets it back to
        // 1.0.
        setDelayPace(0.001);
        logic.emplace(localServer(), logicProcess);
        ASSERT_TRUE(folder.isValid());
        // Each request notes how many scripts ran before it, so requests and
        // scripts can be read back as one sequence.
        server.setRequestObserver([this](const RecordedRequest &r) {
            QString line = r.method + u' ' + r.path;
            if (!r.query.isEmpty())
                line += u'?' + r.query.toString();
            // The count is taken when the request arrives. A request stored with 3 therefore came
            // after the third script and before the fourth.
            arrivals.append({static_cast<int>(tools.callsOf(kOsascript).size()), line, r.body});
        });
        exportData.baseFileName = QStringLiteral("Song");
        exportData.location = LocationModel(false, folder.path());
        print.name = QStringLiteral("Drums");
        print.selected = true;
        print.tracks = {track("1", "Kick", true, "Audio 1"), track("2", "Snare", true, "Audio 2")};
    }
    void TearDown() override
    {
        setDelayPace(1.0);
        LogicLoopbackTest::TearDown();
    }

    // The fake Logic writes the bounce of `name` when its bounce is started.
    void bounceWrites(const QString &name, const QString &extension = QStringLiteral(".wav"), int bytes = 4096)
    {
        // Both texts must be in the script: the first picks the script that starts a bounce, the
        // second the file name with its closing quote. Because of that quote, a rule for
        // Song_Drums does not fire for Song_Drums_1.
        tools.addRule({{"tool", "osascript"},
                       {"contains", Json::array({"go-to sheet not found", ("set fileName to \"" + name + "\"")})},
                       {"writeFile", {{"path", folder.filePath(name + extension)}, {"bytes", bytes}}}});
    }

    // The fake Logic writes `fileName` when its export dialog is driven.
    void exportWrites(const QString &fileName, int bytes = 2048)
    {
        // Matches the dialog script whatever name it carries, so the file appears under fileName
        // even if the export asked for another one; the tests pass the name they expect Logic to
        // give.
        tools.addRule({{"tool", "osascript"},
                       {"contains", Json::array({"Drag elements to the field below"})},
                       {"writeFile", {{"path", folder.filePath(fileName)}, {"bytes", bytes}}}});
    }

    PrintBounceResult bounce(StopToken stop = {})
    {
        // Logic answers that a bounce is over, unless a rule the test set
        // before (which comes first) answers otherwise.
        tools.addRule({{"tool", "osascript"},
                       {"contains", Json::array({"@@@BOUNCING@@@"})},
                       {"stderr", "@@@DONE@@@\n"}});
        return runTask(logic->bounceMix(exportData, print, stop), 120000);
    }
    // Counts the looks since the test began. Where several waits run in one test, take the count
    // before each and compare the difference.
    qsizetype probes() const { return scriptsCalled().count(QStringLiteral("script bounce probe")); }

    // Requests and scripts in the order they happened.
    QStringList sequence() const
    {
        // Merges two lists. With scriptsBefore values 0, 0 and 1, the result is two requests, the
        // first script, the third request and then the remaining scripts. Clearing arrivals alone
        // does not forget earlier scripts: they then appear in front of the first new request, so
        // after a clear only the requests can be counted reliably.
        const auto scripts = tools.callsOf(kOsascript);
        QStringList out;
        int next = 0;
        for (const Arrival &a : arrivals) {
            for (; next < a.scriptsBefore; ++next)
                out << scriptName(scripts[next].argv.value(1));
            out << a.line;
        }
        // Scripts that ran after the last request belong to no arrival and are added here.
        for (; next < scripts.size(); ++next)
            out << scriptName(scripts[next].argv.value(1));
        return out;
    }
    // The line must match in full, method and query included, and the bodies come back in order of
    // arrival, so an index stands for a step of the print.
    QList<Json> bodiesOf(const QString &line) const
    {
        QList<Json> out;
        for (const Arrival &a : arrivals)
            if (a.line == line)
                out << json::parse(a.body);
        return out;
    }
    // The last body sent on the line; none is a failure of the test, not a
    // read past the end of the list.
    Json lastBodyOf(const QString &line) const
    {
        const QList<Json> bodies = bodiesOf(line);
        if (bodies.isEmpty()) {
            ADD_FAILURE() << "nothing was sent on " << line.toStdString();
            return Json();
        }
        return bodies.last();
    }
    QStringList scriptsCalled() const
    {
        QStringList out;
        for (const auto &c : tools.callsOf(kOsascript))
            out << scriptName(c.argv.value(1));
        return out;
    }

    // One request as the observer saw it: the method, path and query in line, and the number of
    // osascript calls that came before it.
    struct Arrival {
        int scriptsBefore = 0;
        QString line;
        QByteArray body;
    };
    QList<Arrival> arrivals;
    // Members are built in the order they are declared: the process wrapper below takes the runner
    // of these tools, and the automations in turn use the wrapper. Moving one of them above what
    // it uses would hand over an object not yet constructed.
    FakeTools tools{{QStringLiteral("pgrep"), kOsascript}};
    LogicProcess logicProcess{tools.runner};
    ConsoleCapture console;
    QTemporaryDir folder;
    // Made once the fake local server listens.
    std::optional<LogicAutomations> logic;
    ExportDataModel exportData;
    PrintModel print;
};

const QString kPrepare = QStringLiteral("POST /prepare_print");
const QString kStrips = QStringLiteral("POST /set_strip_buttons");
const QString kOpenBounce = QStringLiteral("POST /open_bounce_dialog");
const QString kRange = QStringLiteral("POST /set_bounce_range");
// Written the way the observer builds its lines, with the query after the path; without the query
// it would match no recorded request.
const QString kLabels = QStringLiteral("GET /mixer_strips?render=1");

TEST_F(LogicPrintTest, PrintWithTheMasterRunsItsStepsInOrderAndRecordsThePath)
{
    print.tracks.append(track("3", "Bass")); // no label yet
    // The third track has no label, so the print asks for the strips once and finds Audio 3 by the
    // name Bass.
    server.setMixerStrips(Json::array({Json{{"name", "Kick"}, {"label", "Audio 1"}},
                                       Json{{"name", "Snare"}, {"label", "Audio 2"}},
                                       Json{{"name", "Bass"}, {"label", "Audio 3"}}}));
    // The time range is what puts the set_bounce_range request into the expected sequence.
    exportData.timeRangeOn = true;
    exportData.timeRangeStart = QStringLiteral("5 1 1 1");
    exportData.timeRangeEnd = QStringLiteral("9 1 1 1");
    bounceWrites(QStringLiteral("Song_Drums"));

    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::done) << result.error.toStdString();
    EXPECT_EQ(result.paths, QStringList{folder.filePath(QStringLiteral("Song_Drums.wav"))});
    EXPECT_TRUE(result.completedBounceKeys.isEmpty());
    // The order matters: old solos are cleared before the print's own tracks are soloed, the
    // dialog is opened and filled before the bounce starts, and the mixer is released only after a
    // probe found the bounce over. Releasing it earlier would change what Logic is still
    // rendering.
    EXPECT_EQ(sequence(),
              (QStringList{kPrepare, kLabels, kStrips, QStringLiteral("script deselect all"), kStrips,
                           QStringLiteral("script click mute on"), kOpenBounce, kRange,
                           QStringLiteral("script open bounce"), QStringLiteral("script pcm settings"),
                           QStringLiteral("script start bounce"), QStringLiteral("script bounce probe"),
                           QStringLiteral("script click mute off"), kStrips}));

    const QList<Json> strips = bodiesOf(kStrips);
    ASSERT_EQ(strips.size(), 3);
    // The first call names no target and sets all, which clears solos left over from before the
    // print. The other two name exactly the tracks of this print.
    EXPECT_EQ(strips[0], Json({{"targets", Json::array()}, {"button", "solo"}, {"engaged", false}, {"all", true}}));
    const Json targets = Json::array({Json{{"label", "Audio 1"}, {"name", "Kick"}},
                                      Json{{"label", "Audio 2"}, {"name", "Snare"}},
                                      Json{{"label", "Audio 3"}, {"name", "Bass"}}});
    EXPECT_EQ(strips[1], Json({{"targets", targets}, {"button", "solo"}, {"engaged", true}, {"all", false}}));
    EXPECT_EQ(strips[2], Json({{"targets", targets}, {"button", "solo"}, {"engaged", false}, {"all", false}}));
    EXPECT_EQ(bodiesOf(kRange), QList<Json>{Json({{"start", "5 1 1 1"}, {"end", "9 1 1 1"}})});
}

TEST_F(LogicPrintTest, MutePrintOfUnselectedTracksStillBouncesWithAnEmptyTargetList)
{
    // With solo export off, the print mutes its selected tracks instead. None is selected here, so
    // the target list is empty, and the bounce must still run because the mix without any mute is
    // a valid result.
    print.isSetSoloExport = false;
    print.tracks = {track("1", "Kick", false, "Audio 1")};
    bounceWrites(QStringLiteral("Song_Drums"));
    EXPECT_EQ(bounce().ending, PrintBounceResult::Ending::done);
    const QList<Json> strips = bodiesOf(kStrips);
    ASSERT_EQ(strips.size(), 3);
    EXPECT_EQ(strips[1], Json({{"targets", Json::array()}, {"button", "mute"}, {"engaged", true}, {"all", false}}));
    EXPECT_EQ(strips[2]["engaged"], false);
    EXPECT_TRUE(console.contains(QStringLiteral("set_strip_buttons un-mute 200: {\"failed\":[]}")));
}

TEST_F(LogicPrintTest, UnselectedPrintOrNoMasterWithoutSelectionDoNothing)
{
    // An unselected print is skipped on both paths, and skipped is an ending of its own, neither
    // done nor failed. No request and no script may have gone out.
    for (const bool master : {true, false}) {
        exportData.includeMaster = master;
        print.selected = false;
        EXPECT_EQ(bounce().ending, PrintBounceResult::Ending::skipped);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(tools.callsOf(kOsascript).isEmpty());
}

TEST_F(LogicPrintTest, TakenNamesGetTheNextNumber)
{
    // A name is taken if a file has it before its extension or before a channel part such as .L or
    // .R, whatever the extension and the case of the letters. So mix.R.wav takes Mix, Mix_1.mp3
    // takes Mix_1, and the answer is Mix_2. Mixdown.wav only begins alike, and Mix_2.wav leaves
    // Mix itself free.
    const struct {
        QStringList existing;
        const char *expected;
    } cases[] = {
        {{}, "Mix"},
        {{QStringLiteral("Mix.wav"), QStringLiteral("Mix.L.aif")}, "Mix_1"},
        {{QStringLiteral("mix.R.wav"), QStringLiteral("Mix_1.mp3")}, "Mix_2"},
        {{QStringLiteral("Mix_2.wav"), QStringLiteral("Mixdown.wav")}, "Mix"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        for (const QString &name : c.existing) {
            QFile f(dir.filePath(name));
            // Opening for writing is enough to create the empty file; it is closed at the end of
            // each pass, before the folder is searched.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(LogicAutomations::freeFileName(dir.path(), QStringLiteral("Mix")), QString::fromUtf8(c.expected))
            << c.existing.join(u' ').toStdString();
    }

    // Through a print: the second bounce of the same name is "_1".
    bounceWrites(QStringLiteral("Song_Drums"));
    bounceWrites(QStringLiteral("Song_Drums_1"));
    // The first bounce leaves Song_Drums.wav in the folder, and that file is what moves the second
    // one on to Song_Drums_1.
    EXPECT_EQ(bounce().paths, QStringList{folder.filePath(QStringLiteral("Song_Drums.wav"))});
    EXPECT_EQ(bounce().paths, QStringList{folder.filePath(QStringLiteral("Song_Drums_1.wav"))});
    EXPECT_TRUE(console.contains(QStringLiteral("File already exists")));
}

TEST_F(LogicPrintTest, AFolderChosenWithASlashAtItsEndGivesPlainPaths)
{
    // One slash has to remain between folder and name. The root folder is the edge case: removing
    // its slash and adding one again must give /Mix.aif. The format aiff gets the extension .aif.
    EXPECT_EQ(LogicAutomations::bouncePath(QStringLiteral("/a/b/"), QStringLiteral("Mix"), AudioFormat::wav),
              QStringLiteral("/a/b/Mix.wav"));
    EXPECT_EQ(LogicAutomations::bouncePath(QStringLiteral("/"), QStringLiteral("Mix"), AudioFormat::aiff),
              QStringLiteral("/Mix.aif"));

    // Through a print: the recorded path has no "//".
    exportData.location = LocationModel(false, folder.path() + QStringLiteral("/"));
    bounceWrites(QStringLiteral("Song_Drums"));
    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::done) << result.error.toStdString();
    EXPECT_EQ(result.paths, QStringList{folder.path() + QStringLiteral("/Song_Drums.wav")});
}

TEST_F(LogicPrintTest, FormatSuffixesAndFormatList)
{
    // The rate is given in thousands with a hyphen for the decimal point, then the bit depth:
    // 44100 at 24 bits gives 44-1k@24, while 48000 needs no decimal. A rate below 1000 stays as it
    // is, without the k.
    const struct {
        int rate;
        int bits;
        const char *suffix;
    } suffixes[] = {{44100, 24, "44-1k@24"}, {48000, 16, "48k@16"}, {88200, 32, "88-2k@32"},
                    {176400, 24, "176-4k@24"}, {192000, 24, "192k@24"}, {800, 16, "800@16"}};
    for (const auto &s : suffixes)
        EXPECT_EQ(generateFormatSuffix(s.rate, s.bits), QString::fromUtf8(s.suffix));

    exportData.multipleAudioFormats = {MultipleAudioFormatModel({.bitDepth = 24, .sampleRate = 48000}),
                                       MultipleAudioFormatModel({.bitDepth = 16, .sampleRate = 44100})};
    // The flag decides only about the first format. Later formats carry a suffix either way, since
    // their files would otherwise share one name.
    for (const bool prefix : {false, true}) {
        exportData.usePrefixSampleRate = prefix;
        const auto entries = LogicAutomations::formatEntries(exportData);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].suffix, prefix ? QStringLiteral("48k@24") : QString());
        EXPECT_EQ(entries[1].suffix, QStringLiteral("44-1k@16"));
    }
    // With an empty list the single format fields of the export are used, as one entry without a
    // suffix.
    exportData.multipleAudioFormats.clear();
    exportData.audioFormat = AudioFormat::aiff;
    exportData.sampleRate = 96000;
    const auto single = LogicAutomations::formatEntries(exportData);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].suffix.isEmpty());
    EXPECT_EQ(single[0].format.audioFormat, AudioFormat::aiff);
    EXPECT_EQ(single[0].format.sampleRate, 96000);
}

TEST_F(LogicPrintTest, PerTrackPrintBouncesEachSelectedTrackPerFormatAndResumesAfterAFailure)
{
    // Two selected tracks in two formats make four bounces, in the order Kick, Bass, Kick, Bass:
    // the inner loop runs over the tracks and the outer one over the formats. Snare is not
    // selected and gets none.
    print.format.individualTracks = true;
    print.tracks = {track("1", "Kick", true, "Audio 1"), track("2", "Snare", false, "Audio 2"),
                    track("3", "Bass", true, "Audio 3")};
    exportData.multipleAudioFormats = {MultipleAudioFormatModel({.bitDepth = 24, .sampleRate = 48000}),
                                       MultipleAudioFormatModel({.bitDepth = 16, .sampleRate = 44100})};
    for (const char *name : {"Song_Drums_Kick", "Song_Drums_Bass", "Song_Drums_Kick_44-1k@16",
                             "Song_Drums_Bass_44-1k@16"})
        bounceWrites(QString::fromUtf8(name));
    // The bounce window of the fourth bounce cannot be opened.
    server.respondSequence(QStringLiteral("POST"), QStringLiteral("/open_bounce_dialog"),
                           {FakeResponse::json({}), FakeResponse::json({}), FakeResponse::json({}),
                            FakeResponse::json({{"detail", "no bounce window"}}, 500), FakeResponse::json({})});

    const PrintBounceResult failed = bounce();
    EXPECT_EQ(failed.ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Logic export stopped: "))) << failed.error.toStdString();
    EXPECT_TRUE(failed.error.contains(QStringLiteral("(no bounce window)")));
    // A key is the index of the format and the id of the track, so 1|1 is Kick in the second
    // format. The missing 1|3 is the bounce that failed.
    EXPECT_EQ(failed.completedBounceKeys, (QSet<QString>{QStringLiteral("0|1"), QStringLiteral("0|3"),
                                                         QStringLiteral("1|1")}));
    EXPECT_EQ(failed.paths.size(), 3);

    // Copies the finished keys and paths into the print, which is how the next run knows what to
    // leave out. Without this step it would bounce all four again.
    failed.applyTo(print);
    server.clearRequests();
    arrivals.clear();
    const PrintBounceResult resumed = bounce();
    EXPECT_EQ(resumed.ending, PrintBounceResult::Ending::done) << resumed.error.toStdString();
    // Only the missing bounce opens a dialog, yet the paths below list all four files, because
    // those of the first run are carried over.
    EXPECT_EQ(sequence().count(kOpenBounce), 1);
    EXPECT_EQ(resumed.paths,
              (QStringList{folder.filePath(QStringLiteral("Song_Drums_Kick.wav")),
                           folder.filePath(QStringLiteral("Song_Drums_Bass.wav")),
                           folder.filePath(QStringLiteral("Song_Drums_Kick_44-1k@16.wav")),
                           folder.filePath(QStringLiteral("Song_Drums_Bass_44-1k@16.wav"))}));
    // A finished print keeps no keys, so bouncing it again starts from the beginning.
    EXPECT_TRUE(resumed.completedBounceKeys.isEmpty());
}

TEST_F(LogicPrintTest, FailureAfterTheMixerWasSetReleasesItFirst)
{
    // The failure comes at the dialog, after the solos and the Click mute were set; that is the
    // earliest point where giving up without a release would leave the user's mixer changed.
    server.failWithDetail(QStringLiteral("POST"), QStringLiteral("/open_bounce_dialog"), QStringLiteral("gone"));
    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(result.paths.isEmpty());
    const QStringList seq = sequence();
    ASSERT_GE(seq.size(), 3);
    EXPECT_EQ(seq.mid(seq.size() - 3),
              (QStringList{kOpenBounce, QStringLiteral("script click mute off"), kStrips}));
    EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);
}

TEST_F(LogicPrintTest, FailedSoloNamesTheTracksAndIsStillReleased)
{
    // The first reply answers the clearing of old solos, the second the solo of the print's
    // tracks. That one reports two names although the request itself succeeds, so the failed list
    // has to be read as well as the status.
    server.respondSequence(QStringLiteral("POST"), QStringLiteral("/set_strip_buttons"),
                           {FakeResponse::json({{"failed", Json::array()}}),
                            FakeResponse::json({{"failed", Json::array({"Bass", "Keys"})}})});
    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.error, QStringLiteral("Logic export stopped: Velto could not solo these tracks in the "
                                           "Mixer: Bass, Keys."));
    const QList<Json> strips = bodiesOf(kStrips);
    ASSERT_EQ(strips.size(), 3); // clear, solo (failed), un-solo
    // Some strips may have been soloed before others failed, so the release is sent even though
    // the solo step did not succeed.
    EXPECT_EQ(strips[2]["engaged"], false);
    EXPECT_FALSE(scriptsCalled().contains(QStringLiteral("script open bounce")));
}

TEST_F(LogicPrintTest, MissingFolderFailsBeforeLogicIsTouched)
{
    // Two ways to have no usable folder: a path that does not exist and, further down, no location
    // at all. Both are checked before the first step, so there is nothing to undo in the mixer.
    exportData.location = LocationModel(false, folder.filePath(QStringLiteral("gone")));
    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(result.error.contains(folder.filePath(QStringLiteral("gone"))));
    exportData.location.reset();
    EXPECT_EQ(bounce().ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(tools.callsOf(kOsascript).isEmpty());
}

TEST_F(LogicPrintTest, BounceThatWritesNoFileOrAnEmptyOneFailsWithoutAPath)
{
    const LimitFloor floor; // aims at a limit
    // The value -1 stands for no file at all, since no writing rule is added for it; 0 creates an
    // empty file. Both must count as a failed bounce, although the script itself reported no
    // error.
    for (const int bytes : {-1, 0}) {
        // Each call of bounce adds its own rule for the end of the bounce, so the rules are
        // cleared before a new pass.
        tools.clearRules();
        if (bytes == 0)
            bounceWrites(QStringLiteral("Song_Drums"), QStringLiteral(".wav"), 0);
        arrivals.clear();
        const PrintBounceResult result = bounce();
        EXPECT_EQ(result.ending, PrintBounceResult::Ending::failed);
        EXPECT_TRUE(result.paths.isEmpty());
        EXPECT_TRUE(result.error.contains(QStringLiteral("did not write the bounce Song_Drums")))
            << result.error.toStdString();
        ASSERT_FALSE(bodiesOf(kStrips).isEmpty());
        EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);
        EXPECT_TRUE(scriptsCalled().contains(QStringLiteral("script click mute off")));
    }
}

TEST_F(LogicPrintTest, EndOfBounceWaitHasABoundAndHonoursTheStop)
{
    const LimitFloor floor; // aims at a limit
    // Added before bounce adds its own rule, and the earlier rule wins, so the probe keeps
    // reporting a running bounce until the limit or a stop ends the wait.
    tools.addRule({{"tool", "osascript"}, {"contains", Json::array({"@@@BOUNCING@@@"})}, {"stderr", "@@@BOUNCING@@@\n"}});
    // 3000 ms is the limit that the expected message states as 3 s.
    logic->setBounceLimitMs(3000);
    const PrintBounceResult limited = bounce();
    EXPECT_EQ(limited.ending, PrintBounceResult::Ending::failed);
    EXPECT_EQ(limited.error, QStringLiteral("Logic export stopped: the bounce of Song_Drums did not end within 3 s."));
    EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);

    // Back to the normal limit, so that the second bounce ends through the stop and not through
    // the short limit.
    logic->setBounceLimitMs(kLogicBounceLimitMs);
    arrivals.clear();
    // Stopped once the bounce runs: when Logic has been asked whether it
    // still bounces.
    const auto probes = [this] { return scriptsCalled().count(QStringLiteral("script bounce probe")); };
    // The first bounce has probed already. Without this baseline the stop would fire at once,
    // before the second bounce had started.
    const qsizetype probedBefore = probes();
    const StopWhen whileBouncing([&] { return probes() > probedBefore; });
    const PrintBounceResult cancelled = bounce(whileBouncing.token());
    EXPECT_EQ(cancelled.ending, PrintBounceResult::Ending::cancelled);
    EXPECT_TRUE(cancelled.paths.isEmpty());
    EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);
    EXPECT_TRUE(scriptsCalled().endsWith(QStringLiteral("script click mute off")));
}

// Logic goes on bouncing after a stop: the Click mute and the solos are
// released only once a look finds its bounce over.
TEST_F(LogicPrintTest, AStopReleasesTheMixerOnlyAfterLogicsBounceHasEnded)
{
    const Json bouncing = {{"stderr", "@@@BOUNCING@@@\n"}};
    const Json over = {{"stderr", "@@@DONE@@@\n"}};
    // The answers are given in order, one for each look: four times still bouncing, then over.
    tools.addRule({{"tool", "osascript"},
                   {"contains", Json::array({"@@@BOUNCING@@@"})},
                   {"responses", Json::array({bouncing, bouncing, bouncing, bouncing, over})}});
    // Stopped at the first look, while Logic still bounces.
    const StopWhen atFirstLook([this] { return probes() >= 1; });
    const PrintBounceResult result = bounce(atFirstLook.token());

    EXPECT_EQ(result.ending, PrintBounceResult::Ending::cancelled);
    EXPECT_TRUE(result.paths.isEmpty());
    // The stop is asked at the first look, but the looks go on until the fifth finds the bounce
    // over. Fewer would mean that the wait was dropped while Logic was still rendering.
    EXPECT_EQ(probes(), 5);
    const QStringList seq = sequence();
    const qsizetype lastLook = seq.lastIndexOf(QStringLiteral("script bounce probe"));
    // Takes the first release in the sequence, so the comparison below shows that no release at
    // all came before the last look.
    const qsizetype clickOff = seq.indexOf(QStringLiteral("script click mute off"));
    ASSERT_GE(clickOff, 0);
    EXPECT_GT(clickOff, lastLook) << seq.join(u'\n').toStdString();
    EXPECT_EQ(seq.mid(clickOff), (QStringList{QStringLiteral("script click mute off"), kStrips}));
    EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Stop asked: waiting for Logic's bounce to end")));
}

// When Logic cannot be asked after a stop, the mixer is still released, in
// a bounded time.
TEST_F(LogicPrintTest, AStopReleasesTheMixerWhenLogicCannotBeAsked)
{
    const LimitFloor floor; // aims at a limit
    const Json bouncing = {{"stderr", "@@@BOUNCING@@@\n"}};
    const Json failed = {{"exitCode", 1}, {"stderr", "execution error: System Events got an error (-1728)\n"}};
    // The first look finds a running bounce and triggers the stop; the following ones get the
    // error, as the last answer in the list is repeated.
    tools.addRule({{"tool", "osascript"},
                   {"contains", Json::array({"@@@BOUNCING@@@"})},
                   {"responses", Json::array({bouncing, failed})}});
    const StopWhen atFirstLook([this] { return probes() >= 1; });
    const PrintBounceResult result = bounce(atFirstLook.token());
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::cancelled);
    // One look that was answered, then the allowed number of failures in a row. After that the
    // wait gives up, because a mixer left soloed for good is worse than an early release.
    EXPECT_EQ(probes(), 1 + kBounceProbeFailuresInARow);
    EXPECT_EQ(lastBodyOf(kStrips)["engaged"], false);
    EXPECT_TRUE(scriptsCalled().endsWith(QStringLiteral("script click mute off")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Logic's bounce was not seen to end after the stop")));
}

TEST_F(LogicPrintTest, OnlyALookThatFindsTheBounceOverEndsTheWait)
{
    const LimitFloor floor; // aims at a limit
    const Json failed = {{"exitCode", 1}, {"stderr", "execution error: System Events got an error (-1728)\n"}};
    const Json silent = {{"exitCode", 0}};
    const Json bouncing = {{"stderr", "@@@BOUNCING@@@\n"}};
    const Json over = {{"stderr", "@@@DONE@@@\n"}};
    const struct {
        const char *what;
        Json responses;
        LogicBounceEnd end;
        qsizetype probes;
    } cases[] = {
        {"failed looks", Json::array({failed}), LogicBounceEnd::unanswered, kBounceProbeFailuresInARow},
        {"silent looks", Json::array({silent}), LogicBounceEnd::unanswered, kBounceProbeFailuresInARow},
        {"a failed look amid the bounce", Json::array({bouncing, failed, bouncing, over}), LogicBounceEnd::done, 4},
        {"a look that finds it over", Json::array({over}), LogicBounceEnd::done, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tools.clearRules();
        // The calls of earlier cases are still recorded, so each case counts from here.
        const qsizetype before = probes();
        tools.addRule({{"tool", "osascript"}, {"contains", Json::array({"@@@BOUNCING@@@"})}, {"responses", c.responses}});
        // A wait that goes on past what the case allows is stopped.
        const StopWhen tooMany([&] { return probes() - before > c.probes + 5; });
        // The limit of 36'000'000 ms is ten hours, far out of reach, so the outcome comes from the
        // answers and not from the clock.
        const LogicBounceWait wait = runTask(checkIfBounceIsDone(tooMany.token(), logicProcess, 36'000'000), 120000);
        EXPECT_EQ(wait.end, c.end);
        EXPECT_EQ(probes() - before, c.probes);
        // An unanswered wait has to carry the reason of its last failed look, so that the caller
        // can report it.
        if (c.end == LogicBounceEnd::unanswered) {
            EXPECT_FALSE(wait.lastFailure.isEmpty());
        }
    }
}

TEST_F(LogicPrintTest, TheLooksOwnTimeCountsAgainstTheBounceBudget)
{
    const LimitFloor floor; // the budget of a minute meets the floor of a limit
    // Each look takes longer than a third of the budget; the pauses between
    // them take next to nothing at this pace.
    tools.addRule({{"tool", "osascript"},
                   {"contains", Json::array({"@@@BOUNCING@@@"})},
                   {"stderr", "@@@BOUNCING@@@\n"},
                   {"sleepMs", kAimedFloorMs / 3 + 50}});
    // If the time of the looks were not counted, the wait would go on almost without end; this
    // stop ends it at the ninth look, and the checks below then fail.
    const StopWhen tooMany([&] { return probes() > 8; });
    const LogicBounceWait wait = runTask(checkIfBounceIsDone(tooMany.token(), logicProcess, 60'000), 120000);
    EXPECT_EQ(wait.end, LogicBounceEnd::timeLimit);
    // Three looks of a third of the budget plus 50 ms each already exceed it, so the wait ends
    // after about three; the fourth is allowed as margin.
    EXPECT_LE(probes(), 4);
}

TEST_F(LogicPrintTest, StopBetweenFormatsKeepsTheDoneKeys)
{
    // The stop is asked before the print begins, so the check ahead of the first format has to
    // catch it. No mixer was touched, and so no release is expected either.
    StopSource stop;
    stop.request_stop();
    const PrintBounceResult result = bounce(stop.get_token());
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::cancelled);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("Bounce cancelled — skipping remaining formats for Drums")));
}

TEST_F(LogicPrintTest, WithoutTheMasterSelectsTheTracksAndExportsThem)
{
    // Without the master there is no bounce and no server call: scripts select the tracks in Logic
    // and drive its export dialog.
    exportData.includeMaster = false;
    exportData.audioFormat = AudioFormat::mp3;
    print.tracks = {track("1", "Kick"), track("2", "Snare", false), track("3", "Bass \"DI\"")};
    // This path joins the base name and the print name without an underscore, SongDrums, where a
    // bounce has Song_Drums.
    exportWrites(QStringLiteral("SongDrums_Kick.wav"));

    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::done) << result.error.toStdString();
    // The export counts as done although no path is recorded, so callers cannot use an empty list
    // as a sign of failure here.
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_EQ(result.warnings.size(), 1);
    EXPECT_TRUE(result.warnings.value(0).contains(QStringLiteral("MP3")));
    EXPECT_TRUE(server.requests().isEmpty());
    // Waits until the calls are recorded before the list is judged as a whole; reading it at once
    // could miss the last scripts.
    ASSERT_TRUE(waitUntil([this] { return scriptsCalled().size() >= 4; }));
    const QStringList scripts = scriptsCalled();
    EXPECT_EQ(scripts.first(), QStringLiteral("script select tracks"));
    EXPECT_TRUE(scripts.contains(QStringLiteral("script export multi")));
    EXPECT_TRUE(scripts.contains(QStringLiteral("script export dialog")));
    EXPECT_FALSE(scripts.contains(QStringLiteral("script open bounce")));
    const QString selection = tools.callsOf(kOsascript).first().argv.value(1);
    // The names go into the script as a list of quoted strings, so a quote inside a name must be
    // escaped or it would end the string early. Snare is not selected and is left out.
    EXPECT_TRUE(selection.contains(QStringLiteral("set targetNames to {\"Kick\", \"Bass \\\"DI\\\"\"}")));
    EXPECT_TRUE(console.contains(
        QStringLiteral("Logic without-master export has no MP3 option — exporting WAV instead")));
}

TEST_F(LogicPrintTest, WithoutTheMasterFailsWhenNothingIsWritten)
{
    const LimitFloor floor; // aims at a limit
    exportData.includeMaster = false;
    // With individual tracks on, the single-file export script is used in place of the multi one.
    // No rule writes a file, so the export has to end as failed.
    print.format.individualTracks = true;
    const PrintBounceResult result = bounce();
    EXPECT_EQ(result.ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(result.warnings.isEmpty());
    ASSERT_TRUE(waitUntil([this] { return scriptsCalled().contains(QStringLiteral("script export single")); }));
}

TEST_F(LogicPrintTest, FilesLeftFromAnEarlierExportOfTheSameNameDoNotCount)
{
    // Without the master: an earlier export left the file, this one writes nothing.
    exportData.includeMaster = false;
    QFile left(folder.filePath(QStringLiteral("SongDrums_Kick.wav")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write(QByteArray(2048, 'x'));
    left.close();
    // No writing rule is set, so the old file stays as it was. Looking only for a file of the
    // right name would take this run for a success.
    const PrintBounceResult without = bounce();
    EXPECT_EQ(without.ending, PrintBounceResult::Ending::failed);
    EXPECT_TRUE(without.error.contains(QStringLiteral("did not write the export SongDrums"))) << without.error.toStdString();

    // The same export writing its file again is done.
    tools.clearRules();
    // The new size of 4096 bytes replaces the 2048 of the old file, so the rewrite can be seen
    // from the file itself.
    exportWrites(QStringLiteral("SongDrums_Kick.wav"), 4096);
    const PrintBounceResult rewritten = bounce();
    EXPECT_EQ(rewritten.ending, PrintBounceResult::Ending::done) << rewritten.error.toStdString();
    EXPECT_EQ(QFileInfo(left.fileName()).size(), 4096);
}

TEST_F(LogicPrintTest, EveryBounceOfAPrintUsesTheLabelsLookedUpOnce)
{
    // Neither selected track has a label, so each of the four bounces depends on the lookup. A
    // second request for the strips would show that the labels found were not kept for the rest of
    // the print.
    print.format.individualTracks = true;
    print.tracks = {track("1", "Kick"), track("2", "Snare", false), track("3", "Bass")};
    server.setMixerStrips(Json::array({Json{{"name", "Kick"}, {"label", "Audio 1"}},
                                       Json{{"name", "Snare"}, {"label", "Audio 2"}},
                                       Json{{"name", "Bass"}, {"label", "Audio 3"}}}));
    exportData.multipleAudioFormats = {MultipleAudioFormatModel({.bitDepth = 24, .sampleRate = 48000}),
                                       MultipleAudioFormatModel({.bitDepth = 16, .sampleRate = 44100})};
    for (const char *name : {"Song_Drums_Kick", "Song_Drums_Bass", "Song_Drums_Kick_44-1k@16",
                             "Song_Drums_Bass_44-1k@16"})
        bounceWrites(QString::fromUtf8(name));

    const PrintBounceResult result = bounce();
    ASSERT_EQ(result.ending, PrintBounceResult::Ending::done) << result.error.toStdString();
    EXPECT_EQ(result.paths.size(), 4);
    EXPECT_EQ(sequence().count(kLabels), 1);
    // Each bounce solos its own track with the label found for it.
    QStringList soloed;
    // Requests with engaged false, the clearing and the releases, are passed over; what remains is
    // one solo for each bounce, in the order the bounces ran.
    for (const Json &body : bodiesOf(kStrips))
        if (body["engaged"] == true)
            for (const Json &t : body["targets"])
                soloed << QString::fromStdString(t["name"].get<std::string>() + "=" + t["label"].get<std::string>());
    // The order is both tracks in the first format, then both in the second. A wrong label would
    // solo another strip, and the file would hold the wrong track under the right name.
    EXPECT_EQ(soloed, (QStringList{QStringLiteral("Kick=Audio 1"), QStringLiteral("Bass=Audio 3"),
                                   QStringLiteral("Kick=Audio 1"), QStringLiteral("Bass=Audio 3")}));
}

} // namespace
} // namespace velto::test
