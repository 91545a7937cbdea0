/*
 * Checks how dropped files become named, coloured and sorted tracks. The first tests call the
 * classifier's static helpers directly; the others put files into the shared file list, run the
 * classifier against a fake local server, and read the tracks, the log, the server's requests and
 * the analytics events. A file whose name matches a custom type takes that type and asks the
 * server only for a refresh, while other files are classified by the server's labels. Failures
 * fall back to an unrecognised track, so that one bad file does not stop the rest.
 */
#include "app/features/import/screen/home_fixture.h"

#include "fakes/fake_tools.h"
#include "features/import/processing/stereo_to_mono.h"
#include "features/import/processing/track_classifier.h"
#include "support/missing_net_library.h"

namespace velto::test {
namespace {

// Sets up two categories, drums and bass. Kick In is a custom type at position 1 of category 0,
// and the tests that drop in_kick_01.wav rely on it.
class TrackClassifierTest : public HomeFixture {
protected:
    TrackClassifierTest()
    {
        categories().setCategories(
            {InstrumentClass(0xFFBC1516, "drums",
                             {InstrumentType("kick", "Kick"), InstrumentType::custom("kin", "Kick In")}, "Drums"),
             InstrumentClass(0xFF00BE2D, "bass", {InstrumentType("bass", "Bass")}, "Bass")});
    }
    // Only fills the file list; the test starts the run itself. The files go in with one call, as
    // one drop.
    void drop(const QStringList &paths)
    {
        QList<AudioFile> list;
        for (const auto &p : paths)
            list << file(p);
        files().addFiles(list);
    }
    // Counts whole lines that are equal to the text, not lines that contain it, so the expected
    // text has to be complete.
    int countLines(const QString &line) const { return int(console.lines().count(line)); }

