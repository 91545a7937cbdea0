/*
 * Checks the entries queued for import and export and the JSON messages of an audio import. A
 * queued entry is a snapshot: the tests build live data, queue it, then rename, recolour, remove
 * or clear the live side and check that the entry still holds the old values. The message tests
 * compare the complete JSON text, so key names, key order and the way absent values are written
 * are all fixed.
 */
#include "core/models/import_audio_request.h"
#include "core/models/record_json.h"
#include "core/models/velto_session.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Name, old name and file path come from one text: "Kick" gives /audio/Kick.wav. The route is
// present so that the tests can check that a queued track has its own.
Instrument track(const char *name)
{
    Instrument t({.color = 0xFF336699,
                  .file = FileEntry{QStringLiteral("/audio/") + QString::fromUtf8(name) + QStringLiteral(".wav")},
                  .name = QString::fromUtf8(name),
                  .oldName = QString::fromUtf8(name),
                  .type = QStringLiteral("drums")});
    t.outputRoute = RouteOutput(QStringLiteral("Drum Bus"), QStringLiteral("bus"));
    return t;
}

TEST(MultiTrackImportDataTest, JsonFormAndReadRules)
{
    MultiTrackImportData d;
    d.path = QStringLiteral("/s/Song.ptx");
    d.fileName = QStringLiteral("Song");
    d.name = QStringLiteral("Song");
    d.routing = true;
    d.tracks = {track("Kick")};
    const Json j = d.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    // The form uses snake_case keys such as file_name and strip_silence, and their order is
    // compared too.
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "file_name", "name", "tracks", "strip_silence", "routing",
                                              "move_tracks"}));

    const MultiTrackImportData copy = d.deepCopy();
    EXPECT_EQ(copy.toJson(), j);
    // The contents are equal, but the copies are new tracks with keys of their own.
    EXPECT_NE(copy.tracks[0].key(), d.tracks[0].key());

    // tracks must be present and be a list, though it may be empty. The other keys may be left out
    // and then read as empty text or false.
    const MultiTrackImportData bare = MultiTrackImportData::fromJson(Json{{"tracks", Json::array()}});
    EXPECT_TRUE(bare.path.isEmpty() && bare.fileName.isEmpty() && bare.name.isEmpty());
    EXPECT_TRUE(bare.tracks.isEmpty());
    EXPECT_FALSE(bare.stripSilence || bare.routing || bare.moveTracks);

    for (const Json &bad : {Json::object(), Json{{"tracks", nullptr}}, Json{{"tracks", "x"}},
                            Json{{"tracks", Json::array()}, {"routing", "on"}}})
        EXPECT_THROW(MultiTrackImportData::fromJson(bad), RecordFormatError) << bad.dump();
}

TEST(VeltoSessionTest, QueuedImportIsUnaffectedByLaterEdits)
{
    InstrumentList live{track("Kick"), track("Snare")};
    RouteOutputList routes{RouteOutput(QStringLiteral("Drum Bus"), QStringLiteral("bus"))};
    // Everything edited below is passed in here, so the entry must take its copies during this
    // call.
    const VeltoSessionImport entry =
        VeltoSessionImport::queue(Daw::protools, QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"), live,
                                  {.stripSilence = true, .routing = true, .moveTracks = false}, routes);
    EXPECT_EQ(entry.importData.path, QStringLiteral("/s/Song.ptx"));
    EXPECT_EQ(entry.importData.fileName, QStringLiteral("Song"));
    EXPECT_EQ(entry.importData.name, QStringLiteral("Song"));
    EXPECT_TRUE(entry.importData.stripSilence && entry.importData.routing);
    EXPECT_FALSE(entry.importData.moveTracks);
    // Different keys mean that an update which finds a live track by its key cannot match the
    // queued one.
    EXPECT_NE(entry.importData.tracks[0].key(), live[0].key());

    live[0].name = QStringLiteral("Renamed");
    live[1].color = 0xFFFFFFFF;
    // The route is a nested value; changing it through the live track shows whether the entry
    // copied that level as well.
    live[0].outputRoute->name = QStringLiteral("Other");
    routes[0].name = QStringLiteral("Bus 9");
    // Emptying the list comes last, so that the element edits above have something to act on.
    live.clear();
    ASSERT_EQ(entry.importData.tracks.size(), 2);
    EXPECT_EQ(entry.importData.tracks[0].name, QStringLiteral("Kick"));
    EXPECT_EQ(entry.importData.tracks[0].outputRoute->name, QStringLiteral("Drum Bus"));
    EXPECT_EQ(entry.importData.tracks[1].color, 0xFF336699u);
    EXPECT_EQ(entry.routeOutputs[0].name, QStringLiteral("Drum Bus"));
}

