/*
 * Checks the export settings model, its prints, its extra audio formats and its location: what
 * they write to JSON, what they accept back, and whom they notify. Most tests start from small
 * helper-built records, run a value through toJson and fromJson or through a setter, and compare
 * whole objects or exact dumps. Reading is lenient about missing keys and unknown enum names but
 * strict about other wrong types. Prints in the model's list report their changes to the model and
 * carry a key that is unique in that list, while favourite prints and extra formats stay unlinked.
 */
#include "core/logging/print_route.h"
#include "core/models/audio_format_list.h"
#include "core/models/export_data_model.h"
#include "core/models/import_options.h"
#include "core/models/record_json.h"
#include "core/models/velto_session.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Builds a stereo print with one fixed track, so that prints in these tests differ just by name,
// selection, favourite flag and key.
PrintModel print(const char *name, bool selected, bool favorite)
{
    return PrintModel({.format = FormatModel(Channel::stereo, false),
                       .name = QString::fromUtf8(name),
                       .selected = selected,
                       .tracks = {TrackModel({.id = QStringLiteral("t1"), .name = QStringLiteral("Kick")})},
                       .favorite = favorite});
}

// Moves every field of the JSON form off its default, so that a key lost in a round trip shows up
// as a difference. A new field belongs here too, with a value other than its default.
ExportDataModel sampleModel()
{
    MultipleAudioFormatModel mp3({.audioFormat = AudioFormat::mp3,
                                  .bitDepth = 16,
                                  .mp3Quality = MP3Quality::medium,
                                  .routeOutput = RouteOutput(QStringLiteral("Mix"), QStringLiteral("bus")),
                                  .sampleRate = 48000});
    mp3.toggleBypassPlugins();
    ExportDataModel m({.audioFormat = AudioFormat::aiff,
                       .baseFileName = QStringLiteral("Song"),
                       .bitDepth = 32,
                       .fileFormat = FileFormat::multipleMono,
                       .fileSuffixes = QStringLiteral("v2"),
                       .includeMp3 = true,
                       .method = Method::offline,
                       .mp3Quality = MP3Quality::low,
                       .multipleAudioFormats = {mp3},
                       .normalize = Normalize::overload,
                       .routeOutput = RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out")),
                       .sampleRate = 96000});
    m.includeMaster = false;
    m.bounceSecondCyclePass = true;
    m.includeAudioTail = false;
    m.addToProject = true;
    m.includeAutomations = true;
    m.bypassEffects = true;
    m.usePrefixSampleRate = true;
    m.location = LocationModel(false, QStringLiteral("/Users/me/Bounces"));
    m.addPrint(print("Mix", true, false));
    m.addPrint(print("Drums", false, true));
    m.sessionTracks = {TrackModel({.id = QStringLiteral("t1"), .name = QStringLiteral("Kick")})};
    m.favoritePrints.push_back(print("Fav", false, true));
    m.timeRangeOn = true;
    m.timeRangeStart = QStringLiteral("1 1 1 1");
    m.timeRangeEnd = QStringLiteral("17 1 1 1");
    m.completedPrints = 1;
    // These two ids and timelineRecall are not part of the JSON form. They are set here so that
    // the round trip test can see them fall back to their defaults.
    m.zaridoProjectId = QStringLiteral("p-7");
    m.zaridoProjectName = QStringLiteral("Album");
    m.timelineRecall = false;
    return m;
}

