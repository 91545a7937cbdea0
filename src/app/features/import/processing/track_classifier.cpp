#include "features/import/processing/track_classifier.h"

#include "core/models/daw.h"
#include "core/repositories/local_server_api.h"
#include "core/daw/track_operations/custom_instrument_match.h"
#include "core/daw/track_operations/import_calls.h"
#include "core/daw/track_operations/naming.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/import/home_services.h"
#include "features/import/processing/local_server_get.h"
#include "features/import/processing/stereo_to_mono.h"
#include "features/import/processing/track_facts.h"
#include "platform/analytics_client.h"
#include "platform/process_runner.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace velto {

namespace {

constexpr int kAttempts = 3;
constexpr int kReceiveLimitMs = 45000;
constexpr int kPlaceholderSlice = 50;
// Tracks written into the run's report per turn of the event loop.
constexpr int kReportSlice = 250;

QString firstText(const Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_array() || it->empty() || !(*it)[0].is_string())
        return {};
    return QString::fromStdString((*it)[0].get<std::string>()).toLower();
}

QStringList categoryNamesWithTypes(const InstrumentClassList &categories)
{
    QStringList names;
    for (const auto &c : categories)
        if (!c.types.isEmpty())
            names.append(c.name);
    return names;
}

} // namespace

InstrumentTypeList TrackClassifier::allTypes(const InstrumentClassList &categories)
{
    InstrumentTypeList types;
    for (const auto &c : categories)
        types.append(c.types);
    return types;
}

TrackClassifier::TrackClassifier(StateContainer &state, HomeServices services, QObject *parent)
    : QObject(parent), m_state(state), m_services(std::move(services))
{
}

QStringList TrackClassifier::fileTokens(const QString &displayName)
{
    static const QRegularExpression separators(QStringLiteral("[_\\-\\s.]+"));
    return removeAudioExtensions(displayName).toLower().split(separators, Qt::SkipEmptyParts);
}

std::optional<std::pair<int, int>> TrackClassifier::matchCustomType(const InstrumentClassList &categories,
                                                                     const QStringList &tokens)
{
    const QSet<QString> present(tokens.begin(), tokens.end());
    for (int c = 0; c < categories.size(); ++c) {
        const auto &types = categories[c].types;
        for (int t = 0; t < types.size(); ++t) {
            if (!types[t].isCustom)
                continue;
            const QStringList needed = fileTokens(types[t].name);
            if (needed.isEmpty())
                continue;
            bool all = true;
            for (const auto &token : needed)
                all = all && present.contains(token);
            if (all)
                return std::make_pair(c, t);
        }
    }
    return std::nullopt;
}

Json TrackClassifier::getCustomType(const InstrumentClassList &categories, const Json &map)
{
    QString name;
    if (auto it = map.find("name"); it != map.end() && it->is_string())
        name = QString::fromStdString(it->get<std::string>());
    Json result = {{"name", name.toStdString()}, {"type", "others"}};
    const QString label = firstText(map, "instrument");
    const QString typeLabel = firstText(map, "instrument_type");

    auto lookUp = [&](const QString &wanted) {
        for (const auto &category : categories) {
            for (const auto &type : category.types) {
                if (type.id.toLower() != wanted)
                    continue;
                result["name"] = swapInstrumentTypeToken(name, type.id, type.name).toStdString();
                result["type"] = category.name.toLower().toStdString();
                return;
            }
        }
    };
    lookUp(label);
    if (result["type"] == "others" && typeLabel != label)
        lookUp(typeLabel);
    return result;
}

quint32 TrackClassifier::trackColor(const InstrumentClassList &categories, const QString &group,
                                    const QString &colorCodeSettings, RunningDaw daw)
{
    quint32 color = kOthersColor;
    if (group.toLower() != QStringLiteral("others")) {
        for (const auto &category : categories)
            if (category.name.toLower() == group.toLower())
                color = category.color; // the last one of that name wins
    }
    if (daw != RunningDaw::logic) {
        if (colorCodeSettings == QStringLiteral("Default"))
            color = kOthersColor; // palette cell [2][21]
        else if (colorCodeSettings == QStringLiteral("None"))
            color = 0xFF000000;
    }
    return color;
}

