/*
 * Checks recolouring, strip silence, instrument refresh and the Pro Tools command batch by running
 * them against state holders and fake servers. The recolour cases change the holders directly and
 * read the track colours back. The local-server cases look at the recorded path, query and body of
 * each request. The batch case takes its tracks and session from the shared import fixture and
 * reads the order of the Import commands from the fake Pro Tools.
 */
#include "app/core/daw/track_operations/import_fixture.h"

#include "core/daw/track_operations/color_data.h"
#include "core/daw/track_operations/import_calls.h"
#include "core/repositories/local_server_repository.h"
#include "fakes/http_fake_server.h"
#include "state/engine_values.h"

#include <cmath>

namespace velto::test {
namespace {

// Both categories know a snare, spelled "Snare" in drums and "snare" in perc. "Vox" has a type
// that no category lists and "Untyped" has none, so a palette recolour meets two tracks it must
// leave alone.
class RecolorTracksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        categories().setCategories(
            {InstrumentClass(0xFFBC1516, "drums", {InstrumentType("kick", "Kick"), InstrumentType("Snare", "Snare")}),
             InstrumentClass(0xFF00BE2D, "perc", {InstrumentType("snare", "Snare")})});
        settings().setInstruments({track("Kick", 0xFF111111), track("Snare", 0xFF222222), track("Vox", 0xFF333333),
                                   Instrument({.color = 0xFF444444, .name = "Untyped"})});
    }
    static Instrument track(const QString &type, quint32 color)
    {
        Instrument t({.color = color, .name = type});
        t.instrumentType = type;
        return t;
    }
    QList<quint32> colors() const
    {
        QList<quint32> out;
        for (const auto &t : settings().tracks())
            out << t.color;
        return out;
    }
    InstrumentNotifier &settings() const { return state.instrumentNotifierProvider(); }
    InstrumentClassNotifier &categories() const { return state.instrumentClassProvider(); }
    UtilityStates &utility() const { return state.utilityStatesProvider(); }

    mutable StateContainer state;
};

TEST_F(RecolorTracksTest, ColourSettingOfTheDetectedDaw)
{
    const QList<quint32> original{0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444};
    const quint32 d = kDefaultTrackColor;
    const quint32 black = 0xFF000000;
    struct Case {
        const char *daw, *proTools, *logic;
        QList<quint32> colors;
        // One notification is expected per track whose colour changes: the palette row recolours
        // Kick and Snare and gives 2, the rows that keep the original colours give 0.
        int notifications;
    };
    // The first two rows swap the settings to show that "none" follows the Pro Tools one. With
    // "logic" the second setting decides, so "Auto (96)" gives the default colour although the Pro
    // Tools setting is "None". "Auto (24)" differs by program: default colour under Logic, no
    // change under the Pro Tools setting.
    const std::vector<Case> cases = {
        // Types match ignoring case; the last matching category wins.
        {"none", "Color palette", "Default", {0xFFBC1516, 0xFF00BE2D, 0xFF333333, 0xFF444444}, 2},
        {"none", "Default", "Color palette", {d, d, d, d}, 4},
        {"protools", "None", "Auto (96)", {black, black, black, black}, 4},
        {"logic", "None", "Auto (96)", {d, d, d, d}, 4},
        {"logic", "Default", "Auto (24)", {d, d, d, d}, 4},
        {"logic", "Default", "None", original, 0},
        {"none", "Auto (24)", "Default", original, 0},
        {"all", "Something else", "Default", original, 0},
    };
    for (const auto &c : cases) {
        // gtest runs SetUp once per test, so it is called again here to undo the colours of the
        // previous case. Without it a row that expects the original colours would see the last
        // recolouring.
        SetUp();
        utility().setDaw(runningDawFromText(c.daw));
        settings().setColorCodeSetting(c.proTools);
        settings().setColorCodeSettingLogic(c.logic);
        int notified = 0;
        // Connected after the settings are in place, so their own change signals are not counted.
        // The lambda refers to this pass's counter, hence the disconnect before the pass ends.
        const auto connection = QObject::connect(&settings(), &StateHolder::changed, [&] { ++notified; });
        recolorImportList(settings(), categories(), utility());
        QObject::disconnect(connection);
        EXPECT_EQ(colors(), c.colors) << c.daw << " " << c.proTools << " " << c.logic;
        EXPECT_EQ(notified, c.notifications) << c.daw << " " << c.proTools << " " << c.logic;
    }
}