TEST(ExportEnumsTest, NamesTextsAndReadBack)
{
    // The name is the bare form used in JSON, such as "aiff". The text puts the type in front, as
    // in "AudioFormat.wav".
    struct Case {
        QString name;
        QString text;
    };
    const Case cases[] = {
        {enumName(AudioFormat::aiff), enumText(AudioFormat::wav)},
        {enumName(Method::auto_), enumText(Method::auto_)},
        {enumName(Normalize::overload), enumText(Normalize::off)},
        {enumName(FileFormat::multipleMono), enumText(FileFormat::mono)},
        {enumName(MP3Quality::medium), enumText(MP3Quality::high)},
        {enumName(Daw::logicpro), enumText(Daw::protools)},
        {enumName(RenameOption::renameClip), enumText(AudioOperation::convertAudio)},
    };
    const char *expected[][2] = {
        {"aiff", "AudioFormat.wav"},     {"auto", "Method.auto"},       {"overload", "Normalize.off"},
        {"multipleMono", "FileFormat.mono"}, {"medium", "MP3Quality.high"}, {"logicpro", "Daw.protools"},
        {"renameClip", "AudioOperation.convertAudio"},
    };
    // The two tables are matched by index, so a row added to one needs its partner at the same
    // place in the other.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].name, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(cases[i].text, QString::fromUtf8(expected[i][1]));
    }
    // Unknown names read back as the record's default.
    struct Read {
        Json json;
        AudioFormat format;
        Method method;
    };
    // Names are case-sensitive: "Online" falls back to auto while "online" is read. A number, a
    // null or a missing key under an enum falls back in the same way and does not throw.
    const Read reads[] = {
        {Json{{"audioFormat", "WAV"}, {"method", "Online"}}, AudioFormat::wav, Method::auto_},
        {Json{{"audioFormat", "flac"}, {"method", "online"}}, AudioFormat::wav, Method::online},
        {Json{{"audioFormat", "mp3"}, {"method", 1}}, AudioFormat::mp3, Method::auto_},
        {Json{{"audioFormat", nullptr}}, AudioFormat::wav, Method::auto_},
    };
    for (const auto &r : reads) {
        const ExportDataModel m = ExportDataModel::fromJson(r.json);
        EXPECT_EQ(m.audioFormat, r.format) << r.json.dump();
        EXPECT_EQ(m.method, r.method) << r.json.dump();
        EXPECT_EQ(MultipleAudioFormatModel::fromJson(r.json).audioFormat, r.format);
    }
    // Rename options travel as one-digit texts: "2" is renameClip and "3" is renameClipAndFile. A
    // digit outside the range gives an empty optional, with no default to hide it.
    EXPECT_EQ(renameOptionDigit(RenameOption::renameClipAndFile), QStringLiteral("3"));
    EXPECT_EQ(renameOptionFromDigit(QStringLiteral("2")), RenameOption::renameClip);
    EXPECT_FALSE(renameOptionFromDigit(QStringLiteral("4")).has_value());
}

TEST(ExportDataModelTest, EmptyMapGivesTheDefaultsAndTheFullKeySet)
{
    const ExportDataModel read = ExportDataModel::fromJson(Json::object());
    EXPECT_EQ(read, ExportDataModel());
    // Comparing the dump pins the order of the keys as well as their values. Unset location and
    // route are written as null, so the key set is the same for an empty model and a full one.
    EXPECT_EQ(read.toJson().dump(),
              R"({"baseFileName":"","fileSuffixes":"","audioFormat":"wav","method":"auto","includeMp3":false,)"
              R"("includeMaster":true,"bounceSecondCyclePass":false,"includeAudioTail":true,"addToProject":false,)"
              R"("includeAutomations":false,"bypassEffects":false,"normalize":"off","fileFormat":"interleaved",)"
              R"("mp3Quality":"high","bitDepth":24,"sampleRate":44100,"location":null,"prints":[],)"
              R"("sessionTracks":[],"routeOutput":null,"favoritePrints":[],"completedPrints":0,)"
              R"("multipleAudioFormats":[],"usePrefixSampleRate":false,"timeRangeOn":false,)"
              R"("timeRangeStart":"","timeRangeEnd":""})");
    EXPECT_TRUE(read.timelineRecall);
    EXPECT_FALSE(read.zaridoProjectId.has_value());
}

TEST(ExportDataModelTest, JsonRoundTripDropsOnlyWhatTheFormLeavesOut)
{
    const ExportDataModel m = sampleModel();
    const ExportDataModel back = ExportDataModel::fromJson(m.toJson());
    EXPECT_FALSE(back.zaridoProjectId.has_value());
    EXPECT_FALSE(back.zaridoProjectName.has_value());
    EXPECT_TRUE(back.timelineRecall);
    // The expected value is the original with the three unwritten fields put back to what a fresh
    // model has. Any other difference fails the comparison.
    ExportDataModel expected = m;
    expected.zaridoProjectId.reset();
    expected.zaridoProjectName.reset();
    expected.timelineRecall = true;
    EXPECT_EQ(back, expected);
    // Compares the written form as well, which does not rely on the model's own equality operator.
    EXPECT_EQ(back.toJson(), expected.toJson());
}

TEST(ExportDataModelTest, WrongTypesFail)
{
    // Each entry has one fault: text for a number, a number too large for an integer, a boolean
    // for a number, an object for a list, and so on. The bad bitDepth inside multipleAudioFormats
    // shows that a fault in a nested record reaches the caller, and the last entry is a root that
    // is not an object.
    const Json bad[] = {
        Json{{"bitDepth", "24"}},          Json{{"bitDepth", 1e20}},  Json{{"sampleRate", true}},
        Json{{"prints", Json::object()}},  Json{{"location", "here"}}, Json{{"sessionTracks", 3}},
        Json{{"includeMaster", "yes"}},    Json{{"multipleAudioFormats", {{{"bitDepth", "x"}}}}},
        Json::array(),
    };
    for (const auto &j : bad)
        EXPECT_THROW(ExportDataModel::fromJson(j), RecordFormatError) << j.dump();
    // A print without a format fails too.
    EXPECT_THROW(ExportDataModel::fromJson(Json{{"prints", {Json::object()}}}), StateError);
    // A real number under an integer key is cut.
    EXPECT_EQ(ExportDataModel::fromJson(Json{{"bitDepth", 24.0}}).bitDepth, 24);
}

