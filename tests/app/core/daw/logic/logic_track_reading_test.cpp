/*
 * Covers how Logic's track list, selection, sample rate and mixer labels are read. The first tests
 * feed fixed rows, strips and script logs straight to the parsers. The later ones use a loopback
 * server for rows and strips and fake pgrep and osascript for the scripts, so they also check the
 * order of requests and what remains when one step fails. Listing tracks tolerates an unreadable
 * mixer, while resolving labels for an export treats the same failure as an exception.
 */
#include "core/daw/logic/logic_export_errors.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/logic/logic_track_reading.h"

#include "fakes/fake_tools.h"
#include "support/console_capture.h"
#include "support/logic_loopback.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The ASCII unit separator, which the scripts put between items so that a comma can be part of a
// track name.
const QString kSep = QString(QChar(0x1F));

// input and hasSolo are taken as Json and not as plain types so that a test can pass null, as a
// strip with no readable value would have.
Json strip(const char *name, Json input, const char *label, Json hasSolo = true)
{
    Json s = Json::object();
    s["name"] = name;
    s["input"] = std::move(input);
    s["output"] = "Stereo Out";
    s["label"] = label;
    s["hasSolo"] = std::move(hasSolo);
    return s;
}

// Puts the compared fields of a track on one line, so a single list comparison covers order,
// pairing and values.
QStringList describe(const TrackList &tracks)
{
    QStringList out;
    for (const TrackModel &t : tracks)
        out << QStringLiteral("%1 %2 in=%3 out=%4 label=%5 %6")
                   .arg(t.id, t.name, t.input, t.output, t.channelLabel,
                        t.exportable ? QStringLiteral("exportable") : QStringLiteral("extra"));
    return out;
}

