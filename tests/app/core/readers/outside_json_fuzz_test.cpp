// Random, truncated, mistyped, deeply nested and non-UTF-8 input for the
// readers of stored records and of peers' replies. Each reader may refuse
// input only with its documented errors: JsonDecodeError for text that is not
// JSON, RecordFormatError (and the format's StateError) for records,
// PtslError for Pro Tools replies. Any other exception fails the test, and a
// crash ends it.

#include "core/daw/logic/logic_local_server.h"
#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_reply.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/models/export_data_model.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/location_model.h"
#include "core/models/multi_track_import_data.h"
#include "core/models/print_model.h"
#include "core/models/record_json.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace velto {
namespace {

// The name goes into failure messages and also into the random seed, so renaming a reader changes
// the inputs it gets. A reader refuses its text by throwing; there is no result to inspect.
struct Reader {
    const char *name;
    Json seed; // a valid form to mutate
    std::function<void(const std::string &text)> read;
};

// Parses the text and hands it to the record reader.
template <typename Record>
std::function<void(const std::string &)> record()
{
    // Two steps can refuse: json::parse for text that is not JSON, then fromJson for JSON of the
    // wrong shape. A record that is accepted must also get through toJson and dumpText, so an odd
    // value that slips past reading can still fail the test on writing.
    return [](const std::string &text) {
        const Json j = json::parse(text);
        const Record r = Record::fromJson(j);
        // What was read is written again without a library error.
        json::dumpText(r.toJson());
    };
}

TrackModel sampleTrack()
{
    TrackModel::Init t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("Kick \"In\"");
    t.category = QStringLiteral("Drums");
    t.color = 0xFF112233;
    return TrackModel(t);
}

PrintModel samplePrint()
{
    PrintModel::Init p;
    p.format = FormatModel(Channel::mono, true);
    p.index = 2;
    p.name = QStringLiteral("Drums");
    p.tracks.push_back(sampleTrack());
    ExportCategory::Init c;
    c.id = QStringLiteral("c1");
    c.categoryName = QStringLiteral("Drums");
    c.routeOutput = RouteOutput(QStringLiteral("Bus 1-2"), QStringLiteral("bus"));
    p.categories.emplace_back(c);
    p.routeOutput = RouteOutput(QStringLiteral("Out 1-2"), std::nullopt);
    p.selectionTimeline = Json{{"in_time", "0"}, {"out_time", "48000"}};
    return PrintModel(p);
}

Instrument sampleInstrument()
{
    Instrument::Init i;
    i.name = QStringLiteral("Kick");
    i.oldName = QStringLiteral("kick_01");
    i.type = QStringLiteral("drums");
    i.file = AudioFile(FileEntry{QStringLiteral("/audio/kick_01.wav")});
    return Instrument(i);
}

std::vector<Reader> readers()
{
    ExportDataModel model;
    model.addPrint(samplePrint());
    model.addFavoritePrint(samplePrint());
    MultiTrackImportData session;
    session.path = QStringLiteral("/Sessions/Song");
    session.tracks.push_back(sampleInstrument());
    const InstrumentClass category(0xFF445566, QStringLiteral("Drums"),
                                   {InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick"))});
    // The second track has no id and no attributes and names the first as its parent folder, so
    // absent fields and a folder link are in the seed before any mutation.
    const Json trackReply = Json::parse(R"({"track_list":[
        {"name":"Drums","type":"TT_RoutingFolder","id":"1","color":"#ff112233",
         "track_attributes":{"is_inactive":"None","is_hidden":false}},
        {"name":"Kick","type":"TT_Audio","parent_folder_name":"Drums","color":"#ff445566"}]})");

    std::vector<Reader> out;
    out.push_back({"ExportDataModel", model.toJson(), record<ExportDataModel>()});
    out.push_back({"PrintModel", samplePrint().toJson(), record<PrintModel>()});
    out.push_back({"TrackModel", sampleTrack().toJson(), record<TrackModel>()});
    out.push_back({"Instrument", sampleInstrument().toJson(), record<Instrument>()});
    out.push_back({"InstrumentClass", category.toJson(), record<InstrumentClass>()});
    out.push_back({"MultiTrackImportData", session.toJson(), record<MultiTrackImportData>()});
    out.push_back({"LocationModel", LocationModel(false, QStringLiteral("/out")).toJson(), record<LocationModel>()});
    // The reply has its own way in: the text becomes a response body and decodeObject parses it,
    // so bad JSON shows up as the reply reader's error. Both keepParent settings run on the same
    // decoded body; a refusal under the first skips the second.
    out.push_back({"PTSL track list", trackReply, [](const std::string &text) {
                       PtslResponse response;
                       response.bodyJson = text;
                       const Json body = decodeObject(response);
                       for (const bool keepParent : {true, false})
                           PTSLRepository::tracksFromReply(body, true, keepParent);
                   }});
    out.push_back({"Logic time selection",
                   Json{{"cycle", true}, {"start", "1 1 1 1"}, {"end", "9 1 1 1"}, {"session_start", 0}},
                   [](const std::string &text) { LogicTimeSelection::fromJson(json::parse(text)); }});
    return out;
}

class Mutator {
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    // Gives 0 to n - 1, so n must be above zero. Callers keep to this by testing for empty
    // containers, by adding one to a size, or by passing dumped text, which has at least one
    // character.
    int below(int n) { return int(m_rng.bounded(n)); }