    TrackClassifier classifier{state, withFakeServer(HomeServices{.analytics = analytics})};
};

TEST_F(TrackClassifierTest, FileTokens)
{
    // Names are lower-cased and cut at spaces, dots, underscores and hyphens, and empty pieces are
    // dropped, so __.wav gives no tokens at all.
    const QList<QPair<QString, QStringList>> cases = {
        {"Kick.aiff", {"kick"}},
        {"Snare_Top-01.wav", {"snare", "top", "01"}},
        {"in kick..01.WAV", {"in", "kick", "01", "wav"}}, // the extension is removed as written only
        {"__.wav", {}},
    };
    for (const auto &[name, tokens] : cases)
        EXPECT_EQ(TrackClassifier::fileTokens(name), tokens) << name.toStdString();
}

TEST_F(TrackClassifierTest, CustomTypeNeedsEveryTokenAndSeparatorOnlyNamesNeverMatch)
{
    InstrumentClassList list = categories().categories();
    list.append(InstrumentClass(0xFF000001, "odd", {InstrumentType::custom("sep", "_ -")}, "Odd"));
    // Kick In asks for kick and in, in whatever order: in_kick_01 has both, and the extra 01 does
    // no harm. The result is the category's position and the type's position within it, here 0 and
    // 1.
    EXPECT_EQ(TrackClassifier::matchCustomType(list, TrackClassifier::fileTokens("in_kick_01.wav")),
              std::make_optional(std::make_pair(0, 1)));
    EXPECT_EQ(TrackClassifier::matchCustomType(list, TrackClassifier::fileTokens("kick.wav")), std::nullopt);
    // The separator-only type has no tokens of its own, and a check that all of none are present
    // would pass for every file. Such a type must therefore be passed over.
    EXPECT_EQ(TrackClassifier::matchCustomType(list, TrackClassifier::fileTokens("_ -.wav")), std::nullopt);
}

TEST_F(TrackClassifierTest, LabelLookupTakesTheFirstOwnerAndColourTheLastSameNamedCategory)
{
    const InstrumentClassList list{InstrumentClass(0xFF000001, "a", {InstrumentType("kick", "Kick")}, "One"),
                                   InstrumentClass(0xFF000002, "b", {InstrumentType("kick", "Kick")}, "Two"),
                                   InstrumentClass(0xFF000003, "c", {}, "one")};
    // KICK is found without regard to case in both One and Two. The first owner wins, and its
    // category name comes back in lower case as the type.
    const Json found = TrackClassifier::getCustomType(list, {{"name", "Big Kick"},
                                                             {"instrument", {"KICK"}},
                                                             {"instrument_type", {"KICK"}}});
    EXPECT_EQ(found["type"], "one");
    // An unknown label keeps the name, extension included, and drops the label fields from the
    // result.
    const Json missing = TrackClassifier::getCustomType(list, {{"name", "Vox.wav"},
                                                               {"instrument", {"vocal"}},
                                                               {"instrument_type", {"vocal"}}});
    EXPECT_EQ(missing, (Json{{"name", "Vox.wav"}, {"type", "others"}}));
    // Category names are also compared without regard to case, so One fits the first and the third
    // entry, and the colour is that of the third.
    EXPECT_EQ(TrackClassifier::trackColor(list, "One", "Color palette", RunningDaw::none), 0xFF000003u);
}

TEST_F(TrackClassifierTest, ColourByStyleAndDaw)
{
    const InstrumentClassList list = categories().categories();
    struct Case {
        const char *group, *style;
        RunningDaw daw;
        quint32 color;
    };
    // The style decides first in Pro Tools: the palette gives the category's colour, Default the
    // colour of unrecognised tracks, None black, even for others. Logic gets the category's colour
    // under both None and Default. A group that is in no category falls back to the colour of
    // unrecognised tracks.
    const Case cases[] = {
        {"drums", "Color palette", RunningDaw::protools, 0xFFBC1516},
        {"others", "Color palette", RunningDaw::protools, kOthersColor},
        {"drums", "Default", RunningDaw::protools, kOthersColor},
        {"drums", "None", RunningDaw::none, 0xFF000000},
        {"drums", "None", RunningDaw::logic, 0xFFBC1516},
        {"drums", "Default", RunningDaw::logic, 0xFFBC1516},
        {"nowhere", "Color palette", RunningDaw::none, kOthersColor},
        {"others", "None", RunningDaw::protools, 0xFF000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackClassifier::trackColor(list, c.group, c.style, c.daw), c.color)
            << c.group << " " << c.style << " " << runningDawText(c.daw).toStdString();
}

TEST_F(TrackClassifierTest, ClassifiesNamesColoursAndSortsADrop)
{
    // The label comes as Bass with a capital and still has to lead to the type bass.
    server.setInstrumentReply("DI", {{"instrument", {"Bass"}},
                                     {"category", {"bass"}},
                                     {"name", "bass di"},
                                     {"info", {{"sample_rate", 48000}, {"is_silence", "False"}}}});
    drop({"/s/Bass DI.wav", "/s/kick.wav", "/s/vox.wav"});
    runTask(classifier.run());

    // The drop order was bass, kick, vox. The tracks end up in the order of the categories, drums
    // before bass, with unrecognised ones last. The name from the server gets a capital first
    // letter.
    EXPECT_EQ(names(), (QStringList{"Kick", "Bass di", "Vox.wav"}));
    const Instrument *bass = trackNamed("Bass DI.wav");
    ASSERT_TRUE(bass);
    EXPECT_EQ(bass->type, "bass");
    EXPECT_EQ(bass->instrumentType, "bass");
    EXPECT_EQ(bass->color, 0xFF00BE2Du);
    EXPECT_TRUE(bass->processed);
    EXPECT_EQ(bass->info["sample_rate"], 48000);
    EXPECT_EQ(trackNamed("vox.wav")->type, "others");
    EXPECT_EQ(trackNamed("vox.wav")->color, kOthersColor);
    EXPECT_FALSE(state.importStateFlowProvider().isClassifying());

    const auto request = server.requestsTo("/instrument").first();
    // The path contains a space, so it is decoded fully before the comparison.
    EXPECT_EQ(request.query.queryItemValue("filename", QUrl::FullyDecoded), "/s/Bass DI.wav");
    EXPECT_TRUE(request.query.hasQueryItem("repetition"));

    // One event is sent for the whole run and carries all three tracks, not one event per file.
    ASSERT_EQ(analytics->events.size(), 1);
    const Json &event = analytics->events.first().properties;
    EXPECT_EQ(analytics->events.first().name, "import_drag");
    EXPECT_EQ(event["tracks"].size(), 3u);
    EXPECT_EQ(event["daw"], "");
    EXPECT_TRUE(console.contains("*** All instruments have been processed ***"));
}

TEST_F(TrackClassifierTest, ALaterDropOffersTracksTheConverterDeclinedAgain)
{
    FakeTools tools{{"vm"}};
    const QString converter = tools.binDir() + QStringLiteral("/vm");
    // Works on the same state as the fixture's own classifier, but has a converter and a process
    // runner, so that its run also converts. Only this one is run here.
    TrackClassifier converting(
        state, withFakeServer(HomeServices{
                   .analytics = analytics, .monoConverter = converter, .processRunner = engine.sharedRunner()}));
    tracks().setStereoMonoActive(true);
    tools.answer("vm", {"/s/kick.wav"}, "Stereo\nkept\n");
    drop({"/s/kick.wav"});
    runTask(converting.run());
    EXPECT_EQ(tools.callsOf("vm").size(), 1);
    EXPECT_TRUE(trackNamed("kick.wav")->v2m.empty());

    // The second drop offers both; the first is now converted.
    tools.clearRules();
    // With the earlier rule cleared, kick now gets a different answer. Snare has no rule, as the
    // test only checks that it was offered.
    tools.answer("vm", {"/s/kick.wav"}, "Fake Stereo\nfile:///tmp/kick-mono.wav\n");
    drop({"/s/snare.wav"});
    runTask(converting.run());
    QStringList offered;
    for (const auto &call : tools.callsOf("vm"))
        offered << call.argv;
    // Kick alone in the first run, then kick and snare in the second: three calls in that order.
    EXPECT_EQ(offered, (QStringList{"/s/kick.wav", "/s/kick.wav", "/s/snare.wav"}));
    EXPECT_EQ(trackNamed("kick.wav")->v2m, (Json{{"type", "Fake Stereo"}}));
}

TEST_F(TrackClassifierTest, FileRenameSettingTwoUsesTheDroppedName)
{
    // With this setting the name is taken from the file without its extension, and the capitals in
    // DI are kept.
    tracks().setTrackRenameSettings(TrackRenaming::keepFilename);
    tracks().setRenamingStyle("0");
    drop({"/s/Bass DI.wav"});
    runTask(classifier.run());
    EXPECT_EQ(names(), QStringList{"Bass DI"});
}

TEST_F(TrackClassifierTest, FailingClassifierFallsBackAfterThreeAttemptsAndTheRunGoesOn)
{
    const FakeResponse failing = FakeResponse::text("down", 500);
    // The replies are handed out in order, so this relies on files being classified one after
    // another. Three failures use up the attempts for the first file and the fourth reply goes to
    // kick.wav, which makes 4 requests.
    server.respondSequence("GET", "/instrument",
                           {failing, failing, failing,
                            FakeResponse::json({{"instrument", {"kick"}},
                                                {"category", {"drums"}},
                                                {"name", "kick"},
                                                {"info", Json::object()}})});
    drop({"/s/Odd Thing.wav", "/s/kick.wav"});
    runTask(classifier.run());

    EXPECT_EQ(server.requestsTo("/instrument").size(), 4);
    const Instrument *odd = trackNamed("Odd Thing.wav");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->type, "others");
    EXPECT_EQ(odd->name, "Odd Thing.wav");
    EXPECT_EQ(odd->color, kOthersColor);
    EXPECT_EQ(trackNamed("kick.wav")->type, "drums");
    EXPECT_TRUE(console.contains(
        "Localserver classify failed for Odd Thing.wav after 3 attempts: Exception: Bad response: 500"));
}

TEST_F(TrackClassifierTest, WithoutTheNetworkLibraryEachFileIsGivenUpAtOnceWithTheReasonDropAfterDrop)
{
    // The pauses between attempts are real here: a classifier that waited
    // 1 s between three attempts per file would not settle the first drop
    // within the bound of runTask.
    setDelayPace(1.0);
    // The library counts as missing for as long as this object lives. It is held in an optional so
    // that the test can bring the library back midway.
    std::optional<MissingNetLibrary> missing(std::in_place);
    const QString reason = QStringLiteral("Exception: Network error occurred: The library ") +
                           MissingNetLibrary::kPath + QStringLiteral(" was not found");
    QStringList first;
    // With two pauses of 1 s for each file, these 40 files would take 80 s in all.
    for (int i = 1; i <= 40; ++i)
        first << QStringLiteral("/s/take %1.wav").arg(i);
    first << QStringLiteral("/s/in_kick_01.wav"); // a custom match asks for a refresh instead
    const QStringList second{"/s/second kick.wav", "/s/second bass.wav"};

    for (const QStringList &paths : {first, second}) {
        drop(paths);
        runTask(classifier.run());
        EXPECT_FALSE(classifier.isRunning());
        EXPECT_FALSE(state.importStateFlowProvider().isClassifying());
    }

    const auto &listed = tracks().tracks();
    // 41 files from the first drop and 2 from the second make 43 tracks: none is lost and none is
    // listed twice.
    ASSERT_EQ(listed.size(), first.size() + second.size());
    for (const QString &path : first + second) {
        const QString name = path.section(u'/', -1);
        SCOPED_TRACE(name.toStdString());
        const Instrument *t = trackNamed(name);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->processed);
        // The custom match needs only the file name, so the type holds without the server. Just
        // the refresh fails, and that is logged once in its own words.
        if (name == QStringLiteral("in_kick_01.wav")) {
            EXPECT_EQ(t->type, "drums");
            EXPECT_EQ(t->name, "In_kick_01.wav");
            EXPECT_EQ(countLines(QStringLiteral("Instrument refresh failed for in_kick_01.wav: ") + reason), 1);
            continue;
        }
        // As any file whose classification failed: an unrecognised track
        // under its dropped name.
        EXPECT_EQ(t->type, "others");
        EXPECT_EQ(t->instrumentType, "others");
        EXPECT_EQ(t->color, kOthersColor);
        // Compared without regard to case because the casing style still applies to the fallback
        // name: take 1.wav is shown as Take 1.wav.
        EXPECT_EQ(t->name.toLower(), name.toLower());
        EXPECT_EQ(countLines(QStringLiteral("Localserver classify failed for ") + name +
                             QStringLiteral(", not tried again: ") + reason),
                  1);
    }
    EXPECT_FALSE(console.hasLineContaining(QStringLiteral("after 3 attempts")));
    // The failure comes before anything is sent, so the server sees no request from either drop.
    EXPECT_TRUE(server.requests().isEmpty());
    // Each of the two runs still finishes normally, with one event and one closing line.
    EXPECT_EQ(analytics->events.size(), 2);
    EXPECT_EQ(countLines("*** All instruments have been processed ***"), 2);

