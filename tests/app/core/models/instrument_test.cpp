/*
 * Checks the track record: its full JSON form, the short form from toSupa, copying, defaults, and
 * the different file kinds it can refer to. A sample track with almost every field set is sent
 * through these conversions and compared by exact keys or dumps. The key that tells tracks apart
 * lives in memory and is not written to JSON, which is why copies can be compared by their JSON
 * while their keys differ.
 */
#include "core/models/instrument.h"
#include "core/models/record_json.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Sets every field of the full form except sent, so that a value lost by deepCopy shows up when
// the two JSON forms are compared.
Instrument sampleTrack()
{
    Instrument t({.color = 0x80FF2010,
                  .file = ExtendedFile{QStringLiteral("Kick.wav"), QStringLiteral("/audio/Kick.wav")},
                  .info = Json{{"is_silence", "False"}, {"class", "kick"}},
                  .name = QStringLiteral("KICK"),
                  .oldName = QStringLiteral("Kick"),
                  .type = QStringLiteral("drums")});
    t.outputRoute = RouteOutput(QStringLiteral("Active. Drum Bus"), QStringLiteral("bus"));
    t.v2m = Json{{"type", "Fake Stereo"}};
    t.routeSet = true;
    t.hasV2m = true;
    t.instrumentType = QStringLiteral("Kick");
    t.processed = true;
    t.samples = {0.1, -0.5, 0.25};
    t.originalFilePath = QStringLiteral("/audio/Kick stereo.wav");
    return t;
}

TEST(InstrumentTest, FullJsonFormKeysAndShortForm)
{
    const Instrument t = sampleTrack();
    const Json j = t.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    // The order is part of the check. The track's own key is not among the names, so a track
    // cannot be recognised by it after a round trip.
    EXPECT_EQ(keys, (std::vector<std::string>{"oldName", "name", "color", "outputRoute", "info", "v2m",
                                              "type", "routeSet", "hasV2m", "instrumentType", "processed",
                                              "samples", "sent", "originalFilePath", "file"}));
    // The top bit of this colour is set, so it has to be handled as unsigned. As a decimal it is
    // the 2164203536 in the short form below.
    EXPECT_EQ(j["color"], 0x80FF2010u);
    EXPECT_EQ(j["outputRoute"]["name"], "Active. Drum Bus");

    // The short form leaves out the route, the v2m data, the samples, the flags and all file
    // paths. It also puts instrumentType right after the name, so it is not simply the full form
    // cut short.
    EXPECT_EQ(t.toSupa().dump(),
              R"({"oldName":"Kick","name":"KICK","instrumentType":"Kick","color":2164203536,)"
              R"("info":{"is_silence":"False","class":"kick"},"type":"drums"})");
}

TEST(InstrumentTest, DeepCopyHasANewKeyAndTheSameValues)
{
    const Instrument source = sampleTrack();
    const Instrument copy = source.deepCopy();
    // deepCopy makes a separate track with a key of its own, while plain C++ copying further down
    // keeps the key. Code that adds a duplicate beside its source needs deepCopy, or both would
    // share one key.
    EXPECT_NE(copy.key(), source.key());
    EXPECT_EQ(copy.toJson(), source.toJson());
    EXPECT_EQ(copy.color, 0x80FF2010u); // half-transparent colour survives
    ASSERT_TRUE(copy.file.has_value());
    EXPECT_EQ(fileDisplayPath(*copy.file), QStringLiteral("/audio/Kick.wav"));

    // A plain C++ copy stands for the same track.
    const Instrument same = source;
    EXPECT_EQ(same.key(), source.key());
}

