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
    const ShortcutHotKeys &shortcutKeys() const { return *m_hotKeys; }

    // The start-up steps.
    QCoro::Task<void> setExportDataModel();
    QCoro::Task<void> readStoredSettings();
    QCoro::Task<void> initAll();
    QCoro::Task<void> initRemainingSetup();
    QCoro::Task<void> getPreferences();
    QCoro::Task<void> initManagerModule();
    QCoro::Task<void> initData();

signals:
    void readyChanged(bool ready);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> runWithDawLoadingOverlay(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> readDaw();
    void applyRecalledRoutes();
    QCoro::Task<void> finishStartUp();
    void followOverlay();
    void layoutLayers();

    StateContainer &m_state;
    ExportScreenServices m_services;
    ExportSessionArgs m_args;
    bool m_ready = false;
    VeltoAppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    ExportMainView *m_view = nullptr;
    CommandFooter *m_footer = nullptr;
    QPointer<BusReadingOverlay> m_overlay;
    QPointer<QWidget> m_dawLoading;
    std::unique_ptr<ShortcutHotKeys> m_hotKeys;
};

} // namespace velto