    // The library in place again: the next drop is classified by the server.
    missing.reset();
    drop({"/s/kick.wav"});
    runTask(classifier.run());
    EXPECT_EQ(trackNamed("kick.wav")->type, "drums");
    EXPECT_EQ(server.requestsTo("/instrument").size(), 1);
}

TEST_F(TrackClassifierTest, UnusableRepliesAreRetried)
{
    // The first reply lacks the info object and the second has a number where a label should be,
    // so both are asked for again. The third has its info and a null label, which is accepted, and
    // that makes 3 requests.
    server.respondSequence("GET", "/instrument",
                           {FakeResponse::json({{"instrument", {"kick"}}, {"category", {"drums"}}}),
                            FakeResponse::json({{"info", Json::object()}, {"instrument", {3}}, {"category", {"x"}}}),
                            FakeResponse::json({{"info", {{"is_silence", "False"}}},
                                                {"instrument", {nullptr}},
                                                {"category", Json::array()}})});
    drop({"/s/kick.wav"});
    runTask(classifier.run());
    EXPECT_EQ(server.requestsTo("/instrument").size(), 3);
    // A null label keeps the defaults.
    EXPECT_EQ(trackNamed("kick.wav")->type, "others");
    EXPECT_EQ(trackNamed("kick.wav")->info["is_silence"], "False");
}

TEST_F(TrackClassifierTest, CorruptedFileIsRemovedAndTheNextOneClassified)
{
    // A file reported as corrupted leaves both the track list and the file list. The removal
    // happens while the run goes through its files, and the next one must not be skipped by it.
    server.setInstrumentReply("broken", {{"corrupted", true}});
    drop({"/s/broken.wav", "/s/kick.wav"});
    runTask(classifier.run());
    EXPECT_EQ(names(), QStringList{"Kick"});
    EXPECT_EQ(listedPaths(), QStringList{"/s/kick.wav"});
}

TEST_F(TrackClassifierTest, CustomTypeMatchAsksForARefreshOnlyForMatchingFiles)
{
    // The refresh supplies only the name and the info. The type and the category come from the
    // custom match.
    server.on("GET", "/instrument_refresh", [](const RecordedRequest &) {
        return FakeResponse::json({{"name", "kick in"}, {"info", {{"channels", 1}}}});
    });
    drop({"/s/my stems/in_kick_01.wav", "/s/kick.wav"});
    runTask(classifier.run());

    // Each value arrives as it is: the path the server opens, the type's name.
    const auto refreshes = server.requestsTo("/instrument_refresh");
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes.first().query.queryItemValue("filename", QUrl::FullyDecoded), "/s/my stems/in_kick_01.wav");
    EXPECT_EQ(refreshes.first().query.queryItemValue("instrument_name", QUrl::FullyDecoded), "Kick In");
    // The one plain classification is for kick.wav; the matched file must not be sent there as
    // well.
    EXPECT_EQ(server.requestsTo("/instrument").size(), 1);
    const Instrument *custom = trackNamed("in_kick_01.wav");
    EXPECT_EQ(custom->instrumentType, "kin");
    EXPECT_EQ(custom->type, "drums");
    EXPECT_EQ(custom->name, "Kick in");
    EXPECT_EQ(custom->info["channels"], 1);
}

