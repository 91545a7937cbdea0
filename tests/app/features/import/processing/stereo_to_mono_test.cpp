/*
 * Checks the conversion of fake stereo tracks to mono against a fake converter program. A test
 * registers the converter's answers, adds tracks, and runs the conversion over their keys; the
 * outcome is then read from the shared state, the console log and the recorded converter calls.
 * The answer has two lines, the kind of stereo and the URL of the new file, and what happens to a
 * track depends on both.
 */
#include "app/features/import/screen/home_fixture.h"

#include "fakes/fake_tools.h"
#include "features/import/processing/stereo_to_mono.h"
#include "support/limit_floor.h"

namespace velto::test {
namespace {

// The constructor switches conversion on, so a test that wants it off has to say so. Each test
// passes the converter path itself and can point it elsewhere.
class StereoToMonoTest : public HomeFixture {
protected:
    StereoToMonoTest()
    {
        tracks().setStereoMonoActive(true);
    }
    // Puts the same file into the track list and the file list, as the conversion has to replace
    // it in both. The info defaults to an empty object, which does not mark the track as silent.
    quint64 add(const QString &path, const Json &info = Json::object())
    {
        const AudioFile f = file(path);
        const QString name = fileDisplayName(f);
        Instrument t({0xFF000000, f, info, name, name, "drums"});
        tracks().addInstrument(t);
        files().addFiles({f});
        return t.key();
    }
    QList<quint64> allKeys() const
    {
        QList<quint64> keys;
        for (const auto &t : state.instrumentNotifierProvider().tracks())
            keys << t.key();
        return keys;
    }
    // Needs at least one track, and the reference holds only until the list changes.
    const Instrument &first() const { return state.instrumentNotifierProvider().tracks().first(); }

    FakeTools tools{{"vm"}};
    QString converter = tools.binDir() + QStringLiteral("/vm");
};

TEST_F(StereoToMonoTest, ConvertedFileTakesThePlaceOfTheDroppedOne)
{
    // The path comes as a URL: %20 must turn into a space while the plus sign stays, giving
    // /tmp/mono kick+1.wav.
    tools.answer("vm", {"/s/kick.wav"}, "Fake Stereo\nfile:///tmp/mono%20kick+1.wav\n");
    add("/s/kick.wav");
    int hookCalls = 0;
    // Set after the track was added, so that only the swap of the file is counted.
    files().setOnAdded([&] { ++hookCalls; });
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));

    EXPECT_EQ(first().v2m, (Json{{"type", "Fake Stereo"}}));
    EXPECT_TRUE(first().hasV2m);
    EXPECT_EQ(first().originalFilePath, "/s/kick.wav");
    EXPECT_EQ(fileDisplayPath(*first().file), "/tmp/mono kick+1.wav");
    // The track goes on showing the dropped name although its file now has another one.
    EXPECT_EQ(fileDisplayName(*first().file), "kick.wav");
    EXPECT_EQ(listedPaths(), QStringList{"/tmp/mono kick+1.wav"});
    EXPECT_EQ(hookCalls, 1);
    EXPECT_FALSE(state.importStateFlowProvider().isConvertingToMono());
    EXPECT_TRUE(console.contains("*** VM ***"));
    EXPECT_TRUE(console.contains("Running process with url: \"\"/s/kick.wav\"\""));
    // The doubled quotes belong to the log line only; the program gets the bare path as its one
    // argument.
    EXPECT_EQ(tools.callsOf("vm").first().argv, QStringList{"/s/kick.wav"});
}

TEST_F(StereoToMonoTest, NothingRunsWhenSwitchedOffOrEveryRowSaysNo)
{
    // A row with the value 1 declines its kind of stereo. With all rows declined, the converter
    // must not even be started.
    Json noRows = tracks().stereoMono();
    for (auto &row : noRows)
        row["value"] = "1";
    struct Case {
        bool active;
        Json rows;
    };
    const Case cases[] = {{false, tracks().stereoMono()}, {true, noRows}};
    add("/s/kick.wav");
    for (const auto &c : cases) {
        tracks().setStereoMonoActive(c.active);
        tracks().setStereoMono(c.rows);
        // Raised by hand, so that finding it lowered shows the call clears it even when there is
        // nothing to convert.
        state.importStateFlowProvider().setIsConvertingToMono(true);
        runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));
        EXPECT_FALSE(state.importStateFlowProvider().isConvertingToMono());
    }
    EXPECT_TRUE(tools.callsOf("vm").isEmpty());
}

