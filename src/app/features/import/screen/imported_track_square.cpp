/*
 * Shows one dropped track as a tile whose widgets are built once and filled again by each
 * refresh(). The tile keeps the track's key, not the track: clicks ask the controller for the
 * current row, and the playing and opened states come from its preview. The waveform scrubber
 * exists only while it is needed, so m_scrubber may be null between refreshes. refresh() also
 * stores the two flags that paintEvent() draws from.
 */
#include "features/import/screen/imported_track_square.h"

#include "core/utils/task_spawner.h"
#include "features/import/screen/busy_spinner.h"
#include "features/import/processing/track_facts.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/track_tile_style.h"
#include "features/import/screen/waveform_scrubber.h"
#include "core/config/app_globals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace velto {

namespace {
using namespace track_tile;
} // namespace

ImportedTrackSquare::ImportedTrackSquare(TrackListController &controller, quint64 key, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_key(key)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    m_play = new QToolButton(this);
    m_play->setObjectName(QStringLiteral("play"));
    m_name = new QLabel(this);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("expand"));
    header->addWidget(m_play);
    header->addWidget(m_name, 1);
    header->addWidget(m_expand);
    column->addLayout(header);

    // Holds the spinner and, after it, the scrubber that refresh() adds while the waveform is
    // open.
    m_body = new QVBoxLayout;
    m_spinner = new BusySpinner(16, this);
    m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addLayout(m_body, 1);

    m_facts = new QWidget(this);
    auto *facts = new QHBoxLayout(m_facts);
    facts->setContentsMargins(0, 0, 0, 0);
    m_channels = new QLabel(m_facts);
    m_rate = new QLabel(m_facts);
    m_depth = new QLabel(m_facts);
    facts->addWidget(m_channels);
    facts->addWidget(m_rate);
    facts->addWidget(m_depth);
    facts->addStretch();
    column->addWidget(m_facts);

    connect(m_play, &QToolButton::clicked, this, [this] {
        // Looked up at the click, because a track's row can change while its key stays the same.
        const int row = m_controller.rowOf(m_key);
        spawnGuarded(m_controller.preview().togglePlay(row), QStringLiteral("play"));
    });
    connect(m_expand, &QToolButton::clicked, this, [this] {
        const int row = m_controller.rowOf(m_key);
        spawnGuarded(m_controller.preview().toggleExpand(row), QStringLiteral("expand"));
    });
}

// Switches the key and drops the scrubber; the name, button texts and facts still show the former
// track until refresh() is called.
void ImportedTrackSquare::setKey(quint64 key)
{
    m_key = key;
    // The scrubber reports to the track it was made for: the next refresh
    // makes one for this track when its waveform is open.
    delete m_scrubber;
    // refresh() tests this pointer to decide between making a scrubber and updating one, so it
    // must not keep the deleted address.
    m_scrubber = nullptr;
}

QString ImportedTrackSquare::factsText() const
{
    // isHidden() reflects the setVisible() call in refresh(), so the text can be read even when
    // the tile's window is not on screen. The labels keep old texts while hidden, hence the empty
    // result.
    if (m_facts->isHidden())
        return {};
    return QStringList{m_channels->text(), m_rate->text(), m_depth->text()}.join(u' ').trimmed();
}

