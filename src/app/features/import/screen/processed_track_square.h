#pragma once

// The right tile of a track row: the track as it will be imported, with
// its editable name, category colour and label, and its format in the DAW.

#include "features/import/screen/track_tile_style.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace velto {

class Instrument;
class InstrumentClass;
class NameField;
class TrackListController;
class BusySpinner;
struct FactsContext;

class ProcessedTrackSquare : public QWidget {
    Q_OBJECT
public:
    ProcessedTrackSquare(TrackListController &controller, quint64 key, QWidget *parent = nullptr);

    void refresh(const Instrument &track, const FactsContext &context, const QList<InstrumentClass> &categories,
                 int windowWidth, const QString &nameText);
    // Another track for the tile (see TrackRow::setKey).
    void setKey(quint64 key) { m_key = key; }
    NameField *nameField() const { return m_field; }
    QToolButton *moreButton() const { return m_more; }
    QString factsText() const;

signals:
    // The more button was pressed at this global position.
    void moreRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TrackListController &m_controller;
    quint64 m_key;
    QWidget *m_content;
    QLabel *m_warning;
    QLabel *m_name;
    NameField *m_field;
    QToolButton *m_more;
    BusySpinner *m_spinner;
    QWidget *m_wave;
    QWidget *m_facts;
    QLabel *m_channels;
    QLabel *m_format;
    QLabel *m_category;
    QList<double> m_samples;
    quint32 m_color = 0;
    // The text colours given to the labels and buttons.
    track_tile::TextColors m_colors;
    bool m_selected = false;
    bool m_silent = false;
    bool m_others = false;
};

} // namespace velto
