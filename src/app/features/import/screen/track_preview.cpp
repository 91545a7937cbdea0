/*
 * Plays one track of the list at a time and fetches the waveforms to draw. togglePlay() and
 * toggleExpand() turn a row into a key, update the playing and opened state, and start or pause
 * the player, which this class does not own. Playback positions are kept by key in milliseconds,
 * so a paused track goes on from where it stopped. State is changed before rebuild() is emitted,
 * as listeners read it while redrawing.
 */
#include "features/import/screen/track_preview.h"

#include "core/logging/log.h"
#include "core/utils/task_spawner.h"
#include "features/import/processing/local_server_get.h"
#include "platform/audio_player.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QPointer>

namespace velto {

namespace {
// The local server reads the whole file for a waveform; a long file at 30000
// points takes a while.
constexpr int kWaveLimitMs = 60000;
} // namespace

TrackPreview::TrackPreview(StateContainer &state, AudioPlayer &player, QObject *parent, QString localServer)
    : QObject(parent), m_state(state), m_player(player), m_localServer(std::move(localServer))
{
    connect(&m_player, &AudioPlayer::failed, this, [this](const QString &message) {
        // The player's message names no track, so it is taken to be about the one started last.
        const Instrument *t = track(m_previewKey);
        if (!t)
            return;
        logDebug(QStringLiteral("Cannot play ") + t->oldName + QStringLiteral(": ") + message);
        // The name is copied before the signals go out, since a listener may change the track
        // list. The position is reset first, so a listener already finds the play head at the
        // start.
        const QString name = t->oldName;
        setPlaying(m_previewKey, false);
        m_positions.insert(m_previewKey, 0);
        emit playbackFailed(name, message);
        emit rebuild();
    });
}

const Instrument *TrackPreview::track(quint64 key) const
{
    return std::as_const(m_state.instrumentNotifierProvider()).track(key);
}

std::optional<double> TrackPreview::playbackPosition(quint64 key) const
{
    const auto it = m_positions.constFind(key);
    if (it == m_positions.cend())
        return std::nullopt;
    return *it;
}

void TrackPreview::setPlaying(quint64 key, bool playing)
{
    // Clearing applies to this key alone: an end reported late for an earlier track does not stop
    // the one now marked as playing.
    if (playing)
        m_playing = key;
    else if (m_playing == key)
        m_playing.reset();
}

void TrackPreview::startPlayback(quint64 key)
{
    // The player's reports run listeners at once, which may take this
    // controller away.
    QPointer<TrackPreview> self(this);
    const Instrument *t = track(key);
    if (!t || !t->file)
        return;
    const QString path = fileDisplayPath(*t->file);
    const double stored = m_positions.value(key, 0);
    // Set before setSource(), which may report a failure at once; the failure handler reads this
    // key.
    m_previewKey = key;
    m_player.setSource(path);
    // The player seeks in whole milliseconds: 1500.6 becomes 1501. A new source starts at the
    // beginning, so zero needs no seek.
    const qint64 position = qRound64(stored);
    if (self && position > 0)
        m_player.seek(position);
    if (self)
        m_player.resume();
}

void TrackPreview::pausePlayback(quint64 key)
{
    // The position is read before the pause and kept for the next startPlayback(), unless the
    // track has left the list.
    if (const auto position = m_player.position())
        if (track(key))
            m_positions.insert(key, double(*position));
    m_player.pause();
}

std::optional<quint64> TrackPreview::previewTrack(int row)
{
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
    if (row < 0 || row >= tracks.size())
        return std::nullopt;
    const Instrument &t = tracks[row];
    // The waveform is fetched on a track's first preview, alongside playback and not ahead of it.
    if (t.samples.isEmpty())
        spawnGuarded(fetchWave(1000, t.key()), QStringLiteral("waveform fetch"));
    return t.key();
}

QCoro::Task<void> TrackPreview::togglePlay(int row)
{
    QPointer<TrackPreview> self(this);
    const std::optional<quint64> picked = previewTrack(row);
    if (!picked)
        co_return;
    const quint64 key = *picked;
    // One track plays at a time.
    const bool play = !isPlaying(key);
    // Read before this reset, or the track would always seem stopped. Unlike toggleExpand(), this
    // leaves the opened rows open, and pausing does not close the row.
    m_playing.reset();
    if (play) {
        m_playing = key;
        m_opened.insert(key);
        startPlayback(key);
    } else {
        pausePlayback(key);
    }
    if (!self)
        co_return;
    emit rebuild();
}

QCoro::Task<void> TrackPreview::toggleExpand(int row)
{
    QPointer<TrackPreview> self(this);
    const std::optional<quint64> picked = previewTrack(row);
    if (!picked)
        co_return;
    const quint64 key = *picked;
    // One row is open at a time, and it plays while it is.
    const bool open = !isOpened(key);
    m_opened.clear();
    m_playing.reset();
    if (open) {
        m_opened.insert(key);
        m_playing = key;
        startPlayback(key);
    } else {
        // Closing the open row also pauses it, keeping its position for the next time.
        pausePlayback(key);
    }
    if (!self)
        co_return;
    emit rebuild();
}

void TrackPreview::playbackFinished(quint64 key)
{
    if (track(key)) {
        // Back to zero, so the next play starts from the beginning and not at the end.
        m_positions.insert(key, 0);
        setPlaying(key, false);
    }
    emit rebuild();
}

void TrackPreview::playbackSeeked(quint64 key, double positionMs)
{
    if (track(key))
        m_positions.insert(key, positionMs);
    emit rebuild();
}

QCoro::Task<void> TrackPreview::fetchWave(int points, quint64 key)
{
    QPointer<TrackPreview> self(this);
    const Instrument *t = track(key);
    if (!t)
        co_return;
    // The original file is preferred, with the track's own file as the fallback.
    const QString path = t->originalFilePath ? *t->originalFilePath : (t->file ? fileDisplayPath(*t->file) : QString());
    const QString encoded = encodeUriComponent(path);
    // Coarse to fine: 1000 points become passes of 1000, 10000 and 30000, each shown when it
    // arrives, so a long file has a rough wave early.
    for (const int count : {points, points * 10, points * 30}) {
        QList<double> samples;
        try {
            const QString query =
                QStringLiteral("/wave?filename=") + encoded + QStringLiteral("&num_points=") + QString::number(count);
            const Json reply = co_await localServerGetJson(m_localServer, query, kWaveLimitMs);
            const auto wave = reply.is_object() ? reply.find("wave") : reply.end();
            if (!reply.is_object() || wave == reply.end() || !wave->is_array())
                co_return;
            samples.reserve(qsizetype(wave->size()));
            for (const auto &v : *wave) {
                // One bad value gives up the pass before anything is stored, so the track keeps
                // the last complete wave and not a partial one.
                if (!v.is_number())
                    co_return;
                samples.append(v.get<double>());
            }
        } catch (const std::exception &) {
            co_return; // the passes so far stay
        }
        // The wait may have outlasted this object; its state, signal and server address are used
        // again after this point.
        if (!self)
            co_return;
        m_state.instrumentNotifierProvider().setSamples(key, std::move(samples));
        emit rebuild();
    }
}

} // namespace velto