void ImportedTrackSquare::refresh(const Instrument &track, const FactsContext &context, int windowWidth)
{
    // Painted again only when what the tile itself paints changed.
    const bool selected = m_controller.selection().isSelected(m_key);
    // Has to run before the two assignments below; after them old and new would be equal and the
    // tile would not repaint.
    if (m_selected != selected || m_silent != isSilentTrack(track))
        update();
    m_selected = selected;
    m_silent = isSilentTrack(track);
    const QColor text = m_selected ? selectedText() : kNormalText;
    const TrackPreview &preview = m_controller.preview();
    const bool playing = preview.isPlaying(m_key);
    const bool opened = preview.isOpened(m_key);
    m_play->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    m_expand->setText(opened ? QStringLiteral("▴") : QStringLiteral("▾"));
    setAccessibleNameIfChanged(m_play, (playing ? QStringLiteral("Stop ") : QStringLiteral("Play ")) + track.oldName);
    setAccessibleNameIfChanged(m_expand, (opened ? QStringLiteral("Hide the waveform of ")
                                                : QStringLiteral("Show the waveform of ")) +
                                track.oldName);
    m_colors.set(m_play, text);
    m_colors.set(m_expand, text);
    m_name->setText(track.oldName);
    m_colors.set(m_name, text);

    // A pending track shows the spinner and no scrubber, even if its waveform was opened.
    const bool pending = track.type == QStringLiteral("pending");
    m_spinner->setVisible(pending);
    const bool showScrubber = !pending && opened;
    if (showScrubber) {
        // The key is tested first because reading a missing key of a const JSON object is
        // undefined, and the type next because get<double>() throws on a value such as a string.
        // In both cases the duration becomes 0.
        const double duration = track.info.contains("duration") && track.info["duration"].is_number()
                                    ? track.info["duration"].get<double>()
                                    : 0;
        const double start = preview.playbackPosition(m_key).value_or(0);
        const quint64 key = m_key;
        // The callbacks hold a guarded pointer and a copy of the key instead of `this`, so a late
        // call is harmless to a deleted controller and still names the track the scrubber was made
        // for.
        QPointer<TrackListController> controller(&m_controller);
        auto onFinished = [controller, key] {
            if (controller)
                controller->preview().playbackFinished(key);
        };
        auto onSeek = [controller, key](double ms) {
            if (controller)
                controller->preview().playbackSeeked(key, ms);
        };
        if (!m_scrubber) {
            WaveformScrubber::Options options{track.samples, duration, playing, start,
                                              std::max(40, windowWidth / 2 - 92), 40, onFinished, onSeek};
            m_scrubber = new WaveformScrubber(m_controller.player(), options, this);
            m_body->addWidget(m_scrubber);
        } else {
            // An existing scrubber is updated in place and keeps its first callbacks; that is
            // right because setKey() deletes it whenever the key changes.
            m_scrubber->setSamples(track.samples);
            m_scrubber->setDuration(duration);
            m_scrubber->setPlaying(playing);
            m_scrubber->setStartPosition(start);
        }
        // Half the window less 92, but at least 40: a window of 1000 gives 408, one of 200 would
        // give 8 and gets 40. Set on each refresh so the waveform follows the window's width.
        m_scrubber->setFixedWidth(std::max(40, windowWidth / 2 - 92));
    } else if (m_scrubber) {
        // Deleting the widget also takes it out of m_body, so no layout call is needed.
        delete m_scrubber;
        m_scrubber = nullptr;
    }

    // A processed track without any info hides the whole facts row rather than showing empty
    // labels.
    const bool facts = track.processed && !track.info.empty();
    m_facts->setVisible(facts);
    if (facts) {
        m_channels->setText(channelsText(track, false));
        m_colors.set(m_channels, text);
        const FactText rate = droppedSampleRate(track, context);
        m_rate->setText(rate.text);
        // The sample rate is the one fact that can turn to the warning colour; the other two
        // follow the tile's text colour.
        m_colors.set(m_rate, rate.tone == FactText::Tone::warning ? kWarning : text);
        m_depth->setText(droppedBitDepth(track).text);
        m_colors.set(m_depth, text);
    }
}

// Draws from the flags stored by the last refresh() and does not ask the controller, so a change
// of selection appears only after a refresh.
void ImportedTrackSquare::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill(0x16, 0x16, 0x17);
    if (m_selected) {
        fill = kPrimary;
        fill.setAlphaF(0.18);
    }
    paintTileBody(p, this, m_selected ? QPen(kPrimary, 1.5) : QPen(QColor(255, 255, 255, 24), 1), fill,
                  m_silent ? 0.45 : 1.0);
}

} // namespace velto
