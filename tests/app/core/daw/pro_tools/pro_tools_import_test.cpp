/*
 * Covers importing audio files into Pro Tools and then finding, renaming and colouring the new
 * tracks. The first tests take the helpers alone: matching a file name to a track, and the text of
 * the palette scripts. The others run importAudioAdvanced against a fake PTSL server and a fake
 * osascript, then check both the requests that arrived and the session they left behind. The order
 * is select, import, read the track list, then match and rename file by file. A test's session
 * lives on through its steps, so later imports meet the tracks of earlier ones.
 */
#include "app/core/daw/track_operations/import_fixture.h"

#include "core/daw/pro_tools/pro_tools_import.h"
#include "core/daw/scripts/pro_tools_palette_scripts.h"
#include "core/utils/errors.h"
#include "support/applescript_source.h"
#include "support/limit_floor.h"
#include "support/console_capture.h"

namespace velto::test {
namespace {

TEST(FindMatchingTrackTest, ExactNumberedEndAndFuzzyMatchesInThatOrder)
{
    // One search: found is the name of the match, left is what remains among the candidates
    // afterwards.
    struct Case {
        const char *what;
        QStringList candidates;
        QString base;
        AudioOperation op;
        std::optional<QString> found;
        QStringList left;
    };
    // The search goes in rounds, and each round takes the first candidate in list order. Exact and
    // dot-numbered names share the first round, so "Kick.1" wins over a later "Kick". An ending is
    // tried only after that, so "Kick" wins over an earlier "Big Kick". "Kick 2" has no dot before
    // its number and is passed over for "Kick.12".
    const std::vector<Case> cases = {
        {"exact or numbered, the first in order", {"Kick.1", "Kick"}, "Kick", AudioOperation::addAudio, "Kick.1", {"Kick"}},
        {"numbered", {"Kick 2", "Kick.12"}, "Kick", AudioOperation::addAudio, "Kick.12", {"Kick 2"}},
        {"exact wins over an earlier suffix match", {"Big Kick", "Kick"}, "Kick", AudioOperation::addAudio, "Kick",
         {"Big Kick"}},
        {"suffix", {"Snare", "Audio Kick"}, "Kick", AudioOperation::addAudio, "Audio Kick", {"Snare"}},
        {"end pattern with number", {"Snare", "01 Kick.3"}, "Kick", AudioOperation::addAudio, "01 Kick.3", {"Snare"}},
        {"fuzzy", {"Kick In Dup", "Snare"}, "Kick In", AudioOperation::addAudio, "Kick In Dup", {"Snare"}},
        {"none", {"Snare"}, "Kick", AudioOperation::addAudio, std::nullopt, {"Snare"}},
        {"converted names read ? and quote as _", {"Kick_ _In_"}, "Kick? \"In\"", AudioOperation::convertAudio,
         "Kick_ _In_", {}},
        {"only converted names are cleaned", {"Kick_"}, "Kick?", AudioOperation::copyAudio, std::nullopt, {"Kick_"}},
        {"regex characters are literal", {"Kick (1)x", "Kick (1).2"}, "Kick (1)", AudioOperation::addAudio,
         "Kick (1).2", {"Kick (1)x"}},
    };
    ConsoleCapture console;
    for (const auto &c : cases) {
        TrackList candidates;
        for (const auto &name : c.candidates)
            candidates << TrackModel({.name = name});
        // The match is taken out of the list, so that a second file with the same name cannot get
        // the same track.
        const auto found = findAndRemoveMatchingTrack(candidates, c.base, c.op);
        // No match is kept apart from a match with an empty name.
        EXPECT_EQ(found ? std::optional<QString>(found->name) : std::nullopt, c.found) << c.what;
        QStringList left;
        for (const auto &t : candidates)
            left << t.name;
        EXPECT_EQ(left, c.left) << c.what;
    }
    // Only the part after the last dot is cut, so a channel ending such as ".L" stays in the name.
    EXPECT_EQ(fileBaseName("Kick.L.wav"), "Kick.L");
    EXPECT_EQ(fileBaseName("Kick"), "Kick");
}

TEST(PaletteScriptTest, CellAndNoneClicks)
{
    const QString url = QStringLiteral("http://localhost:5555");
    const QString cell = scripts::colorPaletteCellScript(3, 12, url);
    // The row comes first in the arguments and the cell second, while the script names them the
    // other way round.
    EXPECT_TRUE(cell.contains("click UI element 12 of row 3 of table \"Color Palette View\" of window \"Color Palette\""));
    // Rows and cells count from 1, hence the minus 1. Cell 12 lies 20 + 23 * 11 = 273 to the right
    // of the window's left edge, and row 3 lies 65 + 17 * 2 = 99 below its top.
    EXPECT_TRUE(cell.contains("set clickX to winX + 20 + 23 * (12 - 1)"));
    EXPECT_TRUE(cell.contains("set clickY to winY + 65 + 17 * (3 - 1)"));
    EXPECT_TRUE(cell.contains("click menu item \"Color Palette\" of menu 1 of menu bar item \"Window\""));
    const QString none = scripts::colorPaletteNoneScript(url);
    // This click is measured from the right edge, so it follows the width of the window: with a
    // width of 500 it lands 460 from the left.
    EXPECT_TRUE(none.contains("set clickX to winX + winW - 40"));
    EXPECT_TRUE(none.contains("set clickY to winY + 40"));
    for (const QString &script : {cell, none}) {
        // Splits the script into its string literals and the code around them, so that the address
        // can be looked for in the one and kept out of the other.
        const auto source = splitAppleScript(script);
        EXPECT_TRUE(source.literals.contains(url + "/click_at?x=")) << script.toStdString();
        EXPECT_TRUE(source.code.contains("quoted form of")) << "the address reaches the shell quoted";
    }
    // An address is text, never script.
    const auto hostile = splitAppleScript(scripts::colorPaletteNoneScript(injectionName()));
    // The name has to come through whole, as one literal joined with the path; an unescaped quote
    // in it would end the literal early and turn the rest into code.
    EXPECT_TRUE(hostile.literals.contains(injectionName() + "/click_at?x="));
    EXPECT_FALSE(hostile.code.contains("touch pwned"));
}

// Runs imports with a request that clicks no colour unless a test asks for one, so osascript calls
// can be counted.
class ImportAudioAdvancedTest : public ImportFixture {
protected:
    // Each file is given as its path, the file name that is matched against the new tracks, and
    // the name the track should end up with.
    ImportAudioRequest request(const QList<TrackImportData> &files)
    {
        ImportAudioRequest r;
        r.trackPaths = files;
        r.audioOperation = AudioOperation::addAudio;
        r.color = QStringLiteral("12"); // leaves the colour alone
        r.localServer = kLocalServer;
        return r;
    }
    // The clicks go to the local server the request names.
    const QString kLocalServer = QStringLiteral("http://127.0.0.1:5999");
    // Keeps the scripts that click a colour and leaves out those that open or close the palette.
    // The script is the second argument, after "-e".
    QStringList paletteScripts() const
    {
        QStringList out;
        for (const auto &call : tools.callsOf("osascript")) {
            const QString script = call.argv.value(1);
            if (script.contains("/click_at"))
                out << script;
        }
        return out;
    }
};

TEST_F(ImportAudioAdvancedTest, KickWavAndKickAifGetKickAndKick1)
{
    // Both files make a track called Kick, and Pro Tools numbers the second "Kick.1". The first
    // file takes Kick out of the candidates, which leaves Kick.1 for the second. As both ask for
    // the name Kick, the second becomes "Kick 1".
    ImportAudioRequest r = request({{"/audio/Kick.wav", "Kick.wav", "Kick"}, {"/audio/Kick.aif", "Kick.aif", "Kick"}});
    r.renameOption = RenameOption::renameClip;
    // Drops the requests made so far, because the checks below count from the start of the import.
    fake.clearRequests();
    const ImportAudioResponse response = runTask(importAudioAdvanced(*repo, r, tools.runner));

    ASSERT_TRUE(response.success) << response.error.value_or("").toStdString();
    // The first name is the one asked for, the second the one the track really got.
    EXPECT_EQ(response.renamed, (QList<RenamedTrack>{{"Kick", "Kick"}, {"Kick", "Kick 1"}}));
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "RegisterConnection", "SelectTracksByName", "Import",   // select nothing, import
                              "GetTrackList", // every track once: the new ones are selected
                              "RenameTargetClip",                                    // Kick keeps its name
                              "RenameTargetTrack",                                   // Kick.1 -> Kick 1
                              "RenameTargetClip"}));
    const auto requests = fake.requests();
    // An empty list of names is sent on purpose: it clears the selection, which would otherwise
    // decide where the new tracks go.
    EXPECT_EQ(requests[1].jsonBody().at("track_names"), Json::array());
    EXPECT_EQ(requests[2].jsonBody().at("audio_data").at("file_list"),
              Json::parse(R"(["/audio/Kick.wav","/audio/Kick.aif"])"));
    EXPECT_EQ(requests[2].jsonBody().at("audio_data").at("audio_operations"), "AddAudio");
    EXPECT_EQ(fake.requestsFor("RenameTargetTrack").at(0).jsonBody(),
              Json::parse(R"({"current_name":"Kick.1","new_name":"Kick 1"})"));
    EXPECT_EQ(fake.requestsFor("RenameTargetClip").at(1).jsonBody().at("new_name"), "Kick 1");
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Kick 1"}));
    // The colour "12" has no underscore and so names no cell.
    EXPECT_TRUE(paletteScripts().isEmpty());
    EXPECT_TRUE(console.contains("DEBUG: Final renamedTracks list: [Kick -> Kick, Kick -> Kick 1]"));
}