TEST_F(StereoToMonoTest, DeclinedTracksAreOfferedAgainConvertedAndSilentOnesNever)
{
    tools.answer("vm", {"/s/a.wav"}, "Fake Stereo\nfile:///m/a.wav");
    tools.answer("vm", {"/s/b.wav"}, "Stereo\nkeep");
    add("/s/a.wav");
    add("/s/b.wav");
    add("/s/quiet.wav", {{"is_silence", "True"}});
    // The first run offers a and b. Track a is converted and left alone afterwards; b is answered
    // with Stereo, keeps an empty result and is offered again, which makes a, b, b. The silent
    // track is not offered in either run.
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));

    QStringList offered;
    for (const auto &call : tools.callsOf("vm"))
        offered << call.argv;
    EXPECT_EQ(offered, (QStringList{"/s/a.wav", "/s/b.wav", "/s/b.wav"}));
    EXPECT_TRUE(tracks().tracks()[1].v2m.empty());
}

TEST_F(StereoToMonoTest, ShortOutputIsAnErrorOfThatTrackOnly)
{
    // The second line, which should carry the file, is missing, so this track keeps an empty
    // result while the next one is still converted.
    tools.answer("vm", {"/s/a.wav"}, "just one line");
    tools.answer("vm", {"/s/b.wav"}, "Hard Panned Left\nfile:///m/b.wav");
    add("/s/a.wav");
    add("/s/b.wav");
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));
    EXPECT_TRUE(tracks().tracks()[0].v2m.empty());
    // The stored kind is read back in a short form, Left becoming L.
    EXPECT_EQ(tracks().tracks()[1].getV2m(), "Hard Panned L");
    EXPECT_TRUE(std::any_of(console.lines().begin(), console.lines().end(),
                            [](const QString &l) { return l.startsWith("Error in process: "); }));
}

TEST_F(StereoToMonoTest, HungConverterIsStoppedAtItsLimit)
{
    const LimitFloor floor; // aims at a limit
    // The limit is 120 s; at the test pace that is 120 ms, the fake sleeps far longer.
    tools.answer("vm", {"/s/a.wav"}, "Fake Stereo\nfile:///m/a.wav", {}, 0, 60000);
    // The second track answers at once, which shows that stopping the first converter does not end
    // the whole pass.
    tools.answer("vm", {"/s/b.wav"}, "Fake Stereo\nfile:///m/b.wav");
    add("/s/a.wav");
    add("/s/b.wav");
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter), 20000);

    EXPECT_TRUE(tracks().tracks()[0].v2m.empty());
    EXPECT_EQ(fileDisplayPath(*tracks().tracks()[0].file), "/s/a.wav");
    EXPECT_TRUE(tracks().tracks()[1].hasV2m);
    EXPECT_FALSE(state.importStateFlowProvider().isConvertingToMono());
    EXPECT_TRUE(console.contains("Error in process: the converter did not finish within 120 s and was stopped"));
}

TEST_F(StereoToMonoTest, MissingConverterLogsPerTrack)
{
    // A program that cannot be started must end in a log line and a lowered flag, not in an
    // exception from the task.
    converter = QStringLiteral("/nonexistent/vm");
    add("/s/a.wav");
    runTask(convertTracksToMono(state, engine.runner(), allKeys(), converter));
    EXPECT_TRUE(std::any_of(console.lines().begin(), console.lines().end(),
                            [](const QString &l) { return l.startsWith("Error in process: could not run"); }));
    EXPECT_FALSE(state.importStateFlowProvider().isConvertingToMono());
}

TEST(ConverterPathTest, FoundBesideTheProgramWithoutABundlePath)
{
    // Without a given path the converter is looked for beside the running program; a given path is
    // returned unchanged, whether or not it exists.
    const QString path = converterPath({});
    EXPECT_TRUE(path.endsWith("/vm"));
    EXPECT_FALSE(path.contains("MacOS"));
    EXPECT_EQ(converterPath("/opt/x/vm"), "/opt/x/vm");
}

} // namespace
} // namespace velto::test