TEST(StripSilenceLogicTest, QueryParameters)
{
    struct Case {
        double threshold, minimum, pre, post;
        QList<QPair<QString, QString>> query;
    };
    // The threshold is cut toward zero to a whole number, so -80.7 gives "-80" and -0.9 gives "0"
    // without a sign. The other three keep their fraction, and a whole number still gets a
    // decimal: 2 becomes "2.0".
    const std::vector<Case> cases = {
        {-80, 1.5, 0.25, 0.5, {{"threshold_param", "-80"}, {"minimum_param", "1.5"}, {"pre_param", "0.25"}, {"post_param", "0.5"}}},
        {-80.7, 2, 0.1, 3, {{"threshold_param", "-80"}, {"minimum_param", "2.0"}, {"pre_param", "0.1"}, {"post_param", "3.0"}}},
        {-0.9, 0, 1e-7, 12.125, {{"threshold_param", "0"}, {"minimum_param", "0.0"}, {"pre_param", "1e-07"}, {"post_param", "12.125"}}},
        // Beyond a 64-bit integer: the setting's default, never a wrapped value.
        {1e300, 1.5, 0.25, 0.5, {{"threshold_param", "-80"}, {"minimum_param", "1.5"}, {"pre_param", "0.25"}, {"post_param", "0.5"}}},
        {-1e19, 1.5, 0.25, 0.5, {{"threshold_param", "-80"}, {"minimum_param", "1.5"}, {"pre_param", "0.25"}, {"post_param", "0.5"}}},
        {std::nan(""), 1.5, 0.25, 0.5, {{"threshold_param", "-80"}, {"minimum_param", "1.5"}, {"pre_param", "0.25"}, {"post_param", "0.5"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stripSilenceLogicParameters({c.threshold, c.minimum, c.pre, c.post}), c.query) << c.threshold;

    // The holder's settings are what the engine is given.
    StateContainer state;
    auto &settings = state.instrumentNotifierProvider();
    settings.setStripThresholdLogic(-80.7);
    settings.setMinimumTime(2);
    settings.setPreAttack(0.1);
    settings.setPostRelease(3);
    // Row 1 holds the same four numbers, -80.7, 2, 0.1 and 3, so its query is the expected one
    // here too.
    EXPECT_EQ(stripSilenceLogicParameters(logicStripSettings(settings)), cases[1].query);
}

class LocalServerCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to run before its base URL is taken for the repository.
        server.start();
        repository = std::make_unique<LocalServerRepository>(server.baseUrl());
    }
    HttpFakeServer server;
    std::unique_ptr<LocalServerRepository> repository;
    LocalServerApi &localServer() { return *repository; }
    StateContainer state;
};

TEST_F(LocalServerCallsTest, StripSilencePostsWithoutBody)
{
    server.respond("POST", "/strip_silence_on_each_tracks_logic", FakeResponse::json(Json::object()));
    server.respond("POST", "/strip_silence_on_selected_tracks_logic", FakeResponse::json(Json::object()));
    auto &settings = state.instrumentNotifierProvider();
    settings.setStripThresholdLogic(-80.7);
    runTask(stripSilenceLogicPro(logicStripSettings(settings), localServer()));
    runTask(stripSilenceSelectedTracksLogicPro(logicStripSettings(settings), localServer()));
    const auto &requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, "/strip_silence_on_each_tracks_logic");
    EXPECT_EQ(requests[1].path, "/strip_silence_on_selected_tracks_logic");
    // Just the threshold was set, so 1.5, 0.25 and 0.5 are the holder's initial values.
    const QList<QPair<QString, QString>> expected{
        {"threshold_param", "-80"}, {"minimum_param", "1.5"}, {"pre_param", "0.25"}, {"post_param", "0.5"}};
    EXPECT_EQ(requests[0].query.queryItems(QUrl::FullyDecoded), expected);
    EXPECT_TRUE(requests[0].body.isEmpty());

    // Replaces the earlier reply for this path; a status of 500 has to surface as an exception
    // rather than a quiet finish.
    server.respond("POST", "/strip_silence_on_each_tracks_logic", FakeResponse::text("no", 500));
    EXPECT_THROW(runTask(stripSilenceLogicPro(logicStripSettings(settings), localServer())), LocalServerError);
}