TEST(ExportDataModelTest, PrintOperations)
{
    struct Case {
        bool includeFavorites;
        std::vector<const char *> kept;
    };
    // A is selected, B is selected and a favourite, C is a favourite but not selected. With false
    // just A goes, as the favourite flag protects B. With true A and B go, and C stays because it
    // was never selected.
    const Case cases[] = {{false, {"B", "C"}}, {true, {"C"}}};
    for (const auto &c : cases) {
        ExportDataModel m;
        m.setPrints({print("A", true, false), print("B", true, true), print("C", false, true)});
        m.removeSelectedPrints(c.includeFavorites);
        QStringList names;
        for (const auto &p : m.prints())
            names << p.name;
        QStringList expected;
        for (const char *n : c.kept)
            expected << QString::fromUtf8(n);
        EXPECT_EQ(names, expected);
    }

    ExportDataModel m;
    m.setPrints({print("A", false, true), print("B", false, false)});
    m.addFavoritePrint(print("F", false, true));
    // Works on the prints list: A leaves it because of its favourite flag. The separate
    // favoritePrints vector still holds F afterwards.
    m.clearFavoritePrints();
    ASSERT_EQ(m.prints().size(), 1);
    EXPECT_EQ(m.prints().at(0).name, QStringLiteral("B"));
    EXPECT_EQ(m.favoritePrints.size(), 1u);

    m.updatePrint(0, print("B2", false, false));
    EXPECT_EQ(m.prints().at(0).name, QStringLiteral("B2"));
    // With one print left, 1 is the first index out of range. Both this and the negative index
    // throw and leave the list unchanged.
    EXPECT_THROW(m.updatePrint(1, print("X", false, false)), std::out_of_range);
    EXPECT_THROW(m.updatePrint(-1, print("X", false, false)), std::out_of_range);
    EXPECT_EQ(m.prints().size(), 1);

    m.removePrint(m.prints().at(0));
    EXPECT_TRUE(m.prints().isEmpty());
}

TEST(ExportDataModelTest, HearsItsPrintsButNotFavouritesFormatsOrRemovedPrints)
{
    ExportDataModel m;
    // Placed straight into a public vector, so the model has no chance to link it or to notify.
    m.multipleAudioFormats.emplace_back();
    int heard = 0;
    m.changes().addListener([&] { ++heard; });
    for (int i = 0; i < 20; ++i)
        m.addPrint(print("P", false, false));
    m.addFavoritePrint(print("F", false, true));
    // 20 added prints and one added favourite, with one notification each.
    EXPECT_EQ(heard, 21);

    heard = 0;
    // Index 7 was added early and has lived through the growth of the list, while 19 is the last
    // one. Both must still be linked.
    m.print(7).setFavorites();
    m.print(19).addPaths({QStringLiteral("/x.wav")});
    EXPECT_EQ(heard, 2);

    // A category inside a print reaches the model through the print.
    m.print(5).addCategory(ExportCategory({.id = QStringLiteral("c"), .categoryName = QStringLiteral("Keys")}));
    m.print(5).category(0).setSelected(true);
    // Two more on top of the 2 above: one for adding the category and one for changing it.
    EXPECT_EQ(heard, 4);

    heard = 0;
    m.favoritePrints[0].setFavorites();
    m.multipleAudioFormats[0].toggleAddToProject();
    EXPECT_EQ(heard, 0);

    PrintModel kept = m.prints().at(3); // a copy taken before removal
    m.removePrintAt(3);
    // Cleared after the removal, so that whatever the removal itself reports stays out of the
    // count.
    heard = 0;
    kept.setFavorites();
    EXPECT_EQ(heard, 0);

    // Setters notify every time.
    m.setSampleRate(48000);
    m.setBitDepth(16);
    m.setTimelineRecall(false);
    m.setLocation(LocationModel(true, {}));
    m.setZaridoProjectID(QStringLiteral("id"));
    m.setZaridoProjectName(QStringLiteral("name"));
    m.emptyZaridoProjectSelection();
    m.includeMaster = false;
    m.setMasterLogic();
    // Six setters, the emptying call and setMasterLogic make 8. Emptying clears both the id and
    // the name but notifies once, and the plain assignment to includeMaster notifies nobody.
    EXPECT_EQ(heard, 8);
    EXPECT_TRUE(m.includeMaster);
    EXPECT_FALSE(m.zaridoProjectId || m.zaridoProjectName);

    // A copy of the whole model is heard by nobody, and its prints report to it.
    ExportDataModel copy = m;
    int copyHeard = 0;
    copy.changes().addListener([&] { ++copyHeard; });
    heard = 0;
    copy.print(0).setFavorites();
    copy.print(4).category(0).setColor(1); // the print that had index 5 before the removal
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(copyHeard, 2);
    // The original must still hear its own prints after being copied, and the copy must not hear
    // them.
    m.print(0).setFavorites();
    m.print(4).category(0).setColor(2);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(copyHeard, 2);
}

