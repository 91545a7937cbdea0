/*
 * Turns session operations into PTSL client calls and the JSON replies into track records, names
 * or print facts. A typical operation wraps its client call in a lambda and gives it to
 * registered(), which makes sure a registration stands, runs the lambda and may run it a second
 * time after a new registration. The registration state, m_registered and m_registering, is shared
 * by the operations, so those that overlap wait on one registration. A few methods call the client
 * directly and need ensureRegistered() to have run before them. Some operations log a failure and
 * carry on, others pass it to the caller, depending on where their try block stands.
 */
#include "core/daw/ptsl/ptsl_repository.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/future_wait.h"
#include "core/utils/task_spawner.h"
#include "platform/process_runner.h"

#include <QPromise>

namespace velto {

namespace {

// Runs one registration to its end, whoever still waits for it, and hands
// its outcome to the promise.
QCoro::Task<void> registerInto(std::shared_ptr<PtslClient> client,
                               std::shared_ptr<QPromise<void>> outcome)
{
    try {
        // The task holds its own share of the client, so it can go on after a waiter has timed
        // out.
        co_await client->connect();
    } catch (...) {
        // Catches everything, not only std::exception, so the waiting operations get the failure
        // itself.
        outcome->setException(std::current_exception());
    }
    // Reached after success and failure alike: waiters wake on it, and ensureRegistered() starts a
    // new registration only once the earlier future is finished.
    outcome->finish();
}

// The result refers into `reply`, which must outlive it. An empty array is accepted; a missing or
// non-array "track_list" throws with the whole reply in the message.
const Json &requireTrackList(const Json &reply)
{
    const auto list = reply.find("track_list");
    if (list == reply.end() || !list->is_array())
        throw PtslError(QStringLiteral("PTSL reply without a track list: ") + json::dump(reply));
    return *list;
}

// Only a missing or non-string value fails; an empty string is returned as it is.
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

// Without a runner a QtProcessRunner is created, so m_runner is set either way. The notifications
// may stay null, but the client is used without a check and must be given.
PTSLRepository::PTSLRepository(std::shared_ptr<PtslClient> client, std::shared_ptr<Notifications> notifications,
                               std::shared_ptr<ProcessRunner> runner)
    : m_client(std::move(client)), m_notifications(std::move(notifications)),
      m_runner(runner ? std::move(runner) : std::make_shared<QtProcessRunner>())
{
}

QCoro::Task<void> PTSLRepository::ensureRegistered()
{
    // Both are needed: the flag is cleared here when a connection is lost, while the client may
    // drop its session id on its own.
    if (m_registered && m_client->sessionId())
        co_return;
    // One registration at a time: an operation that starts meanwhile waits
    // for the one under way.
    if (!m_registering || m_registering->isFinished()) {
        // The future is stored before the task is spawned, so an operation that starts in between
        // finds it and joins it.
        auto outcome = std::make_shared<QPromise<void>>();
        outcome->start();
        m_registering = outcome->future();
        spawnGuarded(registerInto(m_client, outcome), QStringLiteral("PTSLRepository.ensureRegistered"));
    }
    // A copy, because another operation may replace m_registering while this one is suspended; the
    // wait stays with the registration it began with.
    QFuture<void> registration = *m_registering;
    // The time-out ends only this wait. If the registration is still running when the next
    // operation comes, that operation joins it instead of starting a second one.
    if (!co_await waitForFuture(registration, pacedLimitMs(kRegistrationLimitMs)))
        throw TimeoutError(QStringLiteral("PTSL registration timed out after %1s")
                               .arg(kRegistrationLimitMs / 1000));
    registration.waitForFinished(); // rethrows the registration's failure
    // A registration that ended without a session id does not count, so the next operation tries
    // again.
    m_registered = m_client->sessionId().has_value();
}

// The error's message must itself be a JSON object:
// {"errors":[{"command_error_type":"PT_InvalidSessionId"}]} gives true, and one matching entry
// among several is enough. Plain text, other JSON shapes and other exception types give false.
bool PTSLRepository::isUnregisteredAnswer(const std::exception &e)
{
    const auto *refusal = dynamic_cast<const PtslError *>(&e);
    if (!refusal)
        return false;
    const auto error = json::tryParse(refusal->message());
    if (!error || !error->is_object())
        return false;
    const Json *errors = json::member(*error, "errors");
    if (!errors || !errors->is_array())
        return false;
    for (const auto &entry : *errors)
        if (json::stringOr(entry, "command_error_type") == QLatin1String("PT_InvalidSessionId"))
            return true;
    return false;
}

// `commands` is taken by value so that the lambda and its captures live in this coroutine's frame
// for as long as the coroutine they start. It may run twice, from its first command, so it must
// bear being repeated; the callers' lambdas simply assign their reply again.
QCoro::Task<void> PTSLRepository::registered(std::function<QCoro::Task<void>()> commands)
{
    co_await ensureRegistered();
    bool again = false;
    try {
        co_await commands();
    } catch (const PtslTransportError &) {
        // The connection was lost or reset: the next operation registers.
        m_registered = false;
        // Passed on without a second run, unlike an unregistered session id.
        throw;
    } catch (const PtslError &e) {
        if (!isUnregisteredAnswer(e))
            throw;
        // A co_await is not allowed inside a catch handler, so the handler only sets a flag and
        // the second run happens below.
        again = true;
    }
    if (!again)
        co_return;
    logDebug(QStringLiteral("PTSL session id not registered: registering again"));
    // Without this, ensureRegistered() would see the old flag and session id and return at once.
    // The second run stands outside the try block, so its failure goes straight to the caller.
    m_registered = false;
    co_await ensureRegistered();
    co_await commands();
}

// Sends the command without registering first; the caller sees to that, and gets any failure.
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

// An entry without attributes counts as visible and active. Otherwise one of the two states is
// enough, and a state counts as set when it is present and is not one of the two "not set" texts.
bool PTSLRepository::isInactiveOrHidden(const Json &entry)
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

// `selected` is stamped on every record, not read from the entries, so the caller must know which
// kind of list it passes.
TrackList PTSLRepository::tracksFromReply(const Json &reply, bool selected, bool keepParent)
{
    TrackList tracks;
    for (const auto &entry : requireTrackList(reply)) {
        // Skipped before the name and type are required, so a hidden entry that lacks them does
        // not fail the whole list.
        if (isInactiveOrHidden(entry))
            continue;
        TrackModel::Init init;
        // The id is optional: without a string here the record keeps its default.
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
    // Stands outside the try block: a failed registration reaches the caller, while a failed
    // command is only logged.
    co_await ensureRegistered();
    try {
        const std::function<QCoro::Task<void>()> commands = [this, trackName]() -> QCoro::Task<void> {
            co_await m_client->selectAllClipsOnTrack(trackName);
        };
        co_await registered(commands);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error selecting all clips on track: "), e);
    }
}

// The registration happens inside the try block too, so here even its failure is only logged and
// the caller cannot tell.
QCoro::Task<void> PTSLRepository::selectTracksString(QString trackName)
{
    const QStringList names{trackName};
    try {
        const std::function<QCoro::Task<void>()> commands = [this, names]() -> QCoro::Task<void> {
            co_await m_client->selectTracks(names);
        };
        co_await registered(commands);
    } catch (const std::exception &e) {
        logGuarded(QString(), e);
    }
}

QCoro::Task<void> PTSLRepository::selectTracksList(QStringList trackNames)
{
    // The caller acts on the selection (routing clicks the selected tracks'
    // outputs): a selection that failed must not pass for done.
    const std::function<QCoro::Task<void>()> commands = [this, trackNames]() -> QCoro::Task<void> {
        co_await m_client->selectTracks(trackNames);
    };
    co_await registered(commands);
}

QCoro::Task<TrackList> PTSLRepository::getSelectedTracks()
{
    co_await ensureRegistered();
    try {
        Json reply;
        // The lambda writes to a local by reference; that holds because this coroutine stays
        // suspended, with its frame alive, until registered() ends.
        const std::function<QCoro::Task<void>()> commands = [this, &reply]() -> QCoro::Task<void> {
            reply = co_await m_client->getSelectedTracks();
        };
        co_await registered(commands);
        // Inside the try block, so a malformed reply is also logged and gives an empty list, which
        // the caller cannot tell from an empty selection.
        co_return tracksFromReply(reply, true);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error getting selected tracks: "), e);
    }
    co_return TrackList();
}

QCoro::Task<TrackList> PTSLRepository::getAllTracks()
{
    Json reply;
    const std::function<QCoro::Task<void>()> commands = [this, &reply]() -> QCoro::Task<void> {
        reply = co_await m_client->getAllTracks();
    };
    co_await registered(commands);
    // The records are marked unselected whatever Pro Tools has selected;
    // sessionTracksAndSelection() gives the real selection.
    co_return tracksFromReply(reply, false);
}

QCoro::Task<TrackList> PTSLRepository::getIndividualFoldersSelection()
{
    Json reply;
    const std::function<QCoro::Task<void>()> commands = [this, &reply]() -> QCoro::Task<void> {
        reply = co_await m_client->getSelectedTracksExcludingTheOnesInRoutingFolders();
    };
    co_await registered(commands);
    // The parent folder's name is left out of these records.
    co_return tracksFromReply(reply, true, false);
}

QCoro::Task<QStringList> PTSLRepository::getOnlineTracks()
{
    const PrintTrackFacts facts = co_await getPrintTrackFacts();
    co_return facts.online;
}

// Hidden and inactive tracks are included, unlike in tracksFromReply(). For {"is_muted": true} the
// track is muted, not soloed and not online, since a missing attribute reads as null, which is not
// true.
PTSLRepository::PrintTrackFacts PTSLRepository::printTrackFactsFromReply(const Json &reply)
{
    PrintTrackFacts facts;
    for (const auto &entry : requireTrackList(reply)) {
        const auto attributes = entry.find("track_attributes");
        if (attributes == entry.end() || !attributes->is_object())
            throw PtslError(QStringLiteral("PTSL track entry without \"track_attributes\": ")
                            + json::dump(entry));
        if (attributes->value("is_online", Json()) == Json(true))
            facts.online << requireText(entry, "name");
        // Pro Tools may leave out an attribute that is off.
        TrackMixState mix;
        mix.muted = attributes->value("is_muted", Json()) == Json(true);
        mix.soloed = attributes->value("is_soloed", Json()) == Json(true);
        const Json *name = json::member(entry, "name");
        // A name that gives no text leaves the track out of the map without failing. When two
        // tracks share a name, the later entry replaces the earlier.
        if (const std::optional<QString> text = name ? json::asText(*name) : std::nullopt)
            facts.mix.insert(*text, mix);
    }
    return facts;
}

QCoro::Task<PTSLRepository::PrintTrackFacts> PTSLRepository::getPrintTrackFacts()
{
    // Every track counts, selected or not: a print made from the selection
    // must still bounce in real time when one of its tracks is online.
    Json reply;
    const std::function<QCoro::Task<void>()> commands = [this, &reply]() -> QCoro::Task<void> {
        reply = co_await m_client->getAllTracks();
    };
    co_await registered(commands);
    co_return printTrackFactsFromReply(reply);
}

QCoro::Task<void> PTSLRepository::setOpenStateRoutingFolders(bool enabled)
{
    co_await ensureRegistered();
    try {
        const std::function<QCoro::Task<void>()> commands = [this, enabled]() -> QCoro::Task<void> {
            co_await m_client->setOpenStateRoutingFolders(enabled);
        };
        co_await registered(commands);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error setting routing folder open state: "), e);
    }
}

QCoro::Task<void> PTSLRepository::renameTargetClips(QString clipName, QString newName, bool renameFile)
{
    co_await ensureRegistered();
    try {
        const std::function<QCoro::Task<void>()> commands = [=, this]() -> QCoro::Task<void> {
            co_await m_client->renameTargetClip(clipName, newName, renameFile);
        };
        co_await registered(commands);
    } catch (const std::exception &e) {
        logGuarded(QStringLiteral("Error renaming target clips: "), e);
    }
}

namespace {

// Lenient where requireTrackList() is strict: a missing list gives no names, and nameless entries
// are skipped. Hidden and inactive tracks are named too.
QStringList namesOfReply(const Json &reply)
{
    QStringList names;
    const auto list = reply.find("track_list");
    if (list == reply.end() || !list->is_array())
        return names;
    for (const auto &entry : *list)
        if (const Json *name = json::member(entry, "name"))
            if (const auto text = json::asText(*name); text && !text->isEmpty())
                names << *text;
    return names;
}

// The entry's "is_selected" state; none when the entry does not carry it.
std::optional<bool> selectionOf(const Json &entry)
{
    const auto attributes = entry.find("track_attributes");
    if (attributes == entry.end() || !attributes->is_object())
        return std::nullopt;
    const auto state = attributes->find("is_selected");
    if (state == attributes->end() || !state->is_string())
        return std::nullopt;
    // Text other than the two "not set" spellings counts as selected.
    return !attributeNotSet(*state);
}

} // namespace

// Like clearTrackSelection(), it relies on a registration made beforehand.
QCoro::Task<QStringList> PTSLRepository::sessionTrackNames()
{
    const Json reply = co_await m_client->getAllTracks();
    co_return namesOfReply(reply);
}

// Usually needs one command, as the selection is read from the same reply as the names. With
// states "None" and "TAState_None" nothing is selected and no second command is sent; if one
// further entry carries no state, Pro Tools is asked for the selection instead.
QCoro::Task<PTSLApi::TracksAndSelection> PTSLRepository::sessionTracksAndSelection()
{
    const Json reply = co_await m_client->getAllTracks();
    TracksAndSelection read;
    read.names = namesOfReply(reply);
    Json selected = Json::array();
    bool told = true;
    const auto list = reply.find("track_list");
    if (list != reply.end() && list->is_array()) {
        for (const auto &entry : *list) {
            const std::optional<bool> isSelected = selectionOf(entry);
            // One entry without a state is enough to distrust the whole reading, since a selected
            // track might be missed. An empty list leaves this true, with nothing selected.
            told = told && isSelected.has_value();
            if (isSelected.value_or(false))
                selected.push_back(entry);
        }
    }
    if (!told) {
        const Json selection = co_await m_client->getSelectedTracks();
        read.selected = tracksFromReply(selection, true);
        co_return read;
    }
    // Wrapped as a reply again so that tracksFromReply() applies its usual mapping, which leaves
    // out hidden and inactive tracks: these appear in `names` but not in `selected`.
    Json selectedReply = Json::object();
    selectedReply["track_list"] = std::move(selected);
    read.selected = tracksFromReply(selectedReply, true);
    co_return read;
}

// Registers first and may repeat the rename after a new registration; renameTrackRegistered() does
// the rename alone, for callers already registered.
QCoro::Task<void> PTSLRepository::renameTargetTrack(QString currentName, QString newName)
{
    const std::function<QCoro::Task<void>()> commands = [=, this]() -> QCoro::Task<void> {
        co_await renameTrackRegistered(currentName, newName);
    };
    co_await registered(commands);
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
    const std::function<QCoro::Task<void>()> commands = [this]() -> QCoro::Task<void> {
        co_await m_client->createMemoryLocation();
    };
    co_await registered(commands);
}

QCoro::Task<void> PTSLRepository::selectMemoryLocation()
{
    const std::function<QCoro::Task<void>()> commands = [this]() -> QCoro::Task<void> {
        co_await m_client->selectMemoryLocation();
    };
    co_await registered(commands);
}

QCoro::Task<void> PTSLRepository::clearMemoryLocation()
{
    const std::function<QCoro::Task<void>()> commands = [this]() -> QCoro::Task<void> {
        co_await m_client->clearMemoryLocation();
    };
    co_await registered(commands);
}

QCoro::Task<void> PTSLRepository::openSession(QString sessionPath)
{
    // A refused open leaves Pro Tools on the session it had (or on none):
    // the caller must know, or it works on the wrong session.
    const std::function<QCoro::Task<void>()> commands = [this, sessionPath]() -> QCoro::Task<void> {
        co_await m_client->openSession(sessionPath);
    };
    co_await registered(commands);
}

QCoro::Task<void> PTSLRepository::closeSession()
{
    const std::function<QCoro::Task<void>()> commands = [this]() -> QCoro::Task<void> {
        co_await m_client->closeSession();
    };
    co_await registered(commands);
}

// A failure reaches the caller, so an empty object is not mistaken for the current selection; a
// print reads this to put it back later.
QCoro::Task<Json> PTSLRepository::getSelectionTimeline()
{
    Json selection;
    const std::function<QCoro::Task<void>()> commands = [this, &selection]() -> QCoro::Task<void> {
        selection = co_await m_client->getSelectionTimeline();
    };
    co_await registered(commands);
    co_return selection;
}

QCoro::Task<void> PTSLRepository::setTimelineToSelection(Json selection)
{
    // The client turns the roll flags into PTSL texts; passing the object on
    // unchanged keeps that to exactly one conversion.
    const std::function<QCoro::Task<void>()> commands = [this, selection]() -> QCoro::Task<void> {
        co_await m_client->setTimelineToSelection(selection);
    };
    co_await registered(commands);
}

} // namespace velto