TEST_F(LocalServerCallsTest, RefreshInstrumentSendsEncodedQueryAndReadsTheMap)
{
    server.respond("GET", "/instrument_refresh",
                   FakeResponse::json(Json{{"name", "Kick In"}, {"info", Json{{"is_silence", "False"}}}}));
    // An unescaped "&" would start another parameter and "#" would cut the query off as a
    // fragment. Comparing the decoded items shows that the file name arrives whole.
    const Json reply = runTask(refreshInstrument("Kick & Snare #1.wav", "Kick In", localServer()));
    EXPECT_EQ(reply.at("name"), "Kick In");
    ASSERT_EQ(server.requests().size(), 1);
    const QList<QPair<QString, QString>> expected{{"filename", "Kick & Snare #1.wav"}, {"instrument_name", "Kick In"}};
    EXPECT_EQ(server.requests()[0].query.queryItems(QUrl::FullyDecoded), expected);

    // Well-formed JSON of the wrong shape is refused as well: a map is expected, so an array must
    // throw.
    server.respond("GET", "/instrument_refresh", FakeResponse::json(Json::array({1, 2})));
    EXPECT_THROW(runTask(refreshInstrument("a.wav", "Kick", localServer())), VeltoError);
}

class CommandBatchTest : public ImportFixture {};

TEST_F(CommandBatchTest, EveryCategoryAndOthersWithTheProToolsSettings)
{
    categories().setCategories({InstrumentClass(0xFFBC1516, "drums", {InstrumentType("Kick", "Kick")}),
                                InstrumentClass(0xFF00BE2D, "others", {})});
    settings().setImportSettings(AudioOperation::addAudio);
    // Differs from the Pro Tools operation, so "AddAudio" in the request shows which of the two
    // settings was read.
    settings().setImportSettingsLogic(LogicAudioOperation::change);
    // The "others" track stands first here while the categories start with drums, so the order of
    // the imports must come from the categories. Its category is spelled "Others", which still has
    // to match "others".
    settings().setInstruments({importTrack("o.wav", "Other", "Others", "others"),
                               importTrack("k.wav", "Kick", "drums", "Kick")});
    const auto result = runTask(createCommandBatch(categories().categories(), importBatchSettings(settings(), routing()),
                                                   tracksAsNamed(settings()), *repo, tools.runner),
                                30000);
    EXPECT_TRUE(result.failures.isEmpty());
    const auto imports = fake.requestsFor("Import");
    ASSERT_EQ(imports.size(), 2u); // "others" once, after drums
    EXPECT_EQ(imports[0].jsonBody().at("audio_data").at("file_list"), Json::array({"/audio/k.wav"}));
    EXPECT_EQ(imports[1].jsonBody().at("audio_data").at("file_list"), Json::array({"/audio/o.wav"}));
    EXPECT_EQ(imports[0].jsonBody().at("audio_data").at("audio_operations"), "AddAudio");

    // Without an "others" category the name is added at the end.
    categories().setCategories({InstrumentClass(0xFFBC1516, "drums", {InstrumentType("Kick", "Kick")})});
    // Drops the first batch's requests, so the count of 2 below belongs to the second batch.
    fake.clearRequests();
    runTask(createCommandBatch(categories().categories(), importBatchSettings(settings(), routing()),
                               tracksAsNamed(settings()), *repo, tools.runner),
            30000);
    ASSERT_EQ(fake.requestsFor("Import").size(), 2u);
    EXPECT_EQ(fake.requestsFor("Import")[1].jsonBody().at("audio_data").at("file_list"), Json::array({"/audio/o.wav"}));
}

} // namespace
} // namespace velto::test
