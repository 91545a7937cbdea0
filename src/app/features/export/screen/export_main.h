#pragma once

// The export module's screen: the top bar, the export queue header, the
// prints area with its footer, and the start-up that loads the preferences
// and categories, reads the DAW's tracks, outputs and favourite prints (or
// restores a recalled queued session), then registers the shortcut keys.

#include "core/models/export_data_model.h"
#include "core/models/route_output.h"
#include "features/export/screen/bus_reading_overlay.h"
#include "features/export/screen/export_screen_services.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;

namespace velto {

class CommandFooter;
class ExportMainView;
class HotKeyManager;
class ModuleNavigation;
class ShortcutHotKeys;
class StateContainer;
class VeltoAppBar;

class ExportMain : public QWidget {
    Q_OBJECT
public:
    ExportMain(StateContainer &state, ModuleNavigation &navigation, ExportScreenServices services,
               HotKeyManager &hotKeys, ExportSessionArgs args = {}, QWidget *parent = nullptr);
    ~ExportMain() override;

    bool isReady() const { return m_ready; }
    ExportMainView *view() const { return m_view; }
    CommandFooter *footer() const { return m_footer; }
    BusReadingOverlay *busReadingOverlay() const { return m_overlay; }
    QWidget *dawLoadingCard() const { return m_dawLoading; }
    // Why the DAW could not be read (shown above the body with "Try
    // again"); empty while nothing failed.
    QString readFailure() const;
    QAbstractButton *readAgainButton() const { return m_readAgain; }
    const ShortcutHotKeys &shortcutKeys() const { return *m_hotKeys; }

    // The start-up steps.
    QCoro::Task<void> setExportDataModel();
    QCoro::Task<void> readStoredSettings();
    QCoro::Task<void> initAll();
    QCoro::Task<void> initRemainingSetup();
    QCoro::Task<void> getPreferences();
    QCoro::Task<void> initManagerModule();
    // Reads the session's tracks; throws with the reason when they cannot
    // be read.
    QCoro::Task<void> initData();
    // "Try again" after a failed reading of the DAW.
    QCoro::Task<void> readAgain();

signals:
    void readyChanged(bool ready);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> runWithDawLoadingOverlay(std::function<QCoro::Task<void>()> action);
    // `again`: after a failed reading, the DAW is read whatever was read
    // before.
    QCoro::Task<void> readDaw(bool again = false);
    void applyRecalledRoutes();
    QCoro::Task<void> finishStartUp();
    void followOverlay();
    void layoutLayers();
    void showReadFailure(const QString &reason);

    StateContainer &m_state;
    ExportScreenServices m_services;
    ExportSessionArgs m_args;
    bool m_ready = false;
    VeltoAppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_readFailureBar = nullptr;
    QLabel *m_readFailureText = nullptr;
    QAbstractButton *m_readAgain = nullptr;
    ExportMainView *m_view = nullptr;
    CommandFooter *m_footer = nullptr;
    QPointer<BusReadingOverlay> m_overlay;
    QPointer<QWidget> m_dawLoading;
    std::unique_ptr<ShortcutHotKeys> m_hotKeys;
};

} // namespace velto