void TrackClassifier::requestRun() { m_runLater.request(); }

void TrackClassifier::startQueuedRun() { spawnGuarded(run(), QStringLiteral("TrackClassifier.run")); }

QList<AudioFile> TrackClassifier::unlistedFiles() const
{
    QSet<QString> owned;
    for (const auto &t : m_state.instrumentNotifierProvider().tracks())
        if (t.file)
            owned.insert(fileDisplayPath(*t.file));
    QList<AudioFile> unlisted;
    QSet<QString> taken;
    for (const auto &f : m_state.fileProvider().files()) {
        const QString path = fileDisplayPath(f);
        if (!owned.contains(path) && !taken.contains(path)) {
            unlisted.append(f);
            taken.insert(path);
        }
    }
    return unlisted;
}

void TrackClassifier::release()
{
    m_released = true;
    if (!m_running)
        deleteLater();
}

QCoro::Task<void> TrackClassifier::run()
{
    if (m_running || m_released)
        co_return;
    // A failed run still looks for files added meanwhile: every placeholder
    // it made owns its file, so a follow-up run only takes new files.
    while (!m_running && !unlistedFiles().isEmpty()) {
        try {
            co_await runOnce();
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Classification run failed: ") + errorText(e));
        }
        if (m_released) {
            deleteLater();
            co_return;
        }
    }
}

QCoro::Task<void> TrackClassifier::runOnce()
{
    auto &tracks = m_state.instrumentNotifierProvider();
    auto &flow = m_state.importStateFlowProvider();

    const QList<AudioFile> newFiles = unlistedFiles();
    if (newFiles.isEmpty())
        co_return;

    m_running = true;
    struct Guard {
        TrackClassifier *self;
        ImportStateFlowNotifier &flow;
        ~Guard()
        {
            self->m_running = false;
            if (flow.isClassifying())
                flow.setIsClassifying(false);
        }
    } guard{this, flow};

    // Reading a large drop's names takes a while: it has a turn of the
    // event loop of its own, apart from finding the new files and from the
    // first placeholders (the window draws in between).
    const bool large = newFiles.size() > kPlaceholderSlice;
    if (large)
        co_await delay(0);
    const QString repetition = haveNamingRepetition(newFiles);
    if (large)
        co_await delay(0);

    flow.setIsClassifying(true);
    QList<quint64> keys;
    for (const auto &f : newFiles) {
        const QString display = fileDisplayName(f);
        Instrument placeholder({kPendingColor, f, Json::object(), display, display, QStringLiteral("pending")});
        keys.append(placeholder.key());
        tracks.addInstrument(placeholder);
        // A large drop is listed in slices so the window keeps drawing.
        if (keys.size() % kPlaceholderSlice == 0)
            co_await delay(0);
    }

    for (const quint64 key : keys)
        co_await classifyPlaceholder(key, repetition);

    // The last file's reply is handled in a turn of the event loop of its
    // own; the casing and the sort of a large list in a later one (a pause
    // of 1 ms, so that the loop's other timers and the drawing come first).
    co_await delay(1);
    // A category order still waiting comes first: the sort by type below
    // keeps it among tracks of one type.
    if (m_sortLater.pending()) {
        m_sortLater.cancel();
        sortByCategories();
    }
    flow.setIsClassifying(false);
    tracks.setCasingStyle();
    const InstrumentTypeList types = allTypes(m_state.instrumentClassProvider().categories());
    tracks.sortInstrumentByInstrumentTypes(types);

    // Every listed track is offered: one the converter declined on an
    // earlier drop is offered again (converted and silent ones are left out
    // by the step itself).
    QList<quint64> toConvert;
    for (const auto &t : tracks.tracks())
        toConvert.append(t.key());
    // The runner is kept in this frame: the classifier may outlive its list.
    const std::shared_ptr<ProcessRunner> runner = m_services.processRunner;
    if (runner)
        co_await convertTracksToMono(m_state, *runner, toConvert, m_services.monoConverter);
    else
        logDebug(QStringLiteral("No process runner: the stereo-to-mono step is left out"));

    // The report is written in turns of its own.
    co_await delay(1);
    co_await report();
}