TEST_F(ImportAudioAdvancedTest, DestinationSelectionAndUnmatchedFiles)
{
    fake.addTrack(existingTrack("Drums", "TT_RoutingFolder"));
    // The first file's path and file name differ on purpose. The track is named after the path,
    // Snare, while the search looks for "Other" and finds nothing. Hat is found and becomes HH.
    ImportAudioRequest r = request({{"/audio/Snare.wav", "Other.wav", "Snare"}, {"/audio/Hat.wav", "Hat.wav", "HH"}});
    r.selectTrack = true;
    r.outputRoute = QStringLiteral("Drums");
    fake.clearRequests();
    const ImportAudioResponse response = runTask(importAudioAdvanced(*repo, r, tools.runner));
    ASSERT_TRUE(response.success);
    // "Other" has no new track: no entry, and the batch still succeeds.
    EXPECT_EQ(response.renamed, (QList<RenamedTrack>{{"HH", "HH"}}));
    EXPECT_TRUE(console.contains("DEBUG: WARNING! No matching track found for fileName: Other"));
    const auto selects = fake.requestsFor("SelectTracksByName");
    // One selection is enough here, as Drums is a track and can be selected.
    ASSERT_EQ(selects.size(), 1);
    EXPECT_EQ(selects[0].jsonBody().at("track_names"), Json::array({"Drums"}));
    // New tracks go into the folder that is selected at the import.
    EXPECT_EQ(fake.session().track("HH")->parent, "Drums");

    // Selecting with an empty route clears the selection instead.
    r.outputRoute = QString();
    r.trackPaths = {{"/audio/Tom.wav", "Tom.wav", "Tom"}};
    // Without this, the first selection found below would be that of the earlier import.
    fake.clearRequests();
    ASSERT_TRUE(runTask(importAudioAdvanced(*repo, r, tools.runner)).success);
    EXPECT_EQ(fake.requestsFor("SelectTracksByName").at(0).jsonBody().at("track_names"), Json::array());
    EXPECT_EQ(fake.session().track("Tom")->parent, "");
}

