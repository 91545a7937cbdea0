// One table over the records that travel through their JSON form (queued
// sessions, stored settings, the local server's replies): every field that
// the form carries must come back from it. A field added to a record but
// left out of toJson or fromJson fails here, which a copy-then-edit test of
// the same record cannot show.

#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/route_output.h"
#include "core/models/track_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto {
namespace {

// One field changed away from its default, and how to read it back.
template <typename Record>
struct FieldCase {
    const char *field;
    std::function<void(Record &)> change;
};

// Each change must make the record differ from a fresh one and survive the
// JSON form; `same` compares what the form carries.
template <typename Record, typename Make, typename Same>
void expectEveryFieldSurvives(const char *record, Make make, Same same,
                              const std::vector<FieldCase<Record>> &cases)
{
    for (const auto &c : cases) {
        const Record fresh = make();
        Record changed = make();
        c.change(changed);
        EXPECT_FALSE(same(changed, fresh)) << record << "." << c.field << ": the change changes nothing";
        const Record back = Record::fromJson(changed.toJson());
        EXPECT_TRUE(same(back, changed)) << record << "." << c.field << " is lost in " << changed.toJson().dump();
    }
}

TEST(RecordJsonFieldsTest, EveryCarriedFieldComesBackFromTheJsonForm)
{
    expectEveryFieldSurvives<RouteOutput>(
        "RouteOutput", [] { return RouteOutput(QStringLiteral("Bus 1"), std::nullopt); },
        [](const RouteOutput &a, const RouteOutput &b) { return a == b; },
        {{"name", [](RouteOutput &r) { r.name = QStringLiteral(" Active. Bus 2"); }},
         {"type", [](RouteOutput &r) { r.type = QStringLiteral("bus"); }}});

    expectEveryFieldSurvives<TrackModel>(
        "TrackModel", [] { return TrackModel({.id = QStringLiteral("t1")}); },
        // The parent folder is not part of the form.
        [](TrackModel a, TrackModel b) {
            a.parent.clear();
            b.parent.clear();
            return a == b;
        },
        {{"id", [](TrackModel &t) { t.id = QStringLiteral("t2"); }},
         {"name", [](TrackModel &t) { t.name = QStringLiteral("Kick In"); }},
         {"type", [](TrackModel &t) { t.type = TrackType::routingFolder; }},
         {"category", [](TrackModel &t) { t.category = QStringLiteral("drums"); }},
         {"input", [](TrackModel &t) { t.input = QStringLiteral("Bus 3"); }},
         {"output", [](TrackModel &t) { t.output = QStringLiteral("Out 1-2"); }},
         {"color", [](TrackModel &t) { t.color = 0x66151515; }},
         {"selected", [](TrackModel &t) { t.selected = true; }},
         {"exportable", [](TrackModel &t) { t.exportable = false; }},
         {"channelLabel", [](TrackModel &t) { t.channelLabel = QStringLiteral("Audio 4"); }}});

    // The key is the track's identity in this process, never part of the form.
    expectEveryFieldSurvives<Instrument>(
        "Instrument", [] { return Instrument({.name = QStringLiteral("Kick")}); },
        [](const Instrument &a, const Instrument &b) { return a.toJson() == b.toJson(); },
        {{"oldName", [](Instrument &t) { t.oldName = QStringLiteral("kick_01.wav"); }},
         {"name", [](Instrument &t) { t.name = QStringLiteral("KICK"); }},
         {"color", [](Instrument &t) { t.color = 0x80FF2010; }},
         {"outputRoute", [](Instrument &t) { t.outputRoute = RouteOutput(QStringLiteral("Drum Bus"), QStringLiteral("bus")); }},
         {"info", [](Instrument &t) { t.info = Json{{"is_silence", "True"}}; }},
         {"v2m", [](Instrument &t) { t.v2m = Json{{"type", "fake_stereo"}}; }},
         {"type", [](Instrument &t) { t.type = QStringLiteral("drums"); }},
         {"routeSet", [](Instrument &t) { t.routeSet = true; }},
         {"hasV2m", [](Instrument &t) { t.hasV2m = true; }},
         {"instrumentType", [](Instrument &t) { t.instrumentType = QStringLiteral("Kick"); }},
         {"file", [](Instrument &t) { t.file = AudioFile(ExtendedFile{QStringLiteral("k.wav"), QStringLiteral("/a/k.wav")}); }},
         {"originalFilePath", [](Instrument &t) { t.originalFilePath = QStringLiteral("/a/k_stereo.wav"); }},
         {"processed", [](Instrument &t) { t.processed = true; }},
         {"samples", [](Instrument &t) { t.samples = {0.5, 1.0, 0.25}; }},
         {"sent", [](Instrument &t) { t.sent = true; }}});
}

TEST(RecordJsonFieldsTest, AQueuedCopyOfATrackIsANewTrack)
{
    // A queued session holds copies made through the JSON form: new tracks
    // that a later rename of the live list (found by key) never reaches.
    const Instrument live({.name = QStringLiteral("Kick")});
    const Instrument queued = live.deepCopy();
    EXPECT_NE(queued.key(), live.key());
    EXPECT_EQ(queued.toJson(), live.toJson());
    const Instrument plainCopy = live; // the same track
    EXPECT_EQ(plainCopy.key(), live.key());
}

} // namespace
} // namespace velto
