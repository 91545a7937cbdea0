/*
 * Checks the import of listed tracks into Pro Tools in two layers. The first tests the plain
 * rules: reading settings, splitting files into batches and numbering repeated names. The second
 * runs whole imports against a fake session and fake command-line tools, then looks at the
 * requests and scripts they received, the tracks created and the names left in the list. The
 * tracks, settings and routing must be in the shared state before a run starts, because the run
 * builds its settings from them.
 */
#include "app/core/daw/track_operations/import_fixture.h"

#include "core/daw/track_operations/pro_tools_import_batch.h"
#include "core/utils/errors.h"
#include "state/engine_values.h"
#include "support/limit_floor.h"

namespace velto::test {
namespace {

TEST(ImportBatchRulesTest, SettingTranslations)
{
    // One text is fed to two independent translators, so each row holds both results. Text that is
    // not one of the known digits, such as "4" or "copy", gives the same values as "1".
    const std::vector<std::tuple<const char *, AudioOperation, RenameOption>> cases = {
        {"1", AudioOperation::convertAudio, RenameOption::noRename},
        {"2", AudioOperation::copyAudio, RenameOption::renameClip},
        {"3", AudioOperation::addAudio, RenameOption::renameClipAndFile},
        {"", AudioOperation::convertAudio, RenameOption::noRename},
        {"4", AudioOperation::convertAudio, RenameOption::noRename},
        {"copy", AudioOperation::convertAudio, RenameOption::noRename},
    };
    for (const auto &[setting, op, rename] : cases) {
        EXPECT_EQ(audioOperationFromSetting(setting), op) << setting;
        EXPECT_EQ(renameOptionFromSetting(setting), rename) << setting;
    }
    // Logic Pro's import setting and the track renaming: "2" is the other
    // value, anything else the default.
    const std::vector<std::tuple<const char *, LogicAudioOperation, TrackRenaming>> twoValued = {
        {"1", LogicAudioOperation::convert, TrackRenaming::useListName},
        {"2", LogicAudioOperation::change, TrackRenaming::keepFilename},
        {"3", LogicAudioOperation::convert, TrackRenaming::useListName},
        {"", LogicAudioOperation::convert, TrackRenaming::useListName},
    };
    for (const auto &[setting, logic, renaming] : twoValued) {
        EXPECT_EQ(logicAudioOperationFromSetting(setting), logic) << setting;
        EXPECT_EQ(trackRenamingFromSetting(setting), renaming) << setting;
    }
    // Every value is stored as the digit it is read from.
    for (AudioOperation op : {AudioOperation::addAudio, AudioOperation::copyAudio, AudioOperation::convertAudio})
        EXPECT_EQ(audioOperationFromSetting(audioOperationSetting(op)), op);
    for (LogicAudioOperation op : {LogicAudioOperation::convert, LogicAudioOperation::change})
        EXPECT_EQ(logicAudioOperationFromSetting(logicAudioOperationSetting(op)), op);
    for (TrackRenaming r : {TrackRenaming::useListName, TrackRenaming::keepFilename})
        EXPECT_EQ(trackRenamingFromSetting(trackRenamingSetting(r)), r);
    // A round trip cannot prove which text is stored, since unknown text such as "copy" also reads
    // back as convertAudio. This pins one value to its digit.
    EXPECT_EQ(audioOperationSetting(AudioOperation::addAudio), QStringLiteral("3"));
}

TEST(ImportBatchRulesTest, SplitStereoPairsAndSameNamesGoToSeparateBatches)
{
    // Uses the bare file name for both fields after the path, so the expected batches can be
    // written as file names.
    auto entry = [](const char *file) { return TrackImportData{QStringLiteral("/a/") + file, file, file}; };
    // Reduces the batches to file names and keeps the order of batches and of entries, so the
    // comparisons below check order too.
    auto files = [](const QList<QList<TrackImportData>> &batches) {
        QList<QStringList> out;
        for (const auto &b : batches) {
            QStringList names;
            for (const auto &e : b)
                names << e.fileName;
            out << names;
        }
        return out;
    };
    // Piano.L opens the first batch. Piano.R has the same base, "Piano", so it must go to a second
    // one, where Gtr.r joins it. Gtr.C has no side suffix and counts as a name of its own, so it
    // stays in the first batch.
    EXPECT_EQ(files(splitImportWaves({entry("Piano.L.wav"), entry("Piano.R.wav"), entry("Bass.wav"),
                                      entry("Gtr.l.aif"), entry("Gtr.r.aif"), entry("Gtr.C.wav")})),
              (QList<QStringList>{{"Piano.L.wav", "Bass.wav", "Gtr.l.aif", "Gtr.C.wav"}, {"Piano.R.wav", "Gtr.r.aif"}}));
    // Without extension and side suffix the three Kick files are all "Kick", so each needs its own
    // batch. Snare clashes with nothing and goes into the first.
    EXPECT_EQ(files(splitImportWaves({entry("Kick.wav"), entry("Kick.aif"), entry("Kick.L.wav"), entry("Snare")})),
              (QList<QStringList>{{"Kick.wav", "Snare"}, {"Kick.aif"}, {"Kick.L.wav"}}));
    // No input gives one empty batch, not an empty list, so a loop over the batches still runs
    // once.
    EXPECT_EQ(files(splitImportWaves({})), (QList<QStringList>{{}}));
    // Only a dot followed by a single l or r is cut off, in either case. "Left" is kept whole, and
    // so is a bare "L", which has no dot.
    EXPECT_EQ(stereoPairBase("Piano.l"), "Piano");
    EXPECT_EQ(stereoPairBase("Piano.Left"), "Piano.Left");
    EXPECT_EQ(stereoPairBase("L"), "L");
}

TEST(ImportBatchRulesTest, RepeatedNamesAreNumbered)
{
    StateContainer state;
    auto &holder = state.instrumentNotifierProvider();
    auto list = [](const QStringList &names) {
        InstrumentList tracks;
        for (const auto &n : names)
            tracks.append(Instrument({.name = n}));
        return tracks;
    };
    struct Case {
        QStringList in, out;
    };
    // A name that occurs once is kept. Repeated names are numbered from 1, skipping results
    // already in the list: the first Kick becomes "Kick 1", the second would become "Kick 2",
    // which is taken, and so gets "Kick 3". In the third row "Bass 1" is itself repeated and gains
    // a second number.
    const std::vector<Case> cases = {
        {{"Kick", "Kick", "Snare", "Kick 2"}, {"Kick 1", "Kick 3", "Snare", "Kick 2"}},
        {{"Kick", "Snare", "Hat"}, {"Kick", "Snare", "Hat"}},
        {{"Bass", "Bass 1", "Bass", "Bass 1"}, {"Bass 2", "Bass 1 1", "Bass 3", "Bass 1 2"}},
        {{"", ""}, {" 1", " 2"}},
    };
    for (const auto &c : cases) {
        holder.setInstruments(list(c.in));
        InstrumentList tracks = holder.tracks();
        // The unique names are written into the local list, and the returned value tells
        // applyNameFields which name texts to set in the holder. Both are compared below, because
        // one could change without the other.
        applyNameFields(holder, makeInstrumentNamesUnique(tracks));
        QStringList names, fields;
        for (const auto &t : tracks) {
            names << t.name;
            fields << holder.nameText(t);
        }
        EXPECT_EQ(names, c.out) << c.in.join(',').toStdString();
        EXPECT_EQ(fields, c.out);
    }
}

// Runs an import from start to finish and reads back what the fake session was asked to do. The
// helpers return requests in the order they were recorded, so a test can check the sequence as
// well as the content.
class ImportBatchTest : public ImportFixture {
protected:
    // The settings come from the current state, then the operation and the clip renaming are
    // replaced by the arguments; the defaults add the audio and rename no clip. New track names
    // reach the list only after the task has ended. If the task throws, that step is skipped and
    // the list keeps its names.
    QList<ImportGroupError> run(const QStringList &categoryNames, const QString &operation = "3",
                                const QString &clipRename = "1")
    {
        ImportBatchSettings batchSettings = importBatchSettings(settings(), routing());
        batchSettings.audioOperation = audioOperationFromSetting(operation);
        batchSettings.clipRename = renameOptionFromSetting(clipRename);
        const ImportBatchResult result =
            runTask(addTrackInBatch(categoryNames, batchSettings, tracksAsNamed(settings()),
                                    categories().categories(), *repo, tools.runner, state.processStoppedProvider().token()),
                    30000);
        applyTrackRenames(settings(), result.renamed);
        return result.failures;
    }
    // Both switches are needed. With routing active alone, tracks are imported without selecting
    // or opening a folder.
    void moveIntoFolders()
    {
        routing().setRoutingActive(true);
        routing().setMoveTracksToFolder(true);
    }
    // An empty array in the result is a request that clears the selection.
    std::vector<Json> selections() const
    {
        std::vector<Json> out;
        for (const auto &r : fake.requestsFor("SelectTracksByName"))
            out.push_back(r.jsonBody().at("track_names"));
        return out;
    }
    // The outer list has one element per Import request and the inner one the files sent together,
    // so this shows both the number of batches and their content.
    std::vector<Json> importedFiles() const
    {
        std::vector<Json> out;
        for (const auto &r : fake.requestsFor("Import"))
            out.push_back(r.jsonBody().at("audio_data").at("file_list"));
        return out;
    }
    std::string parentOf(const char *name) const
    {
        // The local keeps the session alive while the track pointer into it is used.
        const auto session = fake.session();
        const FakeTrack *t = session.track(name);
        // A track at the top level has an empty parent, so an absent track needs a text of its own
        // to be told apart.
        return t ? t->parent : "<missing>";
    }
};

TEST_F(ImportBatchTest, SplitStereoFilesGoInTwoImportsChainedInTheirFolder)
{
    fake.addTrack(existingTrack("Guitars", "TT_RoutingFolder"));
    setFolderInputs({{"Guitars", "Gtr Bus"}});
    moveIntoFolders();
    // The first track's bus has an " Active. " prefix and the second's has not, yet both must lead
    // to the folder whose input is "Gtr Bus".
    settings().setInstruments({routedTrack(importTrack("Gtr.L.wav", "Gtr L", "guitars", "egtr"), " Active. Gtr Bus"),
                               routedTrack(importTrack("Gtr.R.wav", "Gtr R", "guitars", "egtr"), "Gtr Bus")});
    // Drops the requests made while setting up, so the counts below cover the run alone.
    fake.clearRequests();

    EXPECT_TRUE(run({"drums", "guitars", "others"}).isEmpty());
    EXPECT_EQ(importedFiles(), (std::vector<Json>{Json::array({"/audio/Gtr.L.wav"}), Json::array({"/audio/Gtr.R.wav"})}));
    // The first import selects the folder that receives the bus, the second
    // the track the first one created. After the last import the tracks of
    // both batches, of one colour, are selected and coloured by one click.
    EXPECT_EQ(selections(), (std::vector<Json>{Json::array({"Guitars"}), Json::array({"Gtr L"}),
                                               Json::array({"Gtr L", "Gtr R"})}));
    // Other scripts go through osascript as well; the ones containing "/click_at" are the colour
    // clicks.
    QList<qsizetype> clicksAfterImports;
    const auto scripts = tools.callsOf("osascript");
    for (qsizetype i = 0; i < scripts.size(); ++i)
        if (scripts[i].argv.value(1).contains("/click_at"))
            clicksAfterImports << i;
    EXPECT_EQ(clicksAfterImports.size(), 1);
    // The folder is opened once for the run, not once for each of the two batches.
    EXPECT_EQ(fake.requestsFor("SetTrackOpenState").size(), 1u);
    EXPECT_EQ(parentOf("Gtr L"), "Guitars");
    EXPECT_EQ(parentOf("Gtr R"), "Guitars");
    EXPECT_EQ(listNames(), (QStringList{"Gtr L", "Gtr R"}));
}

TEST_F(ImportBatchTest, LaterGroupsOfADestinationFollowTheLastTrackCreatedForIt)
{
    fake.addTrack(existingTrack("Drums", "TT_RoutingFolder"));
    fake.addTrack(existingTrack("Keys", "TT_RoutingFolder"));
    setFolderInputs({{"Drums", "Drum Bus"}, {"Keys", "Keys Bus"}});
    moveIntoFolders();
    // Kick Out is listed after Snare but has Kick In's type, so the two travel in one Import.
    // Tom's category is written "Drums" and is still found by a run for "drums", so case does not
    // matter there. Tom has no bus and therefore no folder to go to.
    settings().setInstruments({routedTrack(importTrack("k1.wav", "Kick In", "drums", "Kick"), "Drum Bus"),
                               routedTrack(importTrack("s1.wav", "Snare", "drums", "Snare"), "Drum Bus"),
                               routedTrack(importTrack("k2.wav", "Kick Out", "drums", "Kick"), "Drum Bus"),
                               importTrack("t1.wav", "Tom", "Drums", "Tom")});
    fake.clearRequests();

    EXPECT_TRUE(run({"drums"}).isEmpty());
    // Type groups Kick (two files, one batch), Snare, then the unrouted Tom
    // group of "default".
    EXPECT_EQ(importedFiles(), (std::vector<Json>{Json::parse(R"(["/audio/k1.wav","/audio/k2.wav"])"),
                                                  Json::array({"/audio/s1.wav"}), Json::array({"/audio/t1.wav"})}));
    // No track is named "default": its selection fails and is cleared, so
    // Tom does not follow the Snare left selected into the Drums folder.
    // Then the new tracks, of one colour, are selected to be coloured.
    EXPECT_EQ(selections(), (std::vector<Json>{Json::array({"Drums"}), Json::array({"Kick Out"}),
                                               Json::array({"default"}), Json::array(),
                                               Json::array({"Kick In", "Kick Out", "Snare", "Tom"})}));
    // Kick In and Kick Out land in the folder because it was selected when they were imported.
    // Snare lands there because Kick Out, already inside, was selected. Tom was imported with
    // nothing selected and stays at the top level.
    EXPECT_EQ(parentOf("Kick In"), "Drums");
    EXPECT_EQ(parentOf("Kick Out"), "Drums");
    EXPECT_EQ(parentOf("Snare"), "Drums");
    EXPECT_EQ(parentOf("Tom"), "");
    // Grouping by type changes the order of the imports, not the order of the list.
    EXPECT_EQ(listNames(), (QStringList{"Kick In", "Snare", "Kick Out", "Tom"}));
}

TEST_F(ImportBatchTest, WithoutFolderMovesNothingIsSelectedAndNoFolderOpened)
{
    setFolderInputs({{"Drums", "Drum Bus"}});
    routing().setRoutingActive(true); // routing without moving into folders
    settings().setInstruments({routedTrack(importTrack("k1.wav", "Kick", "drums", "Kick"), "Drum Bus"),
                               importTrack("quiet.wav", "Quiet", "drums", "Kick")});
    // The silence mark is the text "True", not a boolean. It is set on a copy, which has to be
    // handed back through updateInstrument before the list knows of it.
    Instrument quiet = settings().tracks()[1];
    quiet.info = Json{{"is_silence", "True"}};
    settings().updateInstrument(quiet);
    fake.clearRequests();
    // The category is found although it is given in capitals, and the silent track is left out
    // without being reported as a failure.
    EXPECT_TRUE(run({"DRUMS"}).isEmpty());
    EXPECT_EQ(importedFiles(), (std::vector<Json>{Json::array({"/audio/k1.wav"})}));
    // Only the new track is selected, to be coloured.
    EXPECT_EQ(selections(), (std::vector<Json>{Json::array(), Json::array({"Kick"})}));
    EXPECT_TRUE(fake.requestsFor("SetTrackOpenState").empty());
}

TEST_F(ImportBatchTest, AFailedGroupCostsOneEntryAndTheOthersStillImport)
{
    const LimitFloor floor; // aims at a limit
    const Json refusal = fakeErrorJson("Disk full");
    fake.replyError("Import", refusal, 2); // both batches of the guitar group
    settings().setInstruments({importTrack("Gtr.L.wav", "Gtr L", "guitars", "egtr"),
                               importTrack("Gtr.R.wav", "Gtr R", "guitars", "egtr"),
                               importTrack("Kick.wav", "Kick Sub", "drums", "Kick"),
                               importTrack("Perc.wav", "Perc", "drums", "shaker")});
    // The order of the categories matters here. Guitars go first and use up both refusals, so the
    // drum groups find Import working again. With drums first, the refusals would hit Kick and
    // shaker.
    const auto errors = run({"guitars", "drums"});
    // Failures are counted by group: two refused batches of one group give a single entry.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], (ImportGroupError{"Electric Guitar", "Import failed: " + QString::fromStdString(refusal.dump())}));
    const Json expected = {{"name", "Electric Guitar"}, {"error", "Import failed: " + refusal.dump()}};
    EXPECT_EQ(errors[0].toJson().dump(), expected.dump());
    // Two refused guitar batches plus one for Kick and one for shaker. The second guitar batch is
    // still sent after the first was refused.
    EXPECT_EQ(fake.requestsFor("Import").size(), 4u);
    // The failed group keeps its names; the others follow Pro Tools.
    EXPECT_EQ(listNames(), (QStringList{"Gtr L", "Gtr R", "Kick Sub", "Perc"}));
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick Sub", "Perc"}));

    // A group whose import raises (no registration on a new connection) is
    // named by its type id when no category knows the type.
    repo = std::make_unique<PTSLRepository>(std::make_shared<PtslClient>(fake.address()));
    // The reply is held back for longer than the limit, so the registration has to time out.
    fake.delay("RegisterConnection", 3 * kAimedFloorMs);
    // Waits are shortened only now, after the first run has finished.
    setDelayPace(0.001);
    const auto raised = run({"drums"});
    // Kick and shaker each fail on their own and give one entry each. Reading with value(1) yields
    // a default entry if the list is too short, so a wrong count fails the checks instead of
    // reading past the end.
    EXPECT_EQ(raised.size(), 2);
    EXPECT_EQ(raised.value(1).name, "shaker");
    // The registration's wait and its call share one limit: either may end
    // first on a busy machine, and both are time-outs.
    const QString error = raised.value(1).error;
    EXPECT_TRUE(error.contains("timed out") || error.contains("timeout")) << error.toStdString();
}

TEST_F(ImportBatchTest, NamesGoBackToTheTracksThatWereImported)
{
    // The session's own Kick takes the name first. The track imported as "Kick" therefore becomes
    // "Kick 1", and the one asked for as "Kick 1" is pushed on to "Kick 1 1".
    fake.addTrack(existingTrack("Kick"));
    const Instrument a = importTrack("a.wav", "Kick", "drums", "Kick");
    const Instrument b = importTrack("b.wav", "Kick 1", "drums", "Kick");
    settings().setInstruments({a, b});
    EXPECT_TRUE(run({"drums"}).isEmpty());
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Kick 1", "Kick 1 1"}));
    ASSERT_EQ(settings().tracks().size(), 2);
    // The new name of a equals the old name of b, so matching by name could give it to the wrong
    // track. The keys show that each name reached the track it belongs to.
    EXPECT_EQ(settings().tracks()[0].key(), a.key());
    EXPECT_EQ(settings().tracks()[0].name, "Kick 1");
    EXPECT_EQ(settings().nameText(settings().tracks()[0]), "Kick 1");
    EXPECT_EQ(settings().tracks()[1].key(), b.key());
    EXPECT_EQ(settings().tracks()[1].name, "Kick 1 1");
    EXPECT_EQ(settings().nameText(settings().tracks()[1]), "Kick 1 1");
}

TEST_F(ImportBatchTest, ATrackRemovedDuringTheImportIsLeftAlone)
{
    settings().setInstruments({importTrack("a.wav", "Kick In", "drums", "Kick"),
                               importTrack("b.wav", "Snare", "drums", "Snare")});
    // The user removes "a" while Pro Tools imports it.
    fake.delay("Import", 300, 1);
    // The timer fires inside the event loop that runs the import. It waits until the request has
    // been recorded while its reply is still held back, so the removal falls in the middle of the
    // import. Stopping the timer makes it happen once.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!fake.requestsFor("Import").empty()) {
            settings().removeInstrument("/audio/a.wav");
            watch.stop();
        }
    });
    watch.start(1);
    // Writing the names back skips a track that has left the list, and its absence is not a
    // failure.
    EXPECT_TRUE(run({"drums"}).isEmpty());
    EXPECT_EQ(listNames(), (QStringList{"Snare"}));
    // Removing the entry from the list does not undo the import: the track remains in the session.
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick In", "Snare"}));
}

