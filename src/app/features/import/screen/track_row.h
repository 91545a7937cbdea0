#pragma once

// One row of the import track list: dropped-file tile, arrow, track tile.
// Takes the row clicks (Shift, Cmd, plain, long press, right click). From
// the keyboard it is a list item named after its track: Space and Return
// select it as a click does, Up and Down ask for the row before or after.
// The list keeps a row widget for each row in view and, as tracks move in
// and out of view, points a row that left at the track that came instead
// (setKey) rather than building a new one.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace velto {

class Instrument;
class ImportedTrackSquare;
class ProcessedTrackSquare;
class TrackListController;

class TrackRow : public QWidget {
    Q_OBJECT
public:
    TrackRow(TrackListController &controller, quint64 key, QWidget *parent = nullptr);

    quint64 key() const { return m_key; }
    // Shows another track (0: none, for a row put aside): what the row does
    // from now on is done to that track. The tiles show it at their next
    // refresh.
    void setKey(quint64 key);
    ImportedTrackSquare *imported() const { return m_imported; }
    ProcessedTrackSquare *processed() const { return m_processed; }
    QLabel *arrow() const { return m_arrow; }

signals:
    // A right click, or the track tile's more button.
    void menuRequested(quint64 key, QPoint globalPosition, bool fromMoreButton);
    // Up (-1) or Down (+1) pressed on the row.
    void stepRequested(quint64 key, int step);
    // The row took the keyboard.
    void focused(quint64 key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    TrackListController &m_controller;
    quint64 m_key;
    ImportedTrackSquare *m_imported;
    QLabel *m_arrow;
    ProcessedTrackSquare *m_processed;
    QTimer m_longPress;
    bool m_longPressed = false;
    Qt::KeyboardModifiers m_pressModifiers;
};

} // namespace velto
