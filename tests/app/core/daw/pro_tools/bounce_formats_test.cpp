/*
 * Pins the texts and JSON that a bounce to Pro Tools is described with: format suffixes, the list
 * of formats taken from the export data, the folder path that is sent, and the settings object.
 * The tests call plain functions on values built in place, so no session or server takes part.
 * They go in the order in which the values build on one another: a suffix from rate and depth, the
 * formats that carry it, the directory text, then the settings that join a format with that
 * directory. Settings are compared as dumped text in places, so there the order of the keys counts
 * too.
 */
#include "core/daw/pro_tools/bounce_formats.h"

#include "core/daw/logic/logic_print_steps.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {


TEST(BounceFormatsTest, SuffixesNameRateAndDepth)
{
    // From 1000 Hz up the rate is given in k, with the hundreds after a dash instead of a dot:
    // 44100 is 44 and 100 left over, so "44-1k", while 48000 leaves nothing and is "48k". Below
    // 1000 the number stays as it is, which 999 and 1000 pin from both sides.
    const struct {
        int rate, depth;
        const char *suffix;
    } cases[] = {{48000, 24, "48k@24"}, {44100, 16, "44-1k@16"}, {88200, 32, "88-2k@32"},
                 {96000, 24, "96k@24"}, {176400, 24, "176-4k@24"}, {192000, 16, "192k@16"},
                 {32000, 16, "32k@16"}, {500, 8, "500@8"}, {999, 16, "999@16"}, {1000, 16, "1k@16"}};
    for (const auto &c : cases) {
        EXPECT_EQ(bounceFormatSuffix(c.rate, c.depth), c.suffix) << c.rate;
        // The Logic Pro road names its formats the same way.
        EXPECT_EQ(generateFormatSuffix(c.rate, c.depth), c.suffix) << c.rate;
    }
}

TEST(BounceFormatsTest, TheFirstExtraFormatCarriesASuffixOnlyWithThePrefixSwitch)
{
    ConsoleCapture console;
    ExportDataModel data;
    data.multipleAudioFormats = {
        MultipleAudioFormatModel({.audioFormat = AudioFormat::wav, .bitDepth = 24, .sampleRate = 48000}),
        MultipleAudioFormatModel(
            {.audioFormat = AudioFormat::mp3, .bitDepth = 16, .mp3Quality = MP3Quality::low, .sampleRate = 44100})};
    QList<BounceFormat> formats = bounceFormats(data);
    ASSERT_EQ(formats.size(), 2);
    // With the switch off, the first format is the primary one and has no suffix; the second still
    // needs one to be told apart from it.
    EXPECT_EQ(formats[0].suffix, "");
    EXPECT_EQ(formats[1].suffix, "44-1k@16");
    EXPECT_EQ(formats[1].mp3Quality, MP3Quality::low);
    EXPECT_TRUE(console.hasLineContaining("DEBUG: Primary format (no sample-rate prefix)"));
    EXPECT_TRUE(console.hasLineContaining(R"(DEBUG: Format - mp3@44100Hz@16bit, suffix: "44-1k@16")"));

    // The switch changes the first entry alone: 48000 at 24 bit goes from no suffix to "48k@24".
    data.usePrefixSampleRate = true;
    formats = bounceFormats(data);
    EXPECT_EQ(formats[0].suffix, "48k@24");
    EXPECT_EQ(formats[1].suffix, "44-1k@16");

    // Without extra formats: the export data's own, never with a suffix.
    data.multipleAudioFormats.clear();
    // The switch is still on from above, so the empty suffix below shows that it has no effect on
    // a single format.
    data.audioFormat = AudioFormat::aiff;
    data.sampleRate = 96000;
    data.bitDepth = 32;
    formats = bounceFormats(data);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].suffix, "");
    EXPECT_EQ(formats[0].describe(), "aiff@96000Hz@32bit");
    EXPECT_TRUE(console.hasLineContaining("DEBUG: Using single format (legacy behavior)"));
}