TEST_F(ImportAudioAdvancedTest, ADestinationThatIsNoTrackPutsTheTracksAfterTheLastNotAfterTheOldSelection)
{
    // The tracks of an earlier batch are still selected, inside a folder; the
    // next destination is a bus that no routing folder takes.
    fake.addTrack(existingTrack("Drums", "TT_RoutingFolder"));
    FakeTrack kick = existingTrack("Kick 1", "TT_Audio");
    kick.parent = "Drums";
    // If this selection were left standing, the import would put Bass beside Kick 1 inside Drums.
    kick.selected = true;
    fake.addTrack(kick);
    ImportAudioRequest r = request({{"/audio/Bass_DI.wav", "Bass_DI.wav", "Bass"}});
    r.selectTrack = true;
    r.outputRoute = QStringLiteral("Bus 5 Bass");
    fake.clearRequests();
    const ImportAudioResponse response = runTask(importAudioAdvanced(*repo, r, tools.runner));

    ASSERT_TRUE(response.success) << response.error.value_or("").toStdString();
    const auto selects = fake.requestsFor("SelectTracksByName");
    // The first request tries the route as a track name and selects nothing new; the second, with
    // an empty list, clears the old selection before the import.
    ASSERT_EQ(selects.size(), 2);
    EXPECT_EQ(selects[0].jsonBody().at("track_names"), Json::array({"Bus 5 Bass"}));
    EXPECT_EQ(selects[1].jsonBody().at("track_names"), Json::array());
    ASSERT_NE(fake.session().track("Bass"), nullptr);
    EXPECT_EQ(fake.session().track("Bass")->parent, "");
}

