/*
 * Answers the local server's endpoints without touching a real session. The constructor gives each
 * listed path an empty success and then sets handlers for those with content, most of which read
 * members that change over time. Facts about an audio file come from a canned reply, from the file
 * itself or from its name, in that order of preference. Imports build up a track list, mirrored to
 * a JSON file if one is set, and the input requests can be read back as text.
 */
#include "fakes/fake_local_server.h"

#include "fakes/audio_file_facts.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <cmath>

namespace velto::test {

namespace {
FakeResponse ok(const Json &body = Json::object()) { return FakeResponse::json(body); }

// The words engineers name stems by, and the program's instrument type (the
// id of a built-in type, in lower case) each stands for. The first entry
// with a word among the name's words (or two neighbouring words written as
// one: "Hi-Hat", "Lead Vox") wins; a word may carry a number ("Tom2").
struct StemWords {
    const char *instrument;
    std::initializer_list<const char *> words;
};
// The order decides when several entries match, so narrow ones stand before wide ones.
// "Bass_Drum.wav" holds "bass", "drum" and the joined "bassdrum"; it is a kick only because that
// entry is tried before "drums" and "bass". In the same way "Sub Bass" is a bass synth, not a
// bass.
const StemWords kStemWords[] = {
    {"kick", {"kick", "kik", "kck", "bd", "bassdrum"}},
    {"snare", {"snare", "snr", "sd", "sn"}},
    {"hihat", {"hihat", "hihats", "hh", "hat", "hats"}},
    {"overhead", {"overhead", "overheads", "oh", "ohs", "ohl", "ohr"}},
    {"tom", {"tom", "toms", "floortom", "racktom"}},
    {"ride", {"ride"}},
    {"crash", {"crash"}},
    {"clap", {"clap", "claps"}},
    {"rimshot", {"rim", "rimshot"}},
    {"room", {"room", "rooms", "amb", "ambience"}},
    {"drums", {"drum", "drums", "kit", "drumkit"}},
    {"backing vocal", {"bv", "bvs", "bgv", "bgvs", "backing", "backings", "choir", "harmony", "harmonies"}},
    {"adlib", {"adlib", "adlibs"}},
    {"vocal", {"vox", "vocal", "vocals", "voc", "vocs", "voice", "leadvox", "leadvocal"}},
    {"bass synth", {"synthbass", "subbass", "sub"}},
    {"bass", {"bass", "bs", "basses"}},
    {"acoustic guitar", {"acoustic", "agtr", "acgtr", "acousticguitar"}},
    {"guitar", {"gtr", "gtrs", "guitar", "guitars", "egtr", "elecgtr"}},
    {"piano", {"piano", "pianos", "pno", "grand"}},
    {"rhodes", {"rhodes"}},
    {"wurlitzer", {"wurli", "wurlitzer"}},
    {"organ", {"organ", "hammond", "b3"}},
    {"keyboard", {"keys", "key", "keyboard", "keyboards", "kbd"}},
    {"synth", {"synth", "synths", "syn", "pad", "pads", "arp", "arps"}},
    {"violin", {"violin", "violins", "vln"}},
    {"cello", {"cello", "cellos", "vc"}},
    {"strings", {"strings", "string", "str", "strs", "viola", "violas"}},
    {"trumpet", {"trumpet", "trumpets", "tpt"}},
    {"trombone", {"trombone", "trombones", "tbn"}},
    {"sax", {"sax", "saxophone", "alto", "tenor"}},
    {"brass", {"brass", "horns", "horn"}},
    {"flute", {"flute", "flutes"}},
    {"shaker", {"shaker", "shakers"}},
    {"tambourine", {"tamb", "tambourine"}},
    {"conga", {"conga", "congas"}},
    {"percussion", {"perc", "percs", "percussion"}},
    {"sfx", {"fx", "sfx", "efx", "effects", "riser", "risers", "impact", "impacts", "sweep", "noise"}},
    {"sample", {"sample", "samples", "loop", "loops"}},
    {"mix", {"mix", "mixdown"}},
};
} // namespace

FakeLocalServer::StemGuess FakeLocalServer::guessStem(const QString &fileName)
{
    static const QRegularExpression separators(QStringLiteral("[_\\-\\s.]+"));
    static const QRegularExpression extension(QStringLiteral("\\.(wav|wave|aif|aiff|mp3|flac|m4a)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\d+$"));
    // The extension goes first, as the dot is also a separator and "wav" would otherwise become a
    // word of the name.
    const QStringList tokens = QString(fileName).remove(extension).toLower().split(separators, Qt::SkipEmptyParts);
    QStringList words;
    for (int i = 0; i < tokens.size(); ++i) {
        // Each word is kept with and without its trailing digits: "Tom2" must match "tom", but the
        // organ's "b3" needs its digit. Pairs are joined the same way, so "Hi-Hat_02.wav" gives
        // "hihat" from "hi" and "hat".
        words << tokens[i] << QString(tokens[i]).remove(number);
        if (i + 1 < tokens.size())
            words << tokens[i] + tokens[i + 1] << QString(tokens[i] + tokens[i + 1]).remove(number);
    }
    // The table is walked in its own order, not that of the name: "Vox Room.wav" is a room,
    // because that entry stands above the vocal one.
    for (const StemWords &entry : kStemWords) {
        for (const char *word : entry.words) {
            if (!words.contains(QString::fromLatin1(word)))
                continue;
            std::string name = entry.instrument;
            // The side must be a word of its own: "OH_L.wav" becomes "overhead l", while "OHL.wav"
            // matches the same instrument and stays "overhead".
            if (tokens.contains(QStringLiteral("l")) || tokens.contains(QStringLiteral("left")))
                name += " l";
            else if (tokens.contains(QStringLiteral("r")) || tokens.contains(QStringLiteral("right")))
                name += " r";
            return {entry.instrument, name};
        }
    }
    // Unknown: its first word, which no category holds.
    const std::string first = tokens.value(0).toStdString();
    // Serves as both category and name, without a side: "Theremin_L.wav" gives "theremin" twice.
    return {first, first};
}

const QList<QPair<QString, QString>> &FakeLocalServer::endpoints()
{
    static const QList<QPair<QString, QString>> list = [] {
        QList<QPair<QString, QString>> out;
        auto add = [&out](const char *method, std::initializer_list<const char *> paths) {
            for (const char *p : paths)
                out.append({QString::fromLatin1(method), QString::fromLatin1(p)});
        };
        add("POST", {"/import_audio_logic", "/close_color_palette_and_delete_first_track",
                     "/rename_clips_logic", "/strip_silence_on_each_tracks_logic",
                     "/strip_silence_on_selected_tracks_logic", "/type_text", "/key_press",
                     "/multiple_key_press", "/click_with_modifiers", "/ensure_labels",
                     "/prepare_print", "/open_bounce_dialog", "/set_bounce_range", "/set_strip_buttons"});
        add("GET", {"/instrument", "/wave", "/instrument_refresh", "/set_strip", "/get_selected_tracks", "/click_at",
                    "/createNewAudioTrack", "/logic_time_selection", "/track_rows", "/mixer_strips", "/session_name"});
        return out;
    }();
    return list;
}

FakeLocalServer::FakeLocalServer()
{
    m_timeSelection = {{"cycle", false},
                       {"start", "1 1 1 1"},
                       {"end", "5 1 1 1"},
                       {"sessionStart", "1 1 1 1"},
                       {"sessionEnd", "33 1 1 1"}};
    // Every listed path gets an empty success first; the calls below register some of them again
    // with content, so this loop has to stay ahead of them.
    for (const auto &[method, path] : endpoints())
        respond(method, path, ok());

    // No session known until a test says which one opened.
    respond(QStringLiteral("GET"), QStringLiteral("/session_name"), ok({{"message", nullptr}}));
    // The list is read when the request comes in, not when the route is set, so later changes show
    // in the answer. The next three routes work the same way.
    on(QStringLiteral("GET"), QStringLiteral("/get_selected_tracks"),
       [this](const RecordedRequest &) { return ok({{"tracks", m_selectedTracks}}); });
    on(QStringLiteral("GET"), QStringLiteral("/track_rows"),
       [this](const RecordedRequest &) { return ok({{"rows", m_trackRows}}); });
    on(QStringLiteral("GET"), QStringLiteral("/mixer_strips"),
       [this](const RecordedRequest &) { return ok({{"strips", m_mixerStrips}}); });
    on(QStringLiteral("GET"), QStringLiteral("/logic_time_selection"),
       [this](const RecordedRequest &) { return ok(m_timeSelection); });
    on(QStringLiteral("GET"), QStringLiteral("/instrument_refresh"), [this](const RecordedRequest &r) {
        const QString name = r.query.queryItemValue(QStringLiteral("instrument_name"), QUrl::FullyDecoded);
        if (!m_readsFiles)
            return ok({{"name", name}, {"info", Json::object()}});
        const QString path = r.query.queryItemValue(QStringLiteral("filename"), QUrl::FullyDecoded);
        Json reply = instrumentReplyFromFile(path);
        // A file that cannot be read gives a reply without "info"; that error is then passed on
        // whole.
        if (reply.contains("info"))
            return ok({{"name", name}, {"info", reply["info"]}});
        return ok(reply);
    });
    on(QStringLiteral("GET"), QStringLiteral("/instrument"), [this](const RecordedRequest &r) {
        const QString path = r.query.queryItemValue(QStringLiteral("filename"), QUrl::FullyDecoded);
        const QString name = QFileInfo(path).fileName();
        // Canned replies win over the file and the guess. They are tried in the order they were
        // added, and a fragment matches anywhere in the file name, with its case.
        for (const auto &[fragment, reply] : m_instrumentReplies)
            if (name.contains(fragment))
                return ok(reply);
        if (m_readsFiles)
            return ok(instrumentReplyFromFile(path));
        // Only the name counts here, so the file need not exist. Silence is told as text, "False",
        // not as a boolean.
        const StemGuess guess = guessStem(name);
        return ok({{"instrument", Json::array({guess.instrument})},
                   {"category", Json::array({guess.instrument})},
                   {"name", guess.name},
                   {"info",
                    {{"duration", 40.0},
                     {"channels", 2},
                     {"sample_rate", 44100},
                     {"bit_depth", 24},
                     {"is_silence", "False"}}}});
    });
    on(QStringLiteral("GET"), QStringLiteral("/wave"), [](const RecordedRequest &r) {
        return ok({{"wave", waveFor(r.query.queryItemValue(QStringLiteral("num_points")).toInt())}});
    });
    on(QStringLiteral("POST"), QStringLiteral("/set_strip_buttons"),
       [this](const RecordedRequest &) { return ok({{"failed", m_failedStrips}}); });
    on(QStringLiteral("POST"), QStringLiteral("/import_audio_logic"), [this](const RecordedRequest &r) {
        // The tracks are stored, and the project file written, before the answer is made. A body
        // that is no object adds nothing and still gets a success.
        addImportedTracks(r);
        return ok();
    });
}

void FakeLocalServer::addImportedTracks(const RecordedRequest &request)
{
    const auto body = request.jsonBody();
    if (!body || !body->is_object())
        return;
    for (const auto &entry : body->value("track_paths", Json::array())) {
        if (!entry.is_object())
            continue;
        // Colour and routing belong to the request and are shared by all its tracks; an absent
        // value becomes empty text. Tracks add up over several imports.
        m_logicTracks.push_back({{"name", entry.value("name", Json(""))},
                                 {"file_name", entry.value("file_name", Json(""))},
                                 {"path", entry.value("path", Json(""))},
                                 {"color", body->value("color", Json(""))},
                                 {"routing_destination", body->value("routing_destination", Json(""))}});
    }
    if (m_logicProjectFile.isEmpty())
        return;
    // The whole list is rewritten each time. QSaveFile puts it in place only on commit, so a
    // reader does not find half a file. If it cannot be opened, the tracks stay in memory only.
    QSaveFile file(m_logicProjectFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(logicProject().dump(2)));
        file.commit();
    }
}

