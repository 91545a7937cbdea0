/*
 * Runs whole Logic Pro import batches against a fake local server and a fake osascript, and checks
 * what was sent, in which order, and what the user was told. The server, the progress object and
 * the tools each record what reaches them, and the tests compare those records. A full run goes
 * through window steps, import requests, a closing request and then optional clean-up. Other tests
 * cut that run short by a stop, a refusal or a failed request and check which steps still happen.
 */
#include "core/daw/track_operations/logic_import_batch.h"
#include "core/daw/logic/logic_process.h"

#include "core/repositories/local_server_repository.h"
#include "fakes/fake_local_server.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_engine_presenter.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

const QString kImport = QStringLiteral("/import_audio_logic");
const QString kClose = QStringLiteral("/close_color_palette_and_delete_first_track");
const QString kRenameClips = QStringLiteral("/rename_clips_logic");
const QString kStripSilence = QStringLiteral("/strip_silence_on_each_tracks_logic");

// Without a route the track keeps its initial output, which reaches the request as an empty
// destination. The file name and the old name are the last part of the path.
Instrument logicTrack(const QString &name, const QString &category, const QString &path, quint32 color,
                      std::optional<QString> route = std::nullopt)
{
    Instrument t({.color = color,
                  .file = AudioFile(ExtendedFile{path.section(u'/', -1), path}),
                  .name = name,
                  .oldName = path.section(u'/', -1),
                  .type = category});
    if (route)
        t.outputRoute = RouteOutput(*route, QStringLiteral("bus"));
    return t;
}

Json entry(const char *path, const char *name, const char *fileName)
{
    return Json{{"path", path}, {"name", name}, {"file_name", fileName}};
}

// The colour travels as text, as in "2". The colour option defaults to what untouched settings
// send.
Json body(Json trackPaths, const char *color, const char *destination, const char *operation = "convert",
          const char *colorOption = "Color palette")
{
    Json j = Json::object();
    j["track_paths"] = std::move(trackPaths);
    j["color"] = color;
    j["routing_destination"] = destination;
    j["audio_operation"] = operation;
    j["color_option"] = colorOption;
    return j;
}

// The callbacks write into one list, so a test can check their order across kinds, such as names
// before reset.
class RecordingProgress : public LogicImportProgress {
public:
    void resetProgress() override { events << QStringLiteral("reset"); }
    void reportMessage(const QString &message) override { events << QStringLiteral("message ") + message; }
    void reportDone(bool done) override { events << QString::fromLatin1(done ? "done true" : "done false"); }
    void namesGiven(const QList<TrackRename> &renamed) override
    {
        QStringList names;
        for (const auto &r : renamed)
            names << QString::number(r.key) + u'=' + r.newName;
        events << QStringLiteral("names ") + names.join(u',');
    }
    QStringList events;
};

class LogicImportBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.start();
        localServer = std::make_unique<LocalServerRepository>(server.baseUrl());
        // This one reply serves the readiness probe and the window steps alike; a test that wants
        // a refusal clears it first.
        tools.answer(kOsascript, {}, QStringLiteral("Logic Pro\n"));
    }

    LogicImportResult run(const QStringList &categories, const InstrumentList &tracks,
                          const LogicImportSettings &settings, StopToken stop = {})
    {
        return runTask(addTrackInBatchLogic(categories, settings, tracks, *localServer, presenter, progress, logic, stop));
    }

    // Method, path, query and body of every request, in order.
    QStringList requests() const
    {
        QStringList out;
        for (const auto &r : server.requests()) {
            QString line = r.method + u' ' + r.path;
            if (!r.query.isEmpty())
                line += u'?' + r.query.toString(QUrl::FullyDecoded);
            if (!r.body.isEmpty())
                line += u' ' + QString::fromUtf8(r.body);
            out << line;
        }
        return out;
    }
    // Writes an expected request in the same form as requests(). A null value means no body and
    // leaves no trailing blank.
    static QString post(const QString &path, const Json &j = {})
    {
        return QStringLiteral("POST ") + path + (j.is_null() ? QString() : u' ' + QString::fromStdString(j.dump()));
    }

    // Three drums tracks from three folders: three import requests, with
    // clip renaming and strip silence on.
    const InstrumentList tracks{logicTrack("Kick", "drums", "/s1/Kick.wav", 0xFF9F471F),
                                logicTrack("Snare", "drums", "/s2/Snare.wav", 0xFF9F471F),
                                logicTrack("Tom", "drums", "/s3/Tom.wav", 0xFF9F471F)};
    const LogicImportSettings settings = [] {
        LogicImportSettings s;
        s.clipRenameSettingsLogic = RenameOption::renameClip;
        s.isStripSilenceActive = true;
        return s;
    }();

    FakeLocalServer server;
    std::unique_ptr<LocalServerRepository> localServer;
    FakeTools tools{{kOsascript}};
    // Built from the runner of the tools above, so it must stay declared after them.
    LogicProcess logic{tools.runner};
    RecordingEnginePresenter presenter;
    RecordingProgress progress;
};