TEST(BounceFormatsTest, OnlyALeadingStartupVolumeComponentIsDropped)
{
    // The volume name has to match as a whole path component at the start. "Macintosh HD 2" and
    // "Macintosh HD - Data" begin with the same letters but are other volumes, and cutting by text
    // alone would leave " 2/Bounces". The volume by itself becomes an empty text.
    const struct {
        const char *chosen, *sent;
    } cases[] = {
        {"/Volumes/Macintosh HD/Users/me/Bounces", "/Users/me/Bounces"},
        {"/Volumes/Macintosh HD", ""},
        {"/Volumes/Macintosh HD 2/Bounces", "/Volumes/Macintosh HD 2/Bounces"},
        {"/Volumes/Macintosh HD - Data/x", "/Volumes/Macintosh HD - Data/x"},
        {"/Users/me/Volumes/Macintosh HD/x", "/Users/me/Volumes/Macintosh HD/x"},
        {"/Users/me/Bounces", "/Users/me/Bounces"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bounceDirectoryForProTools(c.chosen), c.sent) << c.chosen;
}

TEST(BounceFormatsTest, SettingsMapEveryValueProToolsKnowsAndLeaveOutTheRest)
{
    ExportDataModel data;
    data.location = LocationModel(false, QStringLiteral("/Volumes/Macintosh HD/Users/me/Out"));
    BounceFormat wav;
    wav.audioFormat = AudioFormat::wav;
    wav.sampleRate = 48000;
    wav.bitDepth = 24;
    // The false in the location selects a chosen folder, and its path gets a "/" at the end after
    // the startup volume is cut.
    EXPECT_EQ(bounceSettings(data, wav, Channel::stereo, "base_print").dump(),
              R"({"file_destination":"EM_FD_Directory","location_directory":"/Users/me/Out/",)"
              R"("import_after_bounce":"TB_False","bit_depth":"Bit24","audio_format":"EM_WAV",)"
              R"("sample_rate":"SR_48000","export_format":"EM_Interleaved","name":"base_print"})");

    // A folder chosen with "/" at its end is sent with one "/".
    const struct {
        const char *chosen;
        const char *sent;
    } folders[] = {{"/Users/me/Out/", "/Users/me/Out/"}, {"/Users/me/Out//", "/Users/me/Out/"},
                   {"/", "/"}, {"/Volumes/Macintosh HD/", "/"}};
    // The root is the edge case: "/" must not become "//", and the startup volume alone, cut down
    // to nothing, still has to end as "/".
    for (const auto &f : folders) {
        data.location = LocationModel(false, QString::fromUtf8(f.chosen));
        EXPECT_EQ(bounceSettings(data, wav, Channel::stereo, "x").at("location_directory"), f.sent) << f.chosen;
    }

    BounceFormat mp3;
    mp3.audioFormat = AudioFormat::mp3;
    mp3.sampleRate = 32000; // no name in Pro Tools
    mp3.bitDepth = 20;      // neither
    mp3.mp3Quality = MP3Quality::medium;
    data.location = LocationModel(true, QStringLiteral("/ignored"));
    // A rate or depth without a name is left out, so neither 32000 nor 20 yields a key. The true
    // in the location selects the session folder, and then the path "/ignored" is not sent either.
    const Json s = bounceSettings(data, mp3, Channel::mono, "x");
    EXPECT_EQ(s.dump(), R"({"file_destination":"EM_FD_SessionFolder","import_after_bounce":"TB_False",)"
                        R"("audio_format":"EM_MP3","audio_encoding_options":{"encoding_options_mp3":)"
                        R"({"bit_rate":"MP3EOCBRate_192kbps","quality":"MP3EOQuality_Highest"}},)"
                        R"("export_format":"EF_Mono","name":"x"})");
    EXPECT_EQ(bounceFileExtension(s), ".mp3");

    // No location at all: a folder destination without a folder.
    data.location.reset();
    // Read with a default, so a missing key shows as a mismatch instead of an exception.
    EXPECT_EQ(bounceSettings(data, wav, Channel::stereo, "x").value("file_destination", ""), "EM_FD_Directory");
    EXPECT_FALSE(bounceSettings(data, wav, Channel::stereo, "x").contains("location_directory"));

    // Only 32 bit has "Float" in its name, so the names cannot be built from the number alone.
    const struct {
        int bits;
        const char *name;
    } depths[] = {{16, "Bit16"}, {24, "Bit24"}, {32, "Bit32Float"}};
    for (const auto &d : depths) {
        wav.bitDepth = d.bits;
        EXPECT_EQ(bounceSettings(data, wav, Channel::stereo, "x").at("bit_depth"), d.name);
    }
    const struct {
        int hz;
        const char *name;
    } rates[] = {{44100, "SR_44100"}, {48000, "SR_48000"}, {88200, "SR_88200"},
                 {96000, "SR_96000"}, {176400, "SR_176400"}, {192000, "SR_192000"}};
    for (const auto &r : rates) {
        // The depth stays at 32 from the loop above; just the rate varies here.
        wav.sampleRate = r.hz;
        EXPECT_EQ(bounceSettings(data, wav, Channel::stereo, "x").at("sample_rate"), r.name);
    }
    // High and medium share the quality "Highest" and differ in bit rate, 320 against 192; low
    // changes both.
    EXPECT_EQ(mp3EncodingOptionsForQuality(MP3Quality::high).dump(),
              R"({"encoding_options_mp3":{"bit_rate":"MP3EOCBRate_320kbps","quality":"MP3EOQuality_Highest"}})");
    EXPECT_EQ(mp3EncodingOptionsForQuality(MP3Quality::low).dump(),
              R"({"encoding_options_mp3":{"bit_rate":"MP3EOCBRate_128kbps","quality":"MP3EOQuality_Low"}})");
}

} // namespace
} // namespace velto::test