    Json randomValue(int depth = 0)
    {
        // From depth 4 on the draw is 0 to 7, which leaves out the array and object cases and so
        // ends the recursion.
        switch (below(depth > 3 ? 8 : 10)) {
        case 0: return nullptr;
        case 1: return below(2) == 1;
        case 2: return qint64(m_rng.generate64());
        case 3: return m_rng.generate64(); // beyond 63 bits half the time
        // The power runs from 10^0 to 10^390 in steps of ten. A draw of 31 gives 10^310, beyond
        // the largest double (about 1.8e308), so infinities come up beside ordinary numbers.
        case 4: return (m_rng.generateDouble() - 0.5) * std::pow(10.0, below(40) * 10);
        case 5: return std::string(size_t(below(4)), char('a' + below(26)));
        case 6: return std::string("\xff\xfe", size_t(1 + below(2))); // not UTF-8
        case 7: return Json(-0.0);
        case 8: {
            Json a = Json::array();
            for (int i = below(4); i > 0; --i)
                a.push_back(randomValue(depth + 1));
            return a;
        }
        default: {
            Json o = Json::object();
            for (int i = below(4); i > 0; --i)
                o[std::string(1, char('a' + below(26)))] = randomValue(depth + 1);
            return o;
        }
        }
    }

    // Replaces, removes or retypes one node somewhere in the value.
    void mutate(Json &j, int depth = 0)
    {
        // Three times in four a filled container is entered; otherwise it is replaced whole, so
        // even the root can turn into a number or null. Scalars and empty containers go straight
        // to the replacement below.
        if ((j.is_object() || j.is_array()) && !j.empty() && below(4) != 0) {
            auto it = j.begin();
            std::advance(it, below(int(j.size())));
            // One time in six the chosen child is dropped, which is how missing fields arise.
            // key() is valid for object iterators alone, so an array element is erased by its
            // index.
            if (below(6) == 0) {
                if (j.is_object())
                    j.erase(it.key());
                else
                    j.erase(size_t(std::distance(j.begin(), it)));
                return;
            }
            mutate(*it, depth + 1);
            return;
        }
        j = randomValue(depth);
    }