TEST_F(LogicImportBatchTest, OneRequestPerCategoryDestinationAndFolderThenClosingAndCleanUp)
{
    // One category name differs in case ("Drums"), one route carries "Inactive. " and one
    // category, "keys", is not asked for, so Pad is not imported. The drums split into three
    // requests: Bus 1 from /s1, Bus 1 from /s2, and no route from /s1.
    const InstrumentList mixed{
        logicTrack("Kick", "drums", "/s1/Kick In.wav", 0xFF9F471F, "Bus 1"),
        logicTrack("Vox", "others", "/s1/Vox.wav", 0xFF102E52), // Pro Tools cell 3_22
        logicTrack("Snare", "drums", "/s2/Snare.wav", 0xFF00C23C, "Bus 1"),
        logicTrack("Kick", "Drums", "/s1/Kick Out.wav", 0xFF000000, "Bus 1"),
        logicTrack("Tom", "drums", "/s1/Tom.wav", 0xFF123456),
        logicTrack("Gtr", "others", "/s3/Gtr.wav", 0xFF9F471F, "Inactive. Bus 2"),
        logicTrack("Pad", "keys", "/s1/Pad.wav", 0xFF9F471F),
    };
    InstrumentList withSilence = mixed;
    // A silent track, placed between the two Kick tracks with their route and folder, must leave
    // no trace in the requests or in the numbering.
    Instrument silent = logicTrack("Room", "drums", "/s1/Room.wav", 0xFF9F471F, "Bus 1");
    silent.info = Json{{"is_silence", "True"}};
    withSilence.insert(1, silent);

    LogicImportSettings options;
    options.importSettingsLogic = LogicAudioOperation::change;
    options.colorCodeSettingsLogic = QStringLiteral("Auto (24)");
    options.clipRenameSettingsLogic = RenameOption::renameClip;
    options.isStripSilenceActive = true;
    options.strip = LogicStripSettings{-60.4, 1.5, 0.25, 0.5};

    // "bass" has no tracks and causes no request. The requests follow this list, so Vox comes
    // after all drums although it stands before Snare in the track list.
    const auto result = run({"drums", "bass", "others"}, withSilence, options);
    EXPECT_EQ(result.status, LogicImportResult::Status::imported);

    const auto change = [](Json paths, const char *color, const char *destination) {
        return body(std::move(paths), color, destination, "change", "Auto (24)");
    };
    // Kick In has the colour that gives "3" for Gtr, yet its group sends "2": one request carries
    // one colour, and the last track sets it. The two tracks named Kick get numbers, while Snare
    // and Tom keep their names. The threshold -60.4 is sent as -60, and "Inactive. Bus 2" as "Bus
    // 2".
    const QStringList expected{
        // Bus 1 from /s1: the group's last track is black.
        post(kImport, change(Json{entry("/s1/Kick In.wav", "Kick 1", "Kick In.wav"),
                                  entry("/s1/Kick Out.wav", "Kick 2", "Kick Out.wav")},
                             "2", "Bus 1")),
        post(kImport, change(Json{entry("/s2/Snare.wav", "Snare", "Snare.wav")}, "82", "Bus 1")),
        post(kImport, change(Json{entry("/s1/Tom.wav", "Tom", "Tom.wav")}, "2", "")),
        post(kImport, change(Json{entry("/s1/Vox.wav", "Vox", "Vox.wav")}, "63", "")),
        post(kImport, change(Json{entry("/s3/Gtr.wav", "Gtr", "Gtr.wav")}, "3", "Bus 2")),
        post(kClose),
        post(kRenameClips),
        QStringLiteral("POST ") + kStripSilence +
            QStringLiteral("?threshold_param=-60&minimum_param=1.5&pre_param=0.25&post_param=0.5"),
    };
    EXPECT_EQ(requests(), expected);

    // Names are given out before the progress is reset, and just the two changed ones are
    // reported, by track key.
    const QStringList events{
        QStringLiteral("names %1=Kick 1,%2=Kick 2").arg(mixed[0].key()).arg(mixed[3].key()),
        "reset",
        "message Importing your audio files into Logic Pro...",
        "done false",
        "done true",
    };
    EXPECT_EQ(progress.events, events);
    // The readiness probe, then the three window steps, before any request.
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 4);
}

