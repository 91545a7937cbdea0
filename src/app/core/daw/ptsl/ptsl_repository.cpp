#include "core/daw/ptsl/ptsl_repository.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/future_wait.h"
#include "core/utils/task_spawner.h"

#include <QPromise>

namespace velto {

namespace {

// Runs one registration to its end, whoever still waits for it, and hands
// its outcome to the promise.
QCoro::Task<void> registerInto(std::shared_ptr<PtslClient> client,
                               std::shared_ptr<QPromise<void>> outcome)
{
    try {
        co_await client->connect();
    } catch (...) {
        outcome->setException(std::current_exception());
    }
    outcome->finish();
}

const Json &requireTrackList(const Json &reply)
{
    const auto list = reply.find("track_list");
    if (list == reply.end() || !list->is_array())
        throw PtslError(QStringLiteral("PTSL reply without a track list: ") + json::dump(reply));
    return *list;
}

QString requireText(const Json &entry, const char *key)
{
    const auto value = entry.find(key);
    if (value == entry.end() || !value->is_string())
        throw PtslError(QStringLiteral("PTSL track entry without \"%1\": %2")
                            .arg(QLatin1String(key), json::dump(entry)));
    return QString::fromStdString(value->get<std::string>());
}

quint32 trackColor(const Json &entry)
{
    return dawColorFromText(json::stringOr(entry, "color"), PTSLRepository::kDefaultTrackColor);
}

// An attribute that is not set: "None", or the enumeration's own name as
// Pro Tools' protobuf JSON may print it.
bool attributeNotSet(const Json &state)
{
    return state == Json("None") || state == Json("TAState_None");
}

void logGuarded(const QString &context, const std::exception &e)
{
    logDebug(context + errorText(e));
}

} // namespace

PTSLRepository::PTSLRepository(std::shared_ptr<PtslClient> client) : m_client(std::move(client)) {}

QCoro::Task<void> PTSLRepository::_connect()
{
    auto outcome = std::make_shared<QPromise<void>>();
    outcome->start();
    QFuture<void> registered = outcome->future();
    spawnGuarded(registerInto(m_client, outcome), QStringLiteral("PTSLRepository._connect"));
    if (!co_await waitForFuture(registered, pacedLimitMs(kRegistrationLimitMs)))
        throw TimeoutError(QStringLiteral("PTSL registration timed out after %1s")
                               .arg(kRegistrationLimitMs / 1000));
    registered.waitForFinished(); // rethrows the registration's failure
}

QCoro::Task<void> PTSLRepository::clearTrackSelection()
{
    co_await m_client->selectTracks(QStringList());
}

QCoro::Task<Json> PTSLRepository::importAudioAsTrack(QStringList audioFiles, QString audioOperation)
{
    co_return co_await m_client->importAudioAsTrack(std::move(audioFiles), std::move(audioOperation));
}

QCoro::Task<QString> PTSLRepository::generateUniqueTrackName(QString desiredName)
{
    co_return co_await m_client->generateUniqueTrackName(std::move(desiredName));
}

bool PTSLRepository::_isInactiveOrHidden(const Json &entry)
{
    const auto attributes = entry.find("track_attributes");
    if (attributes == entry.end() || !attributes->is_object())
        return false;
    for (const char *key : {"is_inactive", "is_hidden"}) {
        const auto state = attributes->find(key);
        if (state != attributes->end() && !attributeNotSet(*state))
            return true;
    }
    return false;
}

TrackList PTSLRepository::tracksFromReply(const Json &reply, bool selected, bool keepParent)
{
    TrackList tracks;
    for (const auto &entry : requireTrackList(reply)) {
        if (_isInactiveOrHidden(entry))
            continue;
        TrackModel::Init init;
        if (entry.contains("id") && entry.at("id").is_string())
            init.id = QString::fromStdString(entry.at("id").get<std::string>());
        init.name = requireText(entry, "name");
        init.type = trackTypeFromPtslName(requireText(entry, "type"));
        if (keepParent)
            init.parent = json::stringOr(entry, "parent_folder_name");
        init.color = trackColor(entry);
        init.selected = selected;
        init.isExportable = true;
        tracks.push_back(TrackModel(std::move(init)));
    }
    return tracks;
}

QCoro::Task<void> PTSLRepository::selectAllClipsOnTrack(QString trackName)
{
    co_await _connect();
    try {
        co_await m_client->selectAllClipsOnTrack(trackName);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error selecting all clips on track: "), e);
    }
}

QCoro::Task<void> PTSLRepository::selectTracksString(QString trackName)
{
    QStringList names{trackName};
    co_await selectTracksList(std::move(names));
}

QCoro::Task<void> PTSLRepository::selectTracksList(QStringList trackNames)
{
    try {
        co_await _connect();
        co_await m_client->selectTracks(trackNames);
    } catch (const std::exception &e) {
        logGuarded(QString(), e);
    }
}

QCoro::Task<TrackList> PTSLRepository::getSelectedTracks()
{
    co_await _connect();
    try {
        const Json reply = co_await m_client->getSelectedTracks();
        co_return tracksFromReply(reply, true);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error getting selected tracks: "), e);
    }
    co_return TrackList();
}

QCoro::Task<TrackList> PTSLRepository::getAllTracks()
{
    co_await _connect();
    const Json reply = co_await m_client->getAllTracks();
    co_return tracksFromReply(reply, false);
}

QCoro::Task<TrackList> PTSLRepository::getIndividualFoldersSelection()
{
    co_await _connect();
    const Json reply = co_await m_client->getSelectedTracksExcludingTheOnesInRoutingFolders();
    co_return tracksFromReply(reply, true, false);
}

QCoro::Task<QStringList> PTSLRepository::getOnlineTracks()
{
    co_await _connect();
    // Every track counts, selected or not: a print made from the selection
    // must still bounce in real time when one of its tracks is online.
    const Json reply = co_await m_client->getAllTracks();
    QStringList names;
    for (const auto &entry : requireTrackList(reply)) {
        const auto attributes = entry.find("track_attributes");
        if (attributes == entry.end() || !attributes->is_object())
            throw PtslError(QStringLiteral("PTSL track entry without \"track_attributes\": ")
                            + json::dump(entry));
        if (attributes->value("is_online", Json()) == Json(true))
            names << requireText(entry, "name");
    }
    co_return names;
}

QCoro::Task<void> PTSLRepository::setOpenStateRoutingFolders(bool enabled)
{
    co_await _connect();
    try {
        co_await m_client->setOpenStateRoutingFolders(enabled);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error setting routing folder open state: "), e);
    }
}

QCoro::Task<void> PTSLRepository::renameTargetClips(QString clipName, QString newName, bool renameFile)
{
    co_await _connect();
    try {
        co_await m_client->renameTargetClip(clipName, newName, renameFile);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error renaming target clips: "), e);
    }
}

QCoro::Task<QStringList> PTSLRepository::sessionTrackNames()
{
    const Json reply = co_await m_client->getAllTracks();
    QStringList names;
    const auto list = reply.find("track_list");
    if (list == reply.end() || !list->is_array())
        co_return names;
    for (const auto &entry : *list)
        if (const Json *name = json::member(entry, "name"))
            if (const auto text = json::asText(*name); text && !text->isEmpty())
                names << *text;
    co_return names;
}

QCoro::Task<void> PTSLRepository::renameTargetTrack(QString currentName, QString newName)
{
    co_await _connect();
    co_await renameTrackRegistered(std::move(currentName), std::move(newName));
}

QCoro::Task<void> PTSLRepository::renameTrackRegistered(QString currentName, QString newName)
{
    const bool renamed = co_await m_client->renameTargetTrack(currentName, newName);
    // Pro Tools may refuse a rename in its reply without an error: the track
    // keeps its old name, which the caller must not take for the new one.
    if (!renamed)
        throw PtslError(QStringLiteral("Pro Tools did not rename the track ") + currentName + QStringLiteral(" to ") +
                        newName);
}

QCoro::Task<void> PTSLRepository::createMemoryLocation()
{
    co_await _connect();
    co_await m_client->createMemoryLocation();
}

QCoro::Task<void> PTSLRepository::selectMemoryLocation()
{
    co_await _connect();
    co_await m_client->selectMemoryLocation();
}

QCoro::Task<void> PTSLRepository::clearMemoryLocation()
{
    co_await _connect();
    co_await m_client->clearMemoryLocation();
}

QCoro::Task<void> PTSLRepository::openSession(QString sessionPath)
{
    try {
        co_await _connect();
        co_await m_client->openSession(sessionPath);
    } catch (const std::exception &e) {
        logGuarded(QString(), e);
    }
}

QCoro::Task<void> PTSLRepository::closeSession()
{
    co_await _connect();
    co_await m_client->closeSession();
}

QCoro::Task<Json> PTSLRepository::getSelectionTimeline()
{
    co_await _connect();
    co_return co_await m_client->getSelectionTimeline();
}

QCoro::Task<void> PTSLRepository::setTimelineToSelection(Json selection)
{
    co_await _connect();
    // The client turns the roll flags into PTSL texts; passing the object on
    // unchanged keeps that to exactly one conversion.
    co_await m_client->setTimelineToSelection(std::move(selection));
}

} // namespace velto