    // The text of a value, perhaps cut short or with a byte that is not
    // UTF-8 put in.
    std::string spoil(std::string text)
    {
        // Draws 3 to 5 leave the text as it is, so about half of the inputs stay well-formed and
        // reach the shape checks instead of stopping in the parser.
        switch (below(6)) {
        case 0:
            text.resize(size_t(below(int(text.size()) + 1)));
            break;
        case 1:
            text.insert(size_t(below(int(text.size()) + 1)), 1, char(0x80 + below(0x80)));
            break;
        case 2:
            text[size_t(below(int(text.size())))] = char(below(256));
            break;
        default:
            break;
        }
        return text;
    }

private:
    QRandomGenerator m_rng;
};

// Runs the reader; fails on any error it does not document.
void readOnly(const Reader &reader, const std::string &text)
{
    // Handlers are tried in order, so the documented errors stand before std::exception, which
    // would otherwise take those derived from it.
    try {
        reader.read(text);
    } catch (const JsonDecodeError &) {
    } catch (const RecordFormatError &) {
    } catch (const StateError &) {
    } catch (const PtslError &) {
    } catch (const std::exception &e) {
        ADD_FAILURE() << reader.name << ": " << typeid(e).name() << ": " << e.what() << "\n  input: "
                      << json::dumpText(Json(text)).substr(0, 400);
    }
}

TEST(OutsideJsonFuzzTest, ReadersRaiseOnlyTheirDocumentedErrors)
{
    const auto all = readers();
    for (const auto &reader : all) {
        SCOPED_TRACE(reader.name);
        // The seed itself reads.
        EXPECT_NO_THROW(reader.read(json::dumpText(reader.seed)));
        // Each reader gets its own stream, from a constant plus the hash of its name. The order of
        // the list therefore does not matter, and a failure repeats as long as the standard
        // library hashes the name the same way.
        Mutator m(0x5eed + quint32(std::hash<std::string>()(reader.name)));
        for (int round = 0; round < 1500; ++round) {
            Json j = reader.seed;
            for (int n = 1 + m.below(3); n > 0; --n)
                m.mutate(j);
            readOnly(reader, m.spoil(json::dumpText(j)));
        }
        for (int round = 0; round < 200; ++round)
            readOnly(reader, json::dumpText(m.randomValue()));
    }
}

TEST(OutsideJsonFuzzTest, DeepNestingIsADecodeErrorForEveryReader)
{
    const auto all = readers();
    const int depth = 200000;
    // Both texts are balanced, valid JSON, so depth alone is the ground for refusing them. This
    // one is 200000 levels deep; the other opens an object and an array per step, which makes
    // 400001 levels with the outer object.
    const std::string deepArray = std::string(depth, '[') + std::string(depth, ']');
    std::string deepInField = "{\"tracks\":";
    for (int i = 0; i < depth; ++i)
        deepInField += "{\"a\":[";
    for (int i = 0; i < depth; ++i)
        deepInField += "]}";
    deepInField += "}";
    for (const auto &reader : all) {
        for (const std::string *text : {&deepArray, static_cast<const std::string *>(&deepInField)}) {
            try {
                reader.read(*text);
                ADD_FAILURE() << reader.name << " read a nesting of " << depth;
            } catch (const JsonDecodeError &) {
            } catch (const PtslError &) { // the reply reader says it as its own error
            }
        }
    }
}

TEST(OutsideJsonFuzzTest, TextThatIsNotUtf8IsRefusedOrReplaced)
{
    for (const auto &reader : readers()) {
        SCOPED_TRACE(reader.name);
        std::string text = json::dumpText(reader.seed);
        // Inside a string: refused as a decode error.
        const auto quote = text.find('"', 2);
        ASSERT_NE(quote, std::string::npos);
        // In a dump that starts with {"cycle", index 1 opens the key and the search from 2 finds
        // its closing quote, so the bytes go in at the key's end. 0xC3 announces a two-byte
        // character, but 0x28 is no continuation byte.
        text.insert(quote, "\xc3\x28");
        try {
            reader.read(text);
            ADD_FAILURE() << "read text that is not UTF-8";
        } catch (const JsonDecodeError &) {
        } catch (const PtslError &) {
        }
    }
    // A record holding such bytes (made in the program, not parsed) is
    // written with replacement characters.
    TrackModel::Init t;
    t.name = QString::fromUtf8("Kick \xff");
    const Json written = json::parse(json::dumpText(TrackModel(t).toJson()));
    EXPECT_EQ(written["name"], "Kick \xef\xbf\xbd");
    Json raw = sampleTrack().toJson();
    // Here the bad byte stays in the std::string until dumpText replaces it; in the case above
    // QString::fromUtf8 had already turned it into U+FFFD.
    raw["name"] = std::string("Kick \xff");
    EXPECT_EQ(json::parse(json::dumpText(raw))["name"], "Kick \xef\xbf\xbd");
}

} // namespace
} // namespace velto