TEST_F(ImportBatchTest, StopTakesEffectAtTheNextCategory)
{
    settings().setInstruments({importTrack("k.wav", "Kick", "drums", "Kick"),
                               importTrack("s.wav", "Snare", "drums", "Snare"),
                               importTrack("g.wav", "Gtr", "guitars", "egtr")});
    // Stop is pressed while Pro Tools imports the first group.
    fake.delay("Import", 200, 1);
    // Sets the stop flag while the first Import waits for its reply, which is after the drums
    // category has begun and before guitars.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!fake.requestsFor("Import").empty()) {
            state.processStoppedProvider().setStopped(true);
            watch.stop();
        }
    });
    watch.start(1);
    // A stopped run reports no failures; categories that never started leave no entry.
    EXPECT_TRUE(run({"drums", "guitars"}).isEmpty());
    // The drums category finishes; guitars never start.
    EXPECT_EQ(importedFiles(), (std::vector<Json>{Json::array({"/audio/k.wav"}), Json::array({"/audio/s.wav"})}));

    // Stopped before the run: folders are still opened and read, nothing imported.
    moveIntoFolders();
    // The stop flag set during the first run is still on, so the next run starts out stopped.
    fake.clearRequests();
    // Clearing the fake session's requests does not clear the recorded tool calls, so the scripts
    // are counted as a difference.
    const qsizetype scriptsBefore = tools.callsOf("osascript").size();
    EXPECT_TRUE(run({"drums", "guitars"}).isEmpty());
    EXPECT_TRUE(importedFiles().empty());
    EXPECT_EQ(fake.requestsFor("SetTrackOpenState").size(), 1u);
    EXPECT_EQ(tools.callsOf("osascript").size(), scriptsBefore + 1);
}