TEST(ExportDataModelTest, EachPrintOfTheListHasAKeyOfItsOwnThatItsCopiesKeep)
{
    ExportDataModel m;
    m.addPrint(print("A", false, false));
    m.addPrint(print("B", false, false));
    const quint64 a = m.prints()[0].key();
    const quint64 b = m.prints()[1].key();
    EXPECT_NE(a, b);

    // Without arguments copyWith changes nothing, and the key comes along, so an edited copy can
    // still be matched to its print.
    const PrintModel copy = m.prints()[0].copyWith();
    EXPECT_EQ(copy.key(), a) << "the editor's Cancel copy is the same print";
    EXPECT_EQ(copy, m.prints()[0]);
    EXPECT_EQ(PrintModel::fromJson(copy.toJson()), copy) << "the key is not part of the value";
    EXPECT_NE(PrintModel::fromJson(copy.toJson()).key(), a) << "a print read from JSON is a new one";

    // The list keeps its keys distinct: a key that is already taken is replaced on the incoming
    // print, while the print that was there first keeps its own.
    m.addPrint(copy);
    EXPECT_NE(m.prints()[2].key(), a) << "a copy beside its print takes a key of its own";
    EXPECT_EQ(m.prints()[0].key(), a);

    // The new print arrives with another key, and the list gives it the key of the place it takes
    // over. Code that remembers a print by key therefore survives an edit.
    m.updatePrint(1, print("B2", false, false));
    EXPECT_EQ(m.prints()[1].key(), b) << "a print's new form keeps its key";

    // The same rule inside one call: the first print with key a keeps it, the repeated one gets a
    // fresh key, and the third keeps b. The braces copy the prints before the old list is
    // replaced.
    m.setPrints({m.prints()[0], m.prints()[0], m.prints()[1]});
    EXPECT_EQ(m.prints()[0].key(), a);
    EXPECT_NE(m.prints()[1].key(), a);
    EXPECT_EQ(m.prints()[2].key(), b);
}

TEST(ExportDataModelTest, TextFormForLogs)
{
    ExportDataModel m;
    const QString text = m.toString();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The text ends with a line break and four spaces, so the split yields a last line of blanks
    // at index 21.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QStringLiteral("      Base File Name: "));
    EXPECT_EQ(lines[2], QStringLiteral("      Audio Format: AudioFormat.wav"));
    EXPECT_EQ(lines[16], QStringLiteral("      Location: Not set"));
    EXPECT_EQ(lines[19], QStringLiteral("      Route Output: Not set"));
    EXPECT_EQ(lines[20], QStringLiteral("      Completed Prints: 0"));
    EXPECT_EQ(lines[21], QStringLiteral("    "));
    // The name looks like a QString argument placeholder. If the text were filled in by chained
    // arg calls, a later value could replace the %3 inside the name.
    m.addPrint(print("A %3", false, false));
    m.addPrint(print("B", false, false));
    EXPECT_TRUE(m.toString().split(QLatin1Char('\n'))[17].contains(QStringLiteral("name: A %3, channel: Channel.stereo")));
    EXPECT_TRUE(m.toString().split(QLatin1Char('\n'))[17].contains(QStringLiteral("), PrintModel(")));
}

TEST(ExportDataModelTest, ReadingAPrintLogsItsSoloSetting)
{
    QStringList lines;
    // The sink refers to the local list, so it has to be reset before the test returns. The reset
    // stands ahead of the ASSERT because a failing ASSERT leaves the function at once.
    setConsoleSink([&](const QString &l) { lines << l; });
    PrintModel::fromJson(Json{{"format", {{"channel", "mono"}}}, {"isSetSoloExport", false}});
    PrintModel::fromJson(Json{{"format", {{"channel", "mono"}}}});
    resetConsoleSink();
    ASSERT_EQ(lines.size(), 2);
    // A setting given as false is logged as false and an absent one as null, which keeps the two
    // apart. Just the end of the line is checked, so a prefix may vary.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Creating PrintModel from JSON: false"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Creating PrintModel from JSON: null")));
}

