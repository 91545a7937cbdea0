#include "fakes/fake_local_server.h"

#include "fakes/audio_file_facts.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <cmath>

namespace velto::test {

namespace {
FakeResponse ok(const Json &body = Json::object()) { return FakeResponse::json(body); }
} // namespace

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
    for (const auto &[method, path] : endpoints())
        respond(method, path, ok());

    // No session known until a test says which one opened.
    respond(QStringLiteral("GET"), QStringLiteral("/session_name"), ok({{"message", nullptr}}));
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
        if (reply.contains("info"))
            return ok({{"name", name}, {"info", reply["info"]}});
        return ok(reply);
    });
    on(QStringLiteral("GET"), QStringLiteral("/instrument"), [this](const RecordedRequest &r) {
        const QString path = r.query.queryItemValue(QStringLiteral("filename"), QUrl::FullyDecoded);
        const QString name = QFileInfo(path).fileName();
        for (const auto &[fragment, reply] : m_instrumentReplies)
            if (name.contains(fragment))
                return ok(reply);
        if (m_readsFiles)
            return ok(instrumentReplyFromFile(path));
        const QString word =
            name.toLower().split(QRegularExpression(QStringLiteral("[_\\-\\s.]+")), Qt::SkipEmptyParts).value(0);
        return ok({{"instrument", Json::array({word.toStdString()})},
                   {"category", Json::array({word.toStdString()})},
                   {"name", word.toStdString()},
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
        m_logicTracks.push_back({{"name", entry.value("name", Json(""))},
                                 {"file_name", entry.value("file_name", Json(""))},
                                 {"path", entry.value("path", Json(""))},
                                 {"color", body->value("color", Json(""))},
                                 {"routing_destination", body->value("routing_destination", Json(""))}});
    }
    if (m_logicProjectFile.isEmpty())
        return;
    QSaveFile file(m_logicProjectFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(logicProject().dump(2)));
        file.commit();
    }
}

Json FakeLocalServer::logicProject() const { return {{"tracks", m_logicTracks}}; }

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
    if (!facts)
        return {{"corrupted", true}, {"error", problem.toStdString()}};
    const QString name = QFileInfo(path).fileName();
    const std::string word =
        name.toLower().split(QRegularExpression(QStringLiteral("[_\\-\\s.]+")), Qt::SkipEmptyParts).value(0).toStdString();
    Json info = {{"duration", facts->durationSec},
                 {"channels", facts->channels},
                 {"sample_rate", facts->sampleRate},
                 {"is_silence", facts->silent.value_or(false) ? "True" : "False"}};
    if (facts->bitDepth > 0)
        info["bit_depth"] = facts->bitDepth;
    return {{"instrument", Json::array({word})}, {"category", Json::array({word})}, {"name", word}, {"info", info}};
}

Json FakeLocalServer::waveFor(int points)
{
    Json wave = Json::array();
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