TEST(LogicTrackRows, RowsPairWithTheirStripsInOrderAndExtraStripsCannotBeExported)
{
    const QStringList rows{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")};
    // The two "A" strips go to rows 1 and 2 in mixer order. Both "B" strips lack a true hasSolo,
    // so row 3 stays without a strip and neither turns up as an extra. "C" has no row and is added
    // as track 4, while the strip "1 2 3" and the plain string are left out.
    const Json strips = {{"strips",
                          Json::array({strip("A", "In 1", "Audio 1"), strip("1 2 3", "In 9", "X"),
                                       strip("B", "In 5", "Audio 9", false), strip("A", "In 2", "Audio 2"),
                                       strip("C", nullptr, "Aux 1"), "not a strip",
                                       strip("B", "In 6", "Audio 8", nullptr)})}};
    const TrackList tracks = logicTracksFromRows(rows, strips);
    EXPECT_EQ(describe(tracks),
              (QStringList{QStringLiteral("1 A in=In 1 out=Stereo Out label=Audio 1 exportable"),
                           QStringLiteral("2 A in=In 2 out=Stereo Out label=Audio 2 exportable"),
                           QStringLiteral("3 B in=Not Found out=Not Found label= exportable"),
                           QStringLiteral("4 C in=Not Found out=Stereo Out label=Aux 1 extra")}));
    // These values are the same for paired rows and extra strips. Nothing counts as selected here,
    // since selection is read separately.
    for (const TrackModel &t : tracks) {
        EXPECT_EQ(t.color, kLogicTrackColor);
        EXPECT_EQ(t.type, TrackType::audio);
        EXPECT_FALSE(t.selected);
        EXPECT_TRUE(t.category.isEmpty());
    }

    // Unreadable strips: the rows alone.
    EXPECT_EQ(describe(logicTracksFromRows(rows, std::nullopt)).size(), 3);
    // An entry that is no object is skipped, so 5 leaves no trace. An object without a name still
    // keeps its place, as "null".
    EXPECT_EQ(logicRowNames(Json{{"rows", Json::array({Json{{"name", "Kick"}}, 5, Json{{"id", 1}}})}}),
              (QStringList{QStringLiteral("Kick"), QStringLiteral("null")}));
    // An answer of the wrong shape gives an empty list and does not throw.
    EXPECT_TRUE(logicRowNames(Json::array()).isEmpty());
}

TEST(LogicSelectedTracks, NamesPairWithFlagsByPositionAndCommasStayInNames)
{
    // The first line holds the names, the second the flags, matched by position. "X" is false and
    // drops out, "Bass, DI" and "Z" are taken, and "missing value" is left out even though its
    // flag is true.
    const QString log = QStringList{QStringLiteral("X"), QStringLiteral("Bass, DI"), QStringLiteral("Z"),
                                    QStringLiteral("missing value")}
                            .join(kSep) +
                        u'\n' +
                        QStringList{QStringLiteral("false"), QStringLiteral("true"), QStringLiteral("true"),
                                    QStringLiteral("true")}
                            .join(kSep) +
                        u'\n';
    const TrackList tracks = selectedLogicTracksFromLog(log);
    ASSERT_EQ(tracks.size(), 2);
    // The id is the 1-based place in the whole list, not among the selected tracks, so the first
    // track taken has id 2.
    EXPECT_EQ(tracks[0].id, QStringLiteral("2"));
    EXPECT_EQ(tracks[0].name, QStringLiteral("Bass, DI"));
    EXPECT_EQ(tracks[1].id, QStringLiteral("3"));
    EXPECT_EQ(tracks[1].name, QStringLiteral("Z"));
    for (const TrackModel &t : tracks) {
        EXPECT_TRUE(t.selected);
        EXPECT_TRUE(t.exportable);
        // Routing stays empty here, unlike the "Not Found" that tracks built from rows carry.
        EXPECT_TRUE(t.input.isEmpty());
        EXPECT_TRUE(t.output.isEmpty());
    }

    // One line only: nothing is taken.
    EXPECT_TRUE(selectedLogicTracksFromLog(QStringLiteral("X")).isEmpty());
    // Lists that do not line up: a name without a flag is skipped alone.
    const TrackList shorter = selectedLogicTracksFromLog(QStringLiteral("X") + kSep + QStringLiteral("Y\ntrue"));
    ASSERT_EQ(shorter.size(), 1);
    EXPECT_EQ(shorter[0].name, QStringLiteral("X"));
    EXPECT_EQ(shorter[0].id, QStringLiteral("1"));
    // The spare second flag is true but has no name to select, and "X" itself is false, so nothing
    // is taken.
    const TrackList longer = selectedLogicTracksFromLog(QStringLiteral("X\nfalse") + kSep + QStringLiteral("true"));
    EXPECT_TRUE(longer.isEmpty());
}

TEST(LogicSampleRate, LoggedValueReadsAsHertz)
{
    // The number is multiplied by 1000, with a comma accepted as the decimal sign: "44,1 kHz"
    // gives 44100. Zero stands for no usable value, including a log with two rates in it. 1000 kHz
    // is still accepted and 1000.1 kHz is not.
    const struct {
        const char *log;
        int hz;
    } cases[] = {{"48 kHz\n", 48000}, {"44,1 kHz\n", 44100}, {"88.2 kHz", 88200}, {"", 0},
                 {"44.1 kHz, 48 kHz\n", 0},
                 // Numbers that are no sample rate, one far beyond an int.
                 {"3000000kHz", 0}, {"1e300 kHz", 0}, {"-48 kHz", 0}, {"0 kHz", 0}, {"1000 kHz", 1000000},
                 {"1000.1 kHz", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(logicSampleRateFromLog(QString::fromUtf8(c.log)), c.hz) << c.log;
}

class LogicTrackReadingTest : public test::LogicLoopbackTest {
protected:
    // Without a rule of its own the fake pgrep succeeds, so Logic counts as running unless a test
    // says otherwise.
    test::FakeTools tools{{QStringLiteral("pgrep"), QStringLiteral("osascript")}};
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
};

TEST_F(LogicTrackReadingTest, AllTracksAskLabelsRowsAndStripsInTurn)
{
    server.setTrackRows(Json::array({Json{{"name", "Kick"}}, Json{{"name", "Bass"}}}));
    server.setMixerStrips(Json::array({strip("Kick", "In 1", "Audio 1"), strip("Bass", "In 2", "Audio 2")}));
    const TrackList tracks = test::runTask(getAllLogicTracks(localServer(), logic));
    EXPECT_EQ(describe(tracks),
              (QStringList{QStringLiteral("1 Kick in=In 1 out=Stereo Out label=Audio 1 exportable"),
                           QStringLiteral("2 Bass in=In 2 out=Stereo Out label=Audio 2 exportable")}));
    // Labels have to be ensured before anything is read, and the rows come before the strips that
    // are paired with them.
    EXPECT_EQ(requestLines(), (QStringList{QStringLiteral("POST /ensure_labels"), QStringLiteral("GET /track_rows"),
                                           QStringLiteral("GET /mixer_strips")}));
    EXPECT_TRUE(console.contains(QStringLiteral("Tracks names: [Kick, Bass]")));
}

TEST_F(LogicTrackReadingTest, AllTracksAreEmptyWhenLogicIsAwayOrRowsFail)
{
    server.setTrackRows(Json::array({Json{{"name", "Kick"}}}));
    server.failWithDetail(QStringLiteral("GET"), QStringLiteral("/track_rows"), QStringLiteral("no project"), 500);
    EXPECT_TRUE(test::runTask(getAllLogicTracks(localServer(), logic)).isEmpty());
    // With no rows there is nothing to pair strips with, so the mixer is not asked.
    EXPECT_EQ(requestLines(), (QStringList{QStringLiteral("POST /ensure_labels"), QStringLiteral("GET /track_rows")}));

    server.clearRequests();
    // Now pgrep finds no Logic. The requests were cleared just before, so an empty record proves
    // that not even /ensure_labels was sent.
    tools.answer(QStringLiteral("pgrep"), {}, {}, {}, 1);
    EXPECT_TRUE(test::runTask(getAllLogicTracks(localServer(), logic)).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LogicTrackReadingTest, UnreadableMixerKeepsTheRows)
{
    server.setTrackRows(Json::array({Json{{"name", "Kick"}}}));
    // A failed mixer reading costs the routing and the labels but not the tracks, which stay
    // exportable.
    server.failWithDetail(QStringLiteral("GET"), QStringLiteral("/mixer_strips"), QStringLiteral("closed"), 500);
    EXPECT_EQ(describe(test::runTask(getAllLogicTracks(localServer(), logic))),
              (QStringList{QStringLiteral("1 Kick in=Not Found out=Not Found label= exportable")}));
    EXPECT_TRUE(console.contains(QStringLiteral("mixer_strips 500: Mixer not readable, track list from the rows only")));
}

TEST_F(LogicTrackReadingTest, SelectionAndSampleRateComeFromScripts)
{
    // Both readings go through osascript, so each rule picks its script by a piece of its text.
    // The answers arrive on the error stream.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("Tracks header")}, {},
                 QStringLiteral("Kick") + kSep + QStringLiteral("Snare\ntrue") + kSep + QStringLiteral("false\n"));
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("Project Settings")}, {}, QStringLiteral("48 kHz\n"));
    const TrackList selected = test::runTask(getSelectedLogicTracks(logic));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].name, QStringLiteral("Kick"));
    EXPECT_EQ(test::runTask(getLogicDefaultSampleRate(logic)), 48000);

    // The successful rules have to go first, or they would still match these scripts.
    tools.clearRules();
    tools.answer(QStringLiteral("osascript"), {}, {}, QStringLiteral("execution error: no window (-1728)\n"), 1);
    EXPECT_TRUE(test::runTask(getSelectedLogicTracks(logic)).isEmpty());
    // A failed script falls back to 44100, while the parser on its own reports 0 for a log it
    // cannot use.
    EXPECT_EQ(test::runTask(getLogicDefaultSampleRate(logic)), 44100);
}