TEST_F(LogicImportBatchTest, SettingsChooseOperationAndCleanUp)
{
    struct Case {
        const char *importSetting, *clipRename;
        bool strip;
        const char *operation;
        QStringList after;
    };
    const QString strip = QStringLiteral("POST ") + kStripSilence +
                          QStringLiteral("?threshold_param=-80&minimum_param=1.5&pre_param=0.25&post_param=0.5");
    // Import settings "1" and "3" both give "convert" and "2" gives "change". Of the clip
    // settings, "2" alone adds the rename request; strip silence depends on its own flag.
    const std::vector<Case> cases = {
        {"1", "1", false, "convert", {post(kClose)}},
        {"3", "2", false, "convert", {post(kClose), post(kRenameClips)}},
        {"2", "3", true, "change", {post(kClose), strip}},
    };
    for (const auto &c : cases) {
        server.clearRequests();
        LogicImportSettings options;
        options.importSettingsLogic = logicAudioOperationFromSetting(QString::fromUtf8(c.importSetting));
        options.clipRenameSettingsLogic = renameOptionFromSetting(QString::fromUtf8(c.clipRename));
        options.isStripSilenceActive = c.strip;
        // Category names that differ only in letter case each import the
        // same tracks.
        run({"Drums", "drums"}, {logicTrack("Kick", "drums", "/s/Kick.wav", 0xFF9F471F)}, options);
        // The first category does not use the tracks up, so both spellings send the same request.
        // The closing request follows once for the whole batch.
        const QString import = post(
            kImport, body(Json{entry("/s/Kick.wav", "Kick", "Kick.wav")}, "3", "", c.operation, "Color palette"));
        EXPECT_EQ(requests(), QStringList({import, import}) + c.after) << c.importSetting << c.clipRename;
    }
}

