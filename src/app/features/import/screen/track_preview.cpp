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

TrackPreview::TrackPreview(StateContainer &state, AudioPlayer &player, QObject *parent)
    : QObject(parent), m_state(state), m_player(player)
{
    connect(&m_player, &AudioPlayer::failed, this, [this](const QString &message) {
        Instrument *t = track(m_previewKey);
        if (!t)
            return;
        logDebug(QStringLiteral("Cannot play ") + t->oldName + QStringLiteral(": ") + message);
        t->isplaying = false;
        t->playbackPositionMs = 0;
        emit playbackFailed(t->oldName, message);
        emit rebuild();
    });
}

Instrument *TrackPreview::track(quint64 key) { return m_state.instrumentNotifierProvider().track(key); }

void TrackPreview::startPlayback(quint64 key)
{
    // The player's reports run listeners at once, which may take this
    // controller away.
    QPointer<TrackPreview> self(this);
    const Instrument *t = track(key);
    if (!t || !t->file)
        return;
    const QString path = fileDisplayPath(*t->file);
    const double stored = t->playbackPositionMs.value_or(0);
    m_previewKey = key;
    m_player.setSource(path);
    const qint64 position = qRound64(stored);
    if (self && position > 0)
        m_player.seek(position);
    if (self)
        m_player.resume();
}

void TrackPreview::pausePlayback(quint64 key)
{
    if (const auto position = m_player.position())
        if (Instrument *t = track(key))
            t->playbackPositionMs = double(*position);
    m_player.pause();
}

Instrument *TrackPreview::previewTrack(int row)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (row < 0 || row >= tracks.size())
        return nullptr;
    Instrument &t = tracks[row];
    if (t.samples.isEmpty())
        spawnGuarded(fetchWave(1000, t.key()), QStringLiteral("waveform fetch"));
    return &t;
}

QCoro::Task<void> TrackPreview::togglePlay(int row)
{
    QPointer<TrackPreview> self(this);
    Instrument *picked = previewTrack(row);
    if (!picked)
        co_return;
    Instrument &t = *picked;
    const quint64 key = t.key();
    t.isplaying = !t.isplaying;
    if (t.isplaying) {
        t.isopened = true;
        startPlayback(key);
    } else {
        pausePlayback(key);
    }
    if (!self)
        co_return;
    for (auto &other : m_state.instrumentNotifierProvider().tracks())
        if (other.key() != key)
            other.isplaying = false;
    emit rebuild();
}

QCoro::Task<void> TrackPreview::toggleExpand(int row)
{
    QPointer<TrackPreview> self(this);
    Instrument *picked = previewTrack(row);
    if (!picked)
        co_return;
    Instrument &t = *picked;
    const quint64 key = t.key();
    t.isopened = !t.isopened;
    t.isplaying = t.isopened;
    if (t.isopened)
        startPlayback(key);
    else
        pausePlayback(key);
    if (!self)
        co_return;
    for (auto &other : m_state.instrumentNotifierProvider().tracks()) {
        if (other.key() != key) {
            other.isopened = false;
            other.isplaying = false;
        }
    }
    emit rebuild();
}

void TrackPreview::playbackFinished(quint64 key)
{
    if (Instrument *t = track(key)) {
        t->playbackPositionMs = 0;
        t->isplaying = false;
    }
    emit rebuild();
}

void TrackPreview::playbackSeeked(quint64 key, double positionMs)
{
    if (Instrument *t = track(key))
        t->playbackPositionMs = positionMs;
    emit rebuild();
}

QCoro::Task<void> TrackPreview::fetchWave(int points, quint64 key)
{
    QPointer<TrackPreview> self(this);
    const Instrument *t = track(key);
    if (!t)
        co_return;
    const QString path = t->originalFilePath ? *t->originalFilePath : (t->file ? fileDisplayPath(*t->file) : QString());
    const QString encoded = encodeUriComponent(path);
    for (const int count : {points, points * 10, points * 30}) {
        QList<double> samples;
        try {
            const QString query =
                QStringLiteral("/wave?filename=") + encoded + QStringLiteral("&num_points=") + QString::number(count);
            const Json reply = co_await localServerGetJson(query, kWaveLimitMs);
            const auto wave = reply.is_object() ? reply.find("wave") : reply.end();
            if (!reply.is_object() || wave == reply.end() || !wave->is_array())
                co_return;
            samples.reserve(qsizetype(wave->size()));
            for (const auto &v : *wave) {
                if (!v.is_number())
                    co_return;
                samples.append(v.get<double>());
            }
        } catch (const std::exception &) {
            co_return; // the passes so far stay
        }
        if (!self)
            co_return;
        Instrument *current = track(key);
        if (!current)
            co_return;
        current->samples = std::move(samples);
        emit rebuild();
    }
}

} // namespace velto