TEST_F(LogicTrackReadingTest, MissingLabelsTakeTheNearestStripOfTheSameName)
{
    Json strips = Json::array();
    for (int i = 1; i <= 8; ++i) {
        // "Bass" sits at strips 3 and 7. Track 6 is 1 away from strip 7 and 3 from strip 3, so it
        // takes "Audio 7". Track 5 is 2 away from both and the earlier strip wins. An id that is
        // no number, "x", gets the first match.
        const bool bass = i == 3 || i == 7;
        strips.push_back(strip(bass ? "Bass" : "Other", "In", bass ? (i == 3 ? "Audio 3" : "Audio 7") : "Aux"));
    }
    server.setMixerStrips(strips);
    const struct {
        const char *id;
        const char *label;
    } cases[] = {{"6", "Audio 7"}, {"5", "Audio 3"}, {"1", "Audio 3"}, {"x", "Audio 3"}};
    for (const auto &c : cases) {
        TrackList tracks{TrackModel({.id = QString::fromUtf8(c.id), .name = QStringLiteral("Bass")}),
                         TrackModel({.id = QStringLiteral("2"), .name = QStringLiteral("Kick"),
                                     .channelLabel = QStringLiteral("Audio 2")})};
        const TrackList resolved = test::runTask(resolveChannelLabels(localServer(), tracks, tools.runner));
        EXPECT_EQ(resolved[0].channelLabel, QString::fromUtf8(c.label)) << c.id;
        // "Kick" has no strip in this mixer. Its label survives because a track that already has
        // one is not looked up.
        EXPECT_EQ(resolved[1].channelLabel, QStringLiteral("Audio 2"));
    }
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests()[0].query.queryItemValue(QStringLiteral("render")), QStringLiteral("1"));

    // Every label known: nothing is asked.
    server.clearRequests();
    TrackList known{TrackModel({.name = QStringLiteral("Kick"), .channelLabel = QStringLiteral("Audio 2")})};
    EXPECT_EQ(test::runTask(resolveChannelLabels(localServer(), known, tools.runner)), known);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LogicTrackReadingTest, LabelLookupFailures)
{
    // "Bass" has a strip with an empty label and "Keys" has no strip. Both count as not found, and
    // the exception names them together instead of stopping at the first.
    server.setMixerStrips(Json::array({strip("Bass", "In", "")}));
    TrackList tracks{TrackModel({.id = QStringLiteral("1"), .name = QStringLiteral("Bass")}),
                     TrackModel({.id = QStringLiteral("2"), .name = QStringLiteral("Keys")})};
    try {
        test::runTask(resolveChannelLabels(localServer(), tracks, tools.runner));
        // Reached when nothing was thrown. Without it a lookup that wrongly succeeds would pass
        // the test.
        FAIL() << "no failure";
    } catch (const LogicStripActionException &e) {
        EXPECT_EQ(e.action(), QStringLiteral("find"));
        EXPECT_EQ(e.failedTracks(), (QStringList{QStringLiteral("Bass"), QStringLiteral("Keys")}));
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Logic export stopped: Velto could not find these tracks in the Mixer: Bass, Keys."));
    }
    // A mixer that cannot be read is reported as another exception than a track that is missing
    // from it.
    server.failWithDetail(QStringLiteral("GET"), QStringLiteral("/mixer_strips"), QStringLiteral("boom"), 500);
    EXPECT_THROW(test::runTask(resolveChannelLabels(localServer(), tracks, tools.runner)), LogicPrepareException);
}

} // namespace