TEST_F(TrackClassifierTest, FailingRefreshKeepsTheCustomMatchAndTheDroppedName)
{
    // Unlike a failed classification, a failed refresh does not turn the track into an
    // unrecognised one. Only the name falls back to the dropped one, with its first letter raised.
    server.respond("GET", "/instrument_refresh", FakeResponse::text("no", 500));
    drop({"/s/in_kick_01.wav", "/s/bass.wav"});
    runTask(classifier.run());
    const Instrument *custom = trackNamed("in_kick_01.wav");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->type, "drums");
    EXPECT_EQ(custom->name, "In_kick_01.wav");
    EXPECT_EQ(trackNamed("bass.wav")->type, "bass");
    EXPECT_EQ(analytics->events.size(), 1);
}

TEST_F(TrackClassifierTest, SilentFileStaysAnOthersTrackWithItsDroppedName)
{
    // The silence mark arrives as the text True, not as a boolean, and it outweighs the kick and
    // drums labels in the same reply.
    server.setInstrumentReply("quiet", {{"instrument", {"kick"}},
                                        {"category", {"drums"}},
                                        {"name", "kick"},
                                        {"info", {{"is_silence", "True"}}}});
    drop({"/s/quiet Kick.wav"});
    runTask(classifier.run());
    const Instrument *t = trackNamed("quiet Kick.wav");
    EXPECT_EQ(t->type, "others");
    EXPECT_EQ(t->color, kOthersColor);
    EXPECT_EQ(t->name, "Quiet Kick.wav"); // the casing style applies at the end of the pass
}

