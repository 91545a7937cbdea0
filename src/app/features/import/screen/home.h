#pragma once

// The first page of the Import module: loads the import preferences,
// detects the DAW, waits for the local server, takes audio files in by drop
// or the open-file dialog and shows them in the track list.

#include "core/utils/coalesced_call.h"
#include "features/import/home_services.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace velto {

class StateContainer;
class WaveForms;

class Home : public QWidget {
    Q_OBJECT
public:
    Home(StateContainer &state, HomeServices services, bool needImportDialog = false, QWidget *parent = nullptr);
    ~Home() override;

    bool isServerReady() const { return m_isServerReady; }
    WaveForms *waveForms() const { return m_waveForms; }
    QWidget *sessionChangedCard() const { return m_card; }
    QPushButton *importButton() const { return m_importButton; }
    QWidget *loadingIndicator() const { return m_loadingRow; }

    // The drop of these paths (files and folders).
    QCoro::Task<void> handleDrop(QStringList paths);
    // The "Import audio files" button.
    QCoro::Task<void> handleFilePicker();
    // Shows the settings page once on this installation.
    QCoro::Task<void> ensureFirstRunSettings();
    // The session-changed card's buttons.
    void dismissSessionChanged();
    QCoro::Task<void> refreshRouting();

    // The start-up steps (started by the constructor).
    QCoro::Task<void> initManagerModule();
    QCoro::Task<void> warmUpCheck();
    QCoro::Task<void> initAll();
    QCoro::Task<void> getPreferences();
    QCoro::Task<void> checkImport();

    // Lays the screen out now instead of on the next turn of the event loop.
    void rebuildNow();

signals:
    // The local server answered (the top bar's readiness).
    void serverReadyChanged(bool ready);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void scheduleRebuild();
    void layoutLayers();
    void buildLanguageWarning();
    QCoro::Task<void> checkLanguage();

    StateContainer &m_state;
    HomeServices m_services;
    bool m_needImportDialog;
    bool m_isServerReady = false;
    bool m_isDragOver = false;
    bool m_firstRunSettingsDone = false;
    CoalescedCall m_rebuild{this, [this] { rebuildNow(); }};
    bool m_languageCheckRunning = false;
    QWidget *m_placeholder;
    QWidget *m_center;
    QLabel *m_loading;
    QWidget *m_loadingRow;
    QPushButton *m_importButton;
    QLabel *m_orDrag;
    QLabel *m_languageWarning;
    QWidget *m_readyBar;
    QWidget *m_card;
    QPointer<WaveForms> m_waveForms;
};

} // namespace velto