QCoro::Task<TrackClassifier::Classified> TrackClassifier::classify(QString path, QString displayName,
                                                                   QString repetition)
{
    Classified out{QStringLiteral("others"), displayName, Json::object(), false};
    const QString query = QStringLiteral("/instrument?filename=") + encodeUriComponent(path) +
                          QStringLiteral("&repetition=") + encodeUriComponent(repetition);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        QString failure;
        try {
            const Json reply = co_await localServerGetJson(m_services.peers.localServer, query, kReceiveLimitMs);
            if (!reply.is_object())
                throw VeltoError(QStringLiteral("the reply is not an object"));
            if (auto c = reply.find("corrupted"); c != reply.end() && c->is_boolean() && c->get<bool>()) {
                out.corrupted = true;
                out.problem = json::stringOr(reply, "error");
                co_return out;
            }
            const auto info = reply.find("info");
            const auto instrument = reply.find("instrument");
            const auto category = reply.find("category");
            if (info == reply.end() || !info->is_object() || instrument == reply.end() || !instrument->is_array() ||
                category == reply.end() || !category->is_array())
                throw VeltoError(QStringLiteral("the reply lacks info, instrument or category"));
            out.info = *info;
            if (!instrument->empty() && !(*instrument)[0].is_null()) {
                const auto name = reply.find("name");
                if (!(*instrument)[0].is_string() || name == reply.end() || !name->is_string() || category->empty() ||
                    !(*category)[0].is_string())
                    throw VeltoError(QStringLiteral("the reply's instrument, category or name is not text"));
                out.label = QString::fromStdString((*instrument)[0].get<std::string>()).toLower();
                out.name = QString::fromStdString(name->get<std::string>());
            }
            co_return out;
        } catch (const NetworkUnavailableError &e) {
            // Nothing was sent, and nothing would be on a later attempt: the
            // file is given up now, so that a drop whose every request fails
            // this way is listed as unrecognised at once.
            logDebug(QStringLiteral("Localserver classify failed for ") + displayName +
                     QStringLiteral(", not tried again: ") + errorText(e));
            co_return out;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (attempt < kAttempts) {
            co_await delay(1000);
        } else {
            logDebug(QStringLiteral("Localserver classify failed for ") + displayName + QStringLiteral(" after ") +
                     QString::number(kAttempts) + QStringLiteral(" attempts: ") + failure);
        }
    }
    co_return out;
}