TEST_F(TrackClassifierTest, FileAddedDuringARunIsTakenByTheFollowUpRun)
{
    bool added = false;
    // Called while the run waits for the server, so the file is added in the middle of it. The
    // flag keeps this to one time, as the follow-up run sends requests through here too.
    server.setRequestObserver([&](const RecordedRequest &) {
        if (!added) {
            added = true;
            files().addFiles({file("/s/bass.wav")});
            // A second start while the run is going returns at once.
            runTask(classifier.run());
        }
    });
    drop({"/s/kick.wav"});
    runTask(classifier.run());
    EXPECT_EQ(names(), (QStringList{"Kick", "Bass"}));
    // One closing line comes from the first run and one from the follow-up, although the test
    // waits for a single call.
    EXPECT_EQ(countLines("*** All instruments have been processed ***"), 2);
    EXPECT_FALSE(classifier.isRunning());
}

TEST_F(TrackClassifierTest, TenRequestsStartOneRun)
{
    // The loop never returns to the event loop, so the ten requests pile up before a run can
    // finish. They have to merge into one run that takes all ten files.
    for (int i = 0; i < 10; ++i) {
        files().addFiles({file(QStringLiteral("/s/kick %1.wav").arg(i))});
        classifier.requestRun();
    }
    ASSERT_TRUE(waitUntil([&] { return countLines("*** All instruments have been processed ***") == 1; }));
    // Gives a surplus run that is still queued a chance to start before the lines are counted
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(countLines("*** All instruments have been processed ***"), 1);
    EXPECT_EQ(tracks().tracks().size(), 10);
}

// The last line is never reached, but its co_return makes this function a coroutine. The exception
// is then raised when the task is awaited, not when the function is called.
QCoro::Task<QString> unreadableSerial()
{
    throw VeltoError("Failed to get Mac serial number: no ioreg");
    co_return QString();
}

TEST_F(TrackClassifierTest, UnreadableSerialReadsAsEmpty)
{
    TrackClassifier withSerial(
        state, withFakeServer(HomeServices{.macSerial = [] { return unreadableSerial(); }, .analytics = analytics}));
    drop({"/s/kick.wav"});
    runTask(withSerial.run());
    ASSERT_EQ(analytics->events.size(), 1);
    // The failed lookup is swallowed: the event is still sent, with an empty serial, and the track
    // is classified as usual.
    EXPECT_EQ(analytics->events.first().properties["serial"], "");
    EXPECT_EQ(names(), QStringList{"Kick"});
}

} // namespace
} // namespace velto::test