TEST(VeltoSessionTest, QueuedExportKeepsItsPrintsAndTheUserChoices)
{
    ExportDataModel live;
    live.addPrint(PrintModel({.format = FormatModel(Channel::stereo), .name = QStringLiteral("Mix")}));
    // These three choices are absent from the plain JSON form, so queue() has to carry them over
    // separately. A copy made through the form alone would lose them.
    live.setTimelineRecall(false);
    live.setZaridoProjectID(QStringLiteral("p-1"));
    live.setZaridoProjectName(QStringLiteral("Album"));
    RouteOutputList routes{RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out"))};

    const VeltoSessionExport entry =
        VeltoSessionExport::queue(Daw::logicpro, QStringLiteral("Song"), QStringLiteral("/s/Song.logicx"), live, routes);
    EXPECT_FALSE(entry.exportData.timelineRecall);
    EXPECT_EQ(entry.exportData.zaridoProjectId, QStringLiteral("p-1"));
    EXPECT_EQ(entry.exportData.zaridoProjectName, QStringLiteral("Album"));

    int heard = 0;
    // Listens on the queued data, so any live edit that reached it through a shared list or print
    // would be counted.
    entry.exportData.changes().addListener([&] { ++heard; });
    live.addPrint(PrintModel({.format = FormatModel(Channel::mono), .name = QStringLiteral("Stems")}));
    live.print(0).name = QStringLiteral("Changed");
    live.print(0).setFavorites();
    // Index 1 is the print "Stems" added above, which leaves the renamed "Mix" as the only live
    // print.
    live.removePrintAt(1);
    live.emptyZaridoProjectSelection();
    routes.clear();
    ASSERT_EQ(entry.exportData.prints().size(), 1);
    EXPECT_EQ(entry.exportData.prints().at(0).name, QStringLiteral("Mix"));
    // setFavorites() toggled the live print alone; the queued one is still not a favourite.
    EXPECT_FALSE(entry.exportData.prints().at(0).favorite);
    EXPECT_EQ(entry.exportData.zaridoProjectId, QStringLiteral("p-1"));
    EXPECT_EQ(entry.routeOutputs.size(), 1);
    EXPECT_EQ(heard, 0);

    // The plain JSON form itself still leaves the two choices out.
    const Json j = live.toJson();
    EXPECT_FALSE(j.contains("timelineRecall"));
    EXPECT_FALSE(j.contains("zaridoProjectId"));
}

TEST(ImportAudioRequestTest, JsonForms)
{
    struct Case {
        RenameOption rename;
        AudioOperation operation;
        const char *digit;
        const char *operationName;
    };
    // The rename option travels as a digit in text form, "1" to "3", while the audio operation
    // travels by its name.
    const Case cases[] = {
        {RenameOption::noRename, AudioOperation::addAudio, "1", "addAudio"},
        {RenameOption::renameClip, AudioOperation::copyAudio, "2", "copyAudio"},
        {RenameOption::renameClipAndFile, AudioOperation::convertAudio, "3", "convertAudio"},
    };
    for (const auto &c : cases) {
        ImportAudioRequest r;
        r.trackPaths = {TrackImportData{QStringLiteral("/a/k.wav"), QStringLiteral("k.wav"), QStringLiteral("Kick")}};
        r.renameOption = c.rename;
        r.audioOperation = c.operation;
        r.color = QStringLiteral("3_22");
        r.outputRoute = QStringLiteral("DRUMS");
        r.selectTrack = true;
        // keep_filename was not set above, so the false in the text is its default.
        EXPECT_EQ(r.toJson().dump(),
                  std::string(R"({"track_paths":[{"path":"/a/k.wav","file_name":"k.wav","name":"Kick"}],)"
                              R"("output_route":"DRUMS","keep_filename":false,"select_track":true,"rename_option":")")
                      + c.digit + R"(","audio_operation":")" + c.operationName + R"(","color":"3_22"})");
    }
    // The two unset values are written differently: the route as null, the colour as the text
    // "None".
    ImportAudioRequest none;
    EXPECT_EQ(none.toJson()["output_route"], Json(nullptr));
    EXPECT_EQ(none.toJson()["color"], "None");

    ImportAudioResponse reply;
    reply.renamed = {RenamedTrack{QStringLiteral("Kick"), QStringLiteral("Kick.1")}};
    reply.success = false;
    reply.error = QStringLiteral("PTSL refused");
    EXPECT_EQ(reply.toJson().dump(),
              R"({"renamed":[{"old":"Kick","new":"Kick.1"}],"success":false,"error":"PTSL refused"})");
    // A reply nobody filled in reports failure, with a null error instead of empty text.
    EXPECT_EQ(ImportAudioResponse{}.toJson().dump(), R"({"renamed":[],"success":false,"error":null})");
}

} // namespace