TEST(InstrumentTest, EmptyMapGivesDefaults)
{
    const Instrument t = Instrument::fromJson(Json::object());
    EXPECT_TRUE(t.oldName.isEmpty() && t.name.isEmpty() && t.type.isEmpty());
    EXPECT_EQ(t.color, 0xFF000000u);
    EXPECT_FALSE(t.outputRoute.has_value());
    // The two free-form maps start as empty objects, not as null, so a reader can look up a key
    // without testing for null first.
    EXPECT_EQ(t.info, Json::object());
    EXPECT_EQ(t.v2m, Json::object());
    EXPECT_FALSE(t.routeSet || t.hasV2m || t.processed || t.sent);
    EXPECT_FALSE(t.instrumentType.has_value());
    EXPECT_FALSE(t.originalFilePath.has_value());
    EXPECT_FALSE(t.file.has_value());
    EXPECT_TRUE(t.samples.isEmpty());
    EXPECT_EQ(t.getV2m(), QStringLiteral("none"));
}

TEST(InstrumentTest, WrongTypesFail)
{
    // A missing key gives a default, but a present one must have the right type. Numbers do not
    // pass as booleans, and samples are checked one by one, so a single text among them fails the
    // whole record.
    const Json bad[] = {
        Json{{"name", 3}},           Json{{"color", "red"}},    Json{{"info", Json::array()}},
        Json{{"samples", "1,2"}},    Json{{"samples", {1, "x"}}}, Json{{"routeSet", 1}},
        Json{{"outputRoute", "Bus"}}, Json::array(),
    };
    for (const auto &j : bad)
        EXPECT_THROW(Instrument::fromJson(j), RecordFormatError) << j.dump();
}

TEST(InstrumentTest, StereoToMonoLabel)
{
    struct Case {
        Json v2m;
        const char *label;
    };
    // The panned types are shortened to L and R. Plain "Stereo", a missing type and a type that is
    // not text all give "none", so this label never throws for such data.
    const Case cases[] = {
        {Json::object(), "none"},
        {Json{{"type", "Fake Stereo"}}, "Fake Stereo"},
        {Json{{"type", "Hard Panned Left"}}, "Hard Panned L"},
        {Json{{"type", "Hard Panned Right"}}, "Hard Panned R"},
        {Json{{"type", "Stereo"}}, "none"},
        {Json{{"other", 1}}, "none"},
        {Json{{"type", 5}}, "none"},
    };
    for (const auto &c : cases) {
        Instrument t({});
        t.v2m = c.v2m;
        EXPECT_EQ(t.getV2m(), QString::fromUtf8(c.label)) << c.v2m.dump();
    }
}

TEST(InstrumentTest, FileNamesAndPaths)
{
    struct Case {
        AudioFile file;
        const char *name;
        const char *path;
    };
    // Fields differ in order: ExtendedFile takes the name first, PickedFile the path. FileEntry
    // holds just a path and takes its name from the last part, so "/c/d/Vox.wav" shows as
    // "Vox.wav". OtherFile uses its one text for both.
    const Case cases[] = {
        {ExtendedFile{QStringLiteral("Bass.wav"), QStringLiteral("/a/Bass.wav")}, "Bass.wav", "/a/Bass.wav"},
        {PickedFile{QStringLiteral("/b/Gtr.aif"), QStringLiteral("Gtr.aif")}, "Gtr.aif", "/b/Gtr.aif"},
        {FileEntry{QStringLiteral("/c/d/Vox.wav")}, "Vox.wav", "/c/d/Vox.wav"},
        {FileEntry{QStringLiteral("Vox.wav")}, "Vox.wav", "Vox.wav"},
        {OtherFile{QStringLiteral("something")}, "something", "something"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fileDisplayName(c.file), QString::fromUtf8(c.name));
        EXPECT_EQ(fileDisplayPath(c.file), QString::fromUtf8(c.path));
        // The file must come back as the same kind, not merely with the same name and path, so the
        // JSON has to tell the kinds apart.
        EXPECT_EQ(audioFileFromJson(audioFileToJson(c.file)), c.file);
    }
    // JSON that fits no known file kind is kept as text and does not fail: the number 42 becomes
    // an OtherFile holding "42".
    EXPECT_EQ(audioFileFromJson(Json(42)), AudioFile(OtherFile{QStringLiteral("42")}));
}

} // namespace