QCoro::Task<void> TrackClassifier::classifyPlaceholder(quint64 key, QString repetition)
{
    auto &tracks = m_state.instrumentNotifierProvider();
    const Instrument *placeholder = std::as_const(tracks).track(key);
    if (!placeholder || !placeholder->file)
        co_return; // deleted by the user meanwhile
    const AudioFile file = *placeholder->file;
    const QString display = fileDisplayName(file);
    const QString path = fileDisplayPath(file);

    QString instrumentType;
    QString group;
    QString label;
    QString suggested;
    Json info = Json::object();

    const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
    if (const auto match = matchCustomType(categories, fileTokens(display))) {
        const auto &category = categories[match->first];
        const auto &type = category.types[match->second];
        instrumentType = type.id;
        group = category.name;
        label = type.name;
        suggested = display;
        try {
            // The request encodes each query value once; encoding them here
            // too would send "%2F" for every "/" of the path.
            // Kept in this frame: the classifier may outlive its list.
            const std::shared_ptr<LocalServerApi> localServer = m_services.localServer;
            if (!localServer)
                throw StateError(QStringLiteral("no local server client"));
            const Json reply = co_await refreshInstrument(path, type.name, *localServer);
            const auto name = reply.find("name");
            const auto replyInfo = reply.find("info");
            if (name == reply.end() || !name->is_string() || replyInfo == reply.end() || !replyInfo->is_object())
                throw VeltoError(QStringLiteral("Unexpected instrument refresh reply: ") + json::dump(reply));
            suggested = QString::fromStdString(name->get<std::string>());
            info = *replyInfo;
        } catch (const std::exception &e) {
            // The custom match stands; the track keeps its dropped name.
            logDebug(QStringLiteral("Instrument refresh failed for ") + display + QStringLiteral(": ") + errorText(e));
        }
    } else {
        const Classified classified = co_await classify(path, display, repetition);
        if (classified.corrupted) {
            logDebug(QStringLiteral("Not an audio file that can be read, taken off the list: ") + display +
                     (classified.problem.isEmpty() ? QString() : QStringLiteral(" (") + classified.problem + u')'));
            tracks.removeInstrument(path);
            m_state.fileProvider().removeFile(file);
            emit fileRejected(display, classified.problem);
            co_return;
        }
        label = classified.label;
        info = classified.info;
        instrumentType = label;
        Json request = {{"name", classified.name.toStdString()},
                        {"instrument", Json::array({label.toStdString()})},
                        {"instrument_type", Json::array({label.toStdString()})}};
        const Json custom = getCustomType(categories, request);
        group = QString::fromStdString(custom["type"].get<std::string>());
        suggested = group == QStringLiteral("others") ? display
                                                      : QString::fromStdString(custom["name"].get<std::string>()).trimmed();
    }

    logDebug(QStringLiteral("instrument ") + label);
    logDebug(QStringLiteral("group_name ") + group);
    logDebug(QStringLiteral("instrument_name ") + suggested);
    logDebug(QStringLiteral("instrument_type ") + label);

    if (tracks.trackRenameSettings() == TrackRenaming::keepFilename)
        suggested = stripFileExtension(display);

    const quint32 color =
        trackColor(categories, group, tracks.colorCodeSettings(), m_state.utilityStatesProvider().daw());

    const Instrument *current = std::as_const(tracks).track(key);
    if (!current)
        co_return; // deleted while the request ran
    Instrument track = *current;
    track.instrumentType = instrumentType;
    track.info = info;
    track.name = formatTrackName(suggested, tracks.renamingStyle());
    track.type = group.toLower();
    track.color = color;
    track.processed = true;
    tracks.setNameText(track, track.name);
    tracks.updateInstrument(track);

    m_sortLater.request();

    if (isSilentTrack(track)) {
        if (const Instrument *sorted = std::as_const(tracks).track(key)) {
            Instrument silent = *sorted;
            silent.type = QStringLiteral("others");
            silent.name = silent.oldName;
            silent.color = kOthersColor;
            tracks.setNameText(silent, silent.name);
            tracks.updateInstrument(silent);
        }
    }
}

void TrackClassifier::sortByCategories()
{
    m_state.instrumentNotifierProvider().sortInstrumentsByListOfStrings(
        categoryNamesWithTypes(m_state.instrumentClassProvider().categories()));
}

QCoro::Task<void> TrackClassifier::report()
{
    logDebug(QStringLiteral("*** All instruments have been processed ***"));
    QString serial;
    if (const auto readSerial = m_services.macSerial) {
        try {
            serial = co_await readSerial();
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Serial number unreadable: ") + errorText(e));
        }
    }
    // The list and settings as they are now (a later change does not reach
    // the report); the tracks are written a slice per turn of the event loop.
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider());
    const auto &routing = m_state.routeOutputProvider();
    const InstrumentList listed = tracks.tracks();
    Json properties = {{"serial", serial.toStdString()}, {"tracks", Json::array()}};
    const Json settings = {{"stereo2mono", tracks.isStereoMonoActive()},
                           {"strip_silence", tracks.isStripSilenceActive()},
                           {"routing", routing.routing()},
                           {"move_tracks", routing.moveTracks()},
                           {"daw", runningDawText(m_state.utilityStatesProvider().daw()).toStdString()}};
    // Every key is in place before the tracks are: a key added to the map
    // later would copy the whole list of tracks as the map grows.
    for (const auto &[key, value] : settings.items())
        properties[key] = value;
    Json &shortForms = properties["tracks"];
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (i > 0 && i % kReportSlice == 0)
            co_await delay(0);
        shortForms.push_back(listed[i].toSupa());
    }
    try {
        if (m_services.analytics)
            m_services.analytics->capture(QStringLiteral("import_drag"), properties);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Analytics event import_drag failed: ") + errorText(e));
    }
    if (const auto &send = m_services.sendInstrumentsReport) {
        co_await delay(0);
        spawnGuarded(send(listed), QStringLiteral("sendInstrumentsToSupa"));
    }
}

} // namespace velto