TEST(MultipleAudioFormatModelTest, RoundTripDefaultsAndToggles)
{
    MultipleAudioFormatModel f({.audioFormat = AudioFormat::aiff,
                                .bitDepth = 16,
                                .fileFormat = FileFormat::mono,
                                .includeMp3 = true,
                                .mp3Quality = MP3Quality::low,
                                .normalize = Normalize::on,
                                .routeOutput = RouteOutput(QStringLiteral("Bus"), QStringLiteral("bus")),
                                .sampleRate = 88200});
    f.toggleAddToProject();
    f.toggleIncludeAutomations();
    f.toggleBounceSecondCycleLogic();
    f.toggleBypassPlugins();
    // The audio tail is on by default, so this toggle turns it off, while the four before it turn
    // their flags on. The dump below shows exactly that.
    f.toggleIncludeTailLogic();
    const Json j = f.toJson();
    EXPECT_EQ(j.dump(), R"({"audioFormat":"aiff","includeMp3":true,"includeAudioTail":false,"addToProject":true,)"
                        R"("includeAutomations":true,"bypassEffects":true,"normalize":"on","fileFormat":"mono",)"
                        R"("mp3Quality":"low","bitDepth":16,"sampleRate":88200,"routeOutput":{"name":"Bus","type":"bus"},)"
                        R"("bounceSecondCyclePass":true})");
    EXPECT_EQ(MultipleAudioFormatModel::fromJson(j), f);
    EXPECT_EQ(MultipleAudioFormatModel::fromJson(Json::object()), MultipleAudioFormatModel());

    int heard = 0;
    MultipleAudioFormatModel g;
    g.changes().addListener([&] { ++heard; });
    // Two toggles bring the flag back to true but still count as two notifications. With the five
    // setters that makes 7.
    g.toggleIncludeTailLogic();
    g.toggleIncludeTailLogic();
    EXPECT_TRUE(g.includeAudioTail);
    g.setSampleRate(48000);
    g.setBitDepth(32);
    g.setAudioFormat(AudioFormat::aiff);
    g.setMp3Quality(MP3Quality::low);
    g.setNormalize(Normalize::on);
    EXPECT_EQ(heard, 7);
    EXPECT_EQ(g.sampleRate, 48000);
    EXPECT_EQ(g.toJson()["normalize"], "on");
}

TEST(AudioFormatListTest, AddsAndKeepsAtLeastOneFormat)
{
    AudioFormatList list;
    int heard = 0;
    list.changes().addListener([&] { ++heard; });
    list.addAudioFormat();
    // Removing the last remaining format is ignored without a notification, so the list never
    // drops to zero this way.
    list.removeAudioFormatAt(0); // the only format stays
    EXPECT_EQ(list.formats.size(), 1u);
    list.addAudioF(MultipleAudioFormatModel({.audioFormat = AudioFormat::mp3}));
    // With two formats, index 2 is one past the end. Here bad indexes are ignored silently, unlike
    // updatePrint, which throws.
    list.removeAudioFormatAt(2);
    list.removeAudioFormatAt(-1);
    // One for each of the two additions. The three refused removals added nothing.
    EXPECT_EQ(heard, 2);
    list.removeAudioFormatAt(0);
    EXPECT_EQ(heard, 3);
    ASSERT_EQ(list.formats.size(), 1u);
    EXPECT_EQ(list.formats[0].audioFormat, AudioFormat::mp3);
    // The list does not hear its formats.
    list.formats[0].toggleAddToProject();
    EXPECT_EQ(heard, 3);
}

TEST(LocationModelTest, JsonForm)
{
    EXPECT_EQ(LocationModel(false, QStringLiteral("/b")).toJson().dump(),
              R"({"isSessionFolder":false,"customDirectory":"/b"})");
    // Missing keys mean the session folder with an empty custom directory.
    EXPECT_EQ(LocationModel::fromJson(Json::object()), LocationModel(true, QString()));
    EXPECT_EQ(LocationModel::fromJson(LocationModel(false, QStringLiteral("/b")).toJson()),
              LocationModel(false, QStringLiteral("/b")));
    EXPECT_THROW(LocationModel::fromJson(Json{{"isSessionFolder", "no"}}), RecordFormatError);
}

} // namespace