TEST_F(ImportAudioAdvancedTest, FailuresAfterRegistrationBecomeAReply)
{
    const LimitFloor floor; // aims at a limit
    const Json refusal = fakeErrorJson("Unsupported file");
    // One Import is refused; the imports further down have to succeed.
    fake.replyError("Import", refusal, 1);
    const auto r = request({{"/audio/Kick.wav", "Kick.wav", "Kick"}});
    const ImportAudioResponse refused = runTask(importAudioAdvanced(*repo, r, tools.runner));
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.renamed.isEmpty());
    // The reply carries the server's answer as raw JSON after the name of the step.
    EXPECT_EQ(refused.error, "Import failed: " + QString::fromStdString(refusal.dump()));
    EXPECT_TRUE(console.contains("Error in importAudioAdvanced: Import failed: " + QString::fromStdString(refusal.dump())));

    // The rename of the second file is refused: the first entry stays.
    fake.addTrack(existingTrack("Bass"));
    // Kick needs no track rename, since it already has the wanted name, so this single refusal
    // meets the second file.
    fake.replyError("RenameTargetTrack", fakeErrorJson("Track name already in use"), 1);
    const ImportAudioResponse partly = runTask(importAudioAdvanced(
        *repo, request({{"/audio/Kick.wav", "Kick.wav", "Kick"}, {"/audio/Sub.wav", "Sub.wav", "Bass"}}), tools.runner));
    EXPECT_FALSE(partly.success);
    // A caller can therefore see what was done before the failure, even though success is false.
    EXPECT_EQ(partly.renamed, (QList<RenamedTrack>{{"Kick", "Kick"}}));

    // A rename answered with success false, without an error, is a failure
    // too: the track is not reported under a name it does not have.
    fake.replyBody("RenameTargetTrack", R"({"success": false})", 1);
    const ImportAudioResponse unrenamed =
        runTask(importAudioAdvanced(*repo, request({{"/audio/Hat.wav", "Hat.wav", "HiHat"}}), tools.runner));
    EXPECT_FALSE(unrenamed.success);
    EXPECT_TRUE(unrenamed.renamed.isEmpty());
    // The session confirms it: the track is there, but not as HiHat.
    EXPECT_FALSE(fake.session().track("HiHat"));

    // A first registration that fails (on a connection not registered yet)
    // reaches the caller.
    fake.delay("RegisterConnection", 3 * kAimedFloorMs, 1);
    // The pace shortens the program's limits while the answer is held back for three times the
    // floor, so the wait runs out first.
    setDelayPace(0.001);
    // The shared repository has been registered by the imports above; a new client is needed to
    // meet the delayed registration.
    PTSLRepository unregistered(std::make_shared<PtslClient>(fake.address()));
    // Here there is no reply with an error text: the exception itself comes out, so callers have
    // to handle both.
    EXPECT_THROW(runTask(importAudioAdvanced(unregistered, r, tools.runner)), TimeoutError);
}

TEST_F(ImportAudioAdvancedTest, ColourTextChoosesThePaletteClick)
{
    const QString url = kLocalServer;
    struct Case {
        const char *color;
        QStringList clicks;
    };
    // A colour is a cell only with exactly two parts around one underscore: "3_12" is row 3, cell
    // 12. Parts that are not numbers count as 1, so "a_b" clicks cell 1 of row 1. "12" has one
    // part and "1_2_3" three, and neither clicks.
    const std::vector<Case> cases = {
        {"3_12", {scripts::colorPaletteCellScript(3, 12, url)}},
        {"a_b", {scripts::colorPaletteCellScript(1, 1, url)}},
        {"None", {scripts::colorPaletteNoneScript(url)}},
        {"12", {}},
        {"1_2_3", {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The same file is imported each time; a new name for each case, T1 to T5, keeps the
        // tracks from clashing.
        ImportAudioRequest r = request({{"/audio/T.wav", "T.wav", QStringLiteral("T%1").arg(++n)}});
        r.color = QString::fromLatin1(c.color);
        // The fake tools keep the calls of earlier cases, so each case looks only at what came
        // after this point.
        const QStringList before = paletteScripts();
        // Counts the scripts that open and close the palette too: a case with a click adds three
        // runs, one without adds none.
        const qsizetype runsBefore = tools.callsOf("osascript").size();
        ASSERT_TRUE(runTask(importAudioAdvanced(*repo, r, tools.runner)).success) << c.color;
        EXPECT_EQ(paletteScripts().mid(before.size()), c.clicks) << c.color;
        // Opening and closing the palette surround every click.
        EXPECT_EQ(tools.callsOf("osascript").size() - runsBefore, c.clicks.isEmpty() ? 0 : 3) << c.color;
    }

    // A failed click is logged and the import goes on.
    tools.answer("osascript", {"/click_at"}, {}, "execution error: no palette", 1);
    ImportAudioRequest r = request({{"/audio/T.wav", "T.wav", "Last"}});
    r.color = QStringLiteral("2_2");
    // The colour is an extra: its script ends with exit code 1, yet the import counts as done.
    EXPECT_TRUE(runTask(importAudioAdvanced(*repo, r, tools.runner)).success);
    EXPECT_TRUE(console.contains("AppleScript error: execution error: no palette"));
}

} // namespace
} // namespace velto::test