Json FakeLocalServer::logicProject() const { return {{"tracks", m_logicTracks}}; }

// Only notes the path; nothing is written until the next import.
void FakeLocalServer::setLogicProjectFile(const QString &path) { m_logicProjectFile = path; }

QStringList FakeLocalServer::inputSequence() const
{
    static const QStringList inputPaths{QStringLiteral("/type_text"), QStringLiteral("/key_press"),
                                        QStringLiteral("/multiple_key_press"), QStringLiteral("/click_with_modifiers"),
                                        QStringLiteral("/click_at"), QStringLiteral("/set_strip")};
    QStringList sequence;
    for (const RecordedRequest &r : requests()) {
        if (!inputPaths.contains(r.path))
            continue;
        const auto body = r.jsonBody();
        // A request with a JSON body is shown by it, one without by its decoded query, so GET and
        // POST calls fit in one list.
        sequence << r.path + u' ' +
                        (body ? QString::fromStdString(body->dump()) : r.query.toString(QUrl::FullyDecoded));
    }
    return sequence;
}

void FakeLocalServer::setInstrumentReply(const QString &fragment, const Json &reply)
{
    m_instrumentReplies.append({fragment, reply});
}

Json FakeLocalServer::instrumentReplyFromFile(const QString &path)
{
    QString problem;
    const auto facts = readAudioFileFacts(path, &problem);
    // This shape has no "info", and /instrument_refresh tells a failure by that.
    if (!facts)
        return {{"corrupted", true}, {"error", problem.toStdString()}};
    const StemGuess guess = guessStem(QFileInfo(path).fileName());
    // Silence that is not known, as for MP3, is told as "False".
    Json info = {{"duration", facts->durationSec},
                 {"channels", facts->channels},
                 {"sample_rate", facts->sampleRate},
                 {"is_silence", facts->silent.value_or(false) ? "True" : "False"}};
    // A depth of 0 means the format has none, and the key is then left out instead of sent as 0.
    if (facts->bitDepth > 0)
        info["bit_depth"] = facts->bitDepth;
    return {{"instrument", Json::array({guess.instrument})},
            {"category", Json::array({guess.instrument})},
            {"name", guess.name},
            {"info", info}};
}

Json FakeLocalServer::waveFor(int points)
{
    Json wave = Json::array();
    // The values repeat exactly from call to call and stay from 0 to below 1: a sine without its
    // sign, times a factor that climbs from 0.3 to just under 1 and starts again every 97 points.
    // Point 31 is about 1.00 * 0.52 = 0.52. A count of 0 or less gives an empty list.
    for (int i = 0; i < points; ++i)
        wave.push_back(std::abs(std::sin(i * 0.05)) * (0.3 + 0.7 * double(i % 97) / 97.0));
    return wave;
}

void FakeLocalServer::failWithDetail(const QString &method, const QString &path,
                                     const QString &detail, int status)
{
    respond(method, path, FakeResponse::json({{"detail", detail}}, status));
}

} // namespace velto::test
