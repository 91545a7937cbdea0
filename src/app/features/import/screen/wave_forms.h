#pragma once

// The import track list: one row per track, with row widgets only for the
// rows in view (a widget whose row left the view shows the next row that
// comes into it), the column headers, the row menu, the list's hot keys and the
// status line of the processing. It owns the screen's one audio player and
// starts the classification of new files.

#include "core/utils/coalesced_call.h"
#include "features/import/home_services.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QMenu;

namespace velto {

class AudioPlayer;
class HotKeyManager;
class ImportBottomBar;
class ImportHandOver;
class SnackBar;
class StateContainer;
class TrackListController;
class TrackRow;

class WaveForms : public QAbstractScrollArea {
    Q_OBJECT
public:
    WaveForms(StateContainer &state, HomeServices services, QWidget *parent = nullptr);
    ~WaveForms() override;

    TrackListController &controller() { return *m_controller; }
    AudioPlayer &player() { return *m_player; }

    // The row widget of the track, when its row is in view or holds the
    // keyboard.
    TrackRow *rowWidget(quint64 key) const { return m_rows.value(key); }
    int builtRowCount() const { return int(m_rows.size()); }
    QString statusText() const;
    ImportBottomBar *bottomBar() const { return m_bar; }
    // The "Import more" box under the last row; null without rows.
    QWidget *importMoreBox() const;
    // Where the bottom bar's buttons lead.
    void setHandOver(ImportHandOver *handOver);
    // The "Import more" box's action: the open-file dialog, then the chosen
    // files are listed.
    QCoro::Task<void> handleFilePicker();
    // The row menu of the track at a global position; null when the track is gone.
    QMenu *openRowMenu(quint64 key, QPoint globalPosition, bool fromMoreButton);
    // Lays the rows out now instead of on the next turn of the event loop.
    void refreshNow();
    // After files were chosen: the first row of a track not in `known` takes
    // the keyboard once it shows, unless the keyboard has gone elsewhere
    // than `opener` (the control that opened the chooser) meanwhile.
    void focusNewRows(QSet<quint64> known, QWidget *opener);
    // Gives up a focus that focusNewRows left waiting.
    void forgetNewRowsFocus() { m_focusNew.reset(); }
    // The keys of the tracks listed now.
    QSet<quint64> trackKeys() const;
    // Scrolls the track's row into view and gives it the keyboard.
    void focusRow(quint64 key);

    static constexpr int kHeaderHeight = 28;
    static constexpr int kCollapsedHeight = 100;
    static constexpr int kExpandedHeight = 170;
    static constexpr int kRowGap = 10;
    static constexpr int kBottomSpace = 90;
    static constexpr int kImportMoreHeight = 100;
    static constexpr int kStatusBarMargin = 8;
    static constexpr int kWheelStep = 30;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void layoutRows();
    // A row is taller while its waveform is open.
    int rowHeight(const Instrument &track) const;
    void updateStatus();
    QCoro::Task<void> openBatchRename();
    // The message of a file the local server refused.
    void showRejectedFile(const QString &displayName, const QString &problem);

    StateContainer &m_state;
    HomeServices m_services;
    std::unique_ptr<AudioPlayer> m_player;
    TrackListController *m_controller;
    HotKeyManager *m_hotKeys;
    QWidget *m_headers;
    ImportBottomBar *m_bar;
    std::unique_ptr<ImportHandOver> m_handOver;
    QWidget *m_importMore;
    QHash<quint64, TrackRow *> m_rows;
    // Row widgets of no track, hidden: the next rows to come into view.
    QList<TrackRow *> m_spareRows;
    TrackRow *makeRow(quint64 key);
    QList<int> m_offsets; // top of each row in content coordinates
    int m_contentHeight = 0;
    CoalescedCall m_refresh{this, [this] { refreshNow(); }};
    void takePendingFocus();
    void scrollToRow(int index);

    struct PendingFocus {
        QSet<quint64> known;
        QPointer<QWidget> opener;
    };
    std::optional<PendingFocus> m_focusNew;
    QPointer<QMenu> m_menu;
    QPointer<SnackBar> m_rejectionBar;
};

} // namespace velto
