#pragma once

#include "core/models/instrument.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;
class AudioPlayer;

// The preview of the import track list's tracks: playing, pausing and
// expanding a row, the player's reports, and the waveform fetched from the
// local server. Which track plays, which rows are open and where a paused
// track stands are the preview's own; the waveform goes into the track
// list. It asks the list to redraw with rebuild().
class TrackPreview : public QObject {
    Q_OBJECT
public:
    // The waveforms come from the local server at `localServer`.
    TrackPreview(StateContainer &state, AudioPlayer &player, QObject *parent, QString localServer);

    AudioPlayer &player() { return m_player; }

    // The track plays (at most one does).
    bool isPlaying(quint64 key) const { return m_playing == key; }
    // The track's row shows its waveform.
    bool isOpened(quint64 key) const { return m_opened.contains(key); }
    // Where the track was paused or seeked to; none before that.
    std::optional<double> playbackPosition(quint64 key) const;

    QCoro::Task<void> togglePlay(int row);
    QCoro::Task<void> toggleExpand(int row);
    void startPlayback(quint64 key);
    void pausePlayback(quint64 key);
    // The scrubber's reports.
    void playbackFinished(quint64 key);
    void playbackSeeked(quint64 key, double positionMs);
    // The three passes of the waveform of one track.
    QCoro::Task<void> fetchWave(int points, quint64 key);

signals:
    void rebuild();
    // The previewed file could not be played; its play head has stopped.
    void playbackFailed(const QString &displayName, const QString &message);

private:
    const Instrument *track(quint64 key) const;
    // The key of the track of a list row about to be previewed (none for a
    // row out of range); its waveform fetch starts when it has none yet.
    std::optional<quint64> previewTrack(int row);
    void setPlaying(quint64 key, bool playing);

    StateContainer &m_state;
    AudioPlayer &m_player;
    QString m_localServer;
    quint64 m_previewKey = 0; // the track last handed to the player
    std::optional<quint64> m_playing;
    QSet<quint64> m_opened;
    QHash<quint64, double> m_positions;
};

} // namespace velto