TEST_F(LogicImportBatchTest, StopEndsTheBatchBetweenRequestsAndStillCloses)
{

    // The stop is asked for while the first import request is being served, so the batch sees it
    // before the second. The tracks lie in three folders and would otherwise need three imports.
    StopSource stop;
    server.setRequestObserver([&](const RecordedRequest &r) {
        if (r.path == kImport)
            stop.request_stop();
    });
    const auto result = run({"drums"}, tracks, settings, stop.get_token());
    EXPECT_EQ(result.status, LogicImportResult::Status::stopped);
    // One import and the closing request: a stopped batch skips the clip renaming and strip
    // silence that the settings ask for.
    ASSERT_EQ(requests().size(), 2);
    EXPECT_TRUE(requests()[0].startsWith(QStringLiteral("POST ") + kImport + u' ')) << requests()[0].toStdString();
    EXPECT_EQ(requests()[1], post(kClose));
    EXPECT_EQ(progress.events.last(), QStringLiteral("done true"));

    // Stopped before the run: only the closing request, after the window
    // steps.
    server.clearRequests();
    StopSource stopped;
    stopped.request_stop();
    const auto again = run({"drums"}, tracks, settings, stopped.get_token());
    EXPECT_EQ(again.status, LogicImportResult::Status::stopped);
    EXPECT_EQ(requests(), QStringList{post(kClose)});
    // The call log is not cleared between the runs: four calls for the first and four for the
    // second, even with the stop already set.
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 8);
}

TEST_F(LogicImportBatchTest, RefusedAutomationImportsNothingAndSaysSo)
{
    tools.clearRules();
    tools.answer(kOsascript, {}, QStringLiteral("NO_LOGIC\n"));
    // Both tracks are called Kick and would be numbered in a normal run. The lack of a names event
    // below shows that the refusal comes before naming.
    const auto result = run({"drums"}, {logicTrack("Kick", "drums", "/s/Kick.wav", 0xFF9F471F),
                                        logicTrack("Kick", "drums", "/s/Kick 2.wav", 0xFF9F471F)},
                            LogicImportSettings{});
    EXPECT_EQ(result.status, LogicImportResult::Status::automationRefused);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(progress.events, QStringList{QStringLiteral(
                                   "message Import cancelled — Velto can't control Logic Pro. Fix the permissions "
                                   "shown and try again.")});
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 1); // the probe only
    ASSERT_EQ(presenter.calls.size(), 1);
    EXPECT_EQ(presenter.calls[0].dialog, QStringLiteral("logicAutomation"));
    EXPECT_TRUE(presenter.calls[0].text.startsWith(QStringLiteral("Logic Pro isn't running.")));
}

TEST_F(LogicImportBatchTest, FailedRequestStillClosesThenReachesTheCaller)
{
    // The second import fails; a failing close must not hide that failure.
    for (const bool closeFails : {false, true}) {
        server.clearRequests();
        progress.events.clear();
        // The first import succeeds and the second gets 500, so the failure falls in the middle of
        // the batch.
        server.respondSequence("POST", kImport, {FakeResponse::json(Json::object()), FakeResponse::text("no", 500)});
        server.respond("POST", kClose,
                       closeFails ? FakeResponse::text("gone", 404) : FakeResponse::json(Json::object()));
        try {
            run({"drums"}, tracks, settings);
            ADD_FAILURE() << "no failure, close fails: " << closeFails;
        } catch (const LocalServerError &e) {
            // Even when the close fails with 404, the text has to say 500: the first failure wins.
            EXPECT_EQ(errorText(e), QStringLiteral("Exception: Bad response: 500")) << closeFails;
        }
        const QStringList paths = [&] {
            QStringList out;
            for (const auto &r : server.requests())
                out << r.path;
            return out;
        }();
        // The third folder's import is not sent, and neither renaming nor strip silence follows
        // the close.
        EXPECT_EQ(paths, QStringList({kImport, kImport, kClose})) << closeFails;
        // Unlike a stopped run, a failed one does not report itself done.
        EXPECT_FALSE(progress.events.contains(QStringLiteral("done true"))) << closeFails;
    }

    // A failing close alone fails the run before clean-up.
    server.clearRequests();
    // The close still answers 404 from the last pass of the loop; just the import is set back to
    // succeed.
    server.respond("POST", kImport, FakeResponse::json(Json::object()));
    EXPECT_THROW(run({"drums"}, tracks, settings), LocalServerError);
    // With the close as the last request, the clean-up that the settings ask for was not reached.
    EXPECT_EQ(server.requests().last().path, kClose);
}

} // namespace
} // namespace velto::test