TEST_F(ImportBatchTest, UnreadableFolderInputsEndTheRunBeforeAnyImport)
{
    // The rules already in place are removed first, so the failing answer is the one that the
    // folder reading gets.
    tools.clearRules();
    tools.answer("osascript", {"value of pop up button 1"}, {}, "execution error: no Edit window", 1);
    settings().setInstruments({importTrack("k.wav", "Kick", "drums", "Kick")});
    // An import that fails becomes an entry in the result, but a failure to read the folder inputs
    // ends the whole run with an exception, because it comes before the groups are handled.
    EXPECT_THROW(run({"drums"}), VeltoError);
    EXPECT_TRUE(fake.requestsFor("Import").empty());
}

TEST_F(ImportBatchTest, GroupColourAndRequestSettings)
{
    settings().setColorCodeSetting("Color palette");
    settings().setTrackRenameSettings(TrackRenaming::keepFilename);
    // Two colours within one type group: the files go in one Import and the group gets one colour,
    // so one of the codes has to give way.
    settings().setInstruments({importTrack("k.wav", "Kick", "drums", "Kick", 0xFF7D7421),
                               importTrack("k2.wav", "Kick 2", "drums", "Kick", 0xFF762D1F)});
    // "2" copies the audio and "3" renames both clip and file; the checks below follow these two
    // values into the requests.
    EXPECT_TRUE(run({"drums"}, "2", "3").isEmpty());
    const auto import = fake.requestsFor("Import");
    ASSERT_EQ(import.size(), 1u);
    EXPECT_EQ(import[0].jsonBody().at("audio_data").at("audio_operations"), "CopyAudio");
    // The group is coloured with its last track's code: Logic index 26 -> "2_9".
    QStringList clicks;
    for (const auto &call : tools.callsOf("osascript"))
        if (call.argv.value(1).contains("/click_at"))
            clicks << call.argv.value(1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_TRUE(clicks[0].contains("click UI element 9 of row 2 of table"));
    // Clips and files renamed.
    const auto clipRenames = fake.requestsFor("RenameTargetClip");
    ASSERT_EQ(clipRenames.size(), 2u);
    // The clip is found by the file name without extension, "k2", and receives the track's name
    // from the list.
    EXPECT_EQ(clipRenames[1].jsonBody(), Json::parse(R"({"clip_name":"k2","new_name":"Kick 2","rename_file":true})"));
}

TEST_F(ImportBatchTest, TracksOfOneColourAreColouredTogetherAfterTheImports)
{
    settings().setColorCodeSetting("Color palette");
    // Tom has Kick's colour but comes after Snare. Merging only neighbours would give three
    // clicks; collecting by colour gives two.
    settings().setInstruments({importTrack("k.wav", "Kick", "drums", "Kick", 0xFF7D7421),
                               importTrack("s.wav", "Snare", "drums", "Snare", 0xFF762D1F),
                               importTrack("t.wav", "Tom", "drums", "Tom", 0xFF7D7421)});
    fake.clearRequests();
    EXPECT_TRUE(run({"drums"}).isEmpty());
    ASSERT_EQ(fake.requestsFor("Import").size(), 3u);
    // Three imports, each clearing the selection first; then one selection
    // and one click per colour, in the order the colours came.
    EXPECT_EQ(selections(), (std::vector<Json>{Json::array(), Json::array(), Json::array(),
                                               Json::array({"Kick", "Tom"}), Json::array({"Snare"})}));
    QStringList clicks;
    for (const auto &call : tools.callsOf("osascript"))
        if (call.argv.value(1).contains("/click_at"))
            clicks << call.argv.value(1);
    ASSERT_EQ(clicks.size(), 2);
    // Row 2, element 9 belongs to Snare's colour, so its absence from the first click and presence
    // in the second prove the order.
    EXPECT_FALSE(clicks[0].contains("click UI element 9 of row 2 of table"));
    EXPECT_TRUE(clicks[1].contains("click UI element 9 of row 2 of table"));
    // The palette is opened once for both clicks and closed after them.
    int opened = 0, closed = 0;
    for (const auto &call : tools.callsOf("osascript")) {
        const QString script = call.argv.value(1);
        // Click scripts are left out, so only the scripts that open or close the palette are
        // counted.
        if (script.contains("/click_at"))
            continue;
        // Neither search text contains the other, so an opening script cannot be counted as a
        // closing one.
        opened += script.contains("if not (exists window \"Color Palette\")") ? 1 : 0;
        closed += script.contains("if (exists window \"Color Palette\")") ? 1 : 0;
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(ImportBatchTest, TypeNamesByIdThroughTheCategories)
{
    // Type ids are compared with case, unlike category names: "Kick" is found and "kick" gives
    // "Unknown".
    EXPECT_EQ(getInstrumentTypeNamebyId("egtr", categories().categories()), "Electric Guitar");
    EXPECT_EQ(getInstrumentTypeNamebyId("Kick", categories().categories()), "Kick");
    EXPECT_EQ(getInstrumentTypeNamebyId("kick", categories().categories()), "Unknown");
}

} // namespace
} // namespace velto::test
