#pragma once

// The left tile of a track row: the file as dropped, with its preview
// button, expand button, waveform scrubber and audio facts.

#include "features/import/screen/track_tile_style.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velto {

class Instrument;
class TrackListController;
class WaveformScrubber;
class BusySpinner;
struct FactsContext;

class ImportedTrackSquare : public QWidget {
    Q_OBJECT
public:
    ImportedTrackSquare(TrackListController &controller, quint64 key, QWidget *parent = nullptr);

    // Shows the track's current values; `windowWidth` sizes the waveform.
    void refresh(const Instrument &track, const FactsContext &context, int windowWidth);
    // Another track for the tile (see TrackRow::setKey).
    void setKey(quint64 key);
    WaveformScrubber *scrubber() const { return m_scrubber; }
    QToolButton *playButton() const { return m_play; }
    QString factsText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TrackListController &m_controller;
    quint64 m_key;
    QToolButton *m_play;
    QLabel *m_name;
    QToolButton *m_expand;
    BusySpinner *m_spinner;
    WaveformScrubber *m_scrubber = nullptr;
    QVBoxLayout *m_body;
    QLabel *m_channels;
    QLabel *m_rate;
    QLabel *m_depth;
    QWidget *m_facts;
    // The text colours given to the labels and buttons.
    track_tile::TextColors m_colors;
    bool m_selected = false;
    bool m_silent = false;
};

} // namespace velto
