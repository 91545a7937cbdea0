#pragma once

// The settings page of the import module: the "Import track" tab (presets,
// the instrument categories, processing and styles) and the "Module" tab
// (naming and Logic Pro options). It edits the shared holders in place;
// only Confirm stores them.

#include "features/settings/settings_actions.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace velto {

class PreferenceStore;

class FileDialogs;
class Navigator;
class ReorderableColumn;
class SaveProblemLabel;
class SettingsPicker;
class SettingsToggle;
class StateContainer;
class VeltoSegmentedControl;
class VeltoTextButton;

// What the page needs besides the shared state.
struct SettingsPageContext {
    // The native open and save dialogs, for the preset files (none: the
    // preset actions do nothing).
    FileDialogs *fileDialogs = nullptr;
    // Sends the categories to the backend on Confirm.
    CategoryReport report;
    // Reads the DAW's routing destinations into the routing state.
    std::function<QCoro::Task<void>()> readOutputs{};
    // The stored settings that Confirm and the dialogs write.
    std::shared_ptr<PreferenceStore> preferences{};
};

class ImportSettingsTab;
class ModuleSettingsTab;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(StateContainer &state, SettingsPageContext context, QWidget *parent = nullptr);

    StateContainer &state() const;
    const SettingsPageContext &context() const { return m_context; }
    VeltoSegmentedControl *tabs() const { return m_tabs; }
    QToolButton *backButton() const { return m_back; }
    ImportSettingsTab *importTab() const { return m_importTab; }
    ModuleSettingsTab *moduleTab() const { return m_moduleTab; }
    int selectedTab() const { return m_selected; }
    void selectTab(int index);

    // The navigator the page's dialogs open on.
    QPointer<Navigator> navigator() const;
    // Rebuilds both tabs from the holders.
    void rebuild();
    // Asks whoever shows the page to close it (a result for Confirm on the
    // Import tab).
    void close(const QVariant &result = {});
    // The Confirm sequence, then the page closes; when the settings could
    // not be written the page stays open and says why (saveProblem).
    void confirm(const QVariant &result);
    QString saveProblem() const;
    // "Restore to default": asks, then restores.
    QCoro::Task<void> askRestore();

signals:
    void closeRequested(const QVariant &result);

private:
    QPointer<StateContainer> m_state;
    SettingsPageContext m_context;
    VeltoSegmentedControl *m_tabs = nullptr;
    QToolButton *m_back = nullptr;
    QStackedWidget *m_stack = nullptr;
    ImportSettingsTab *m_importTab = nullptr;
    ModuleSettingsTab *m_moduleTab = nullptr;
    int m_selected = 0;
    SaveProblemLabel *m_saveProblem = nullptr;
};

// The "Import track" tab.
class ImportSettingsTab : public QWidget {
    Q_OBJECT
public:
    ImportSettingsTab(SettingsPage &page, QWidget *parent = nullptr);

    void rebuild();
    QToolButton *presetBox() const { return m_presetBox; }
    VeltoTextButton *savePresetButton() const { return m_savePreset; }
    QList<QWidget *> categoryRows() const;
    VeltoTextButton *addCategoryButton() const { return m_addCategory; }
    SettingsToggle *stripSilenceToggle() const { return m_strip; }
    SettingsToggle *stereoMonoToggle() const { return m_stereo; }
    SettingsPicker *namingPicker() const { return m_naming; }
    SettingsPicker *colorPicker() const { return m_color; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    VeltoTextButton *confirmButton() const { return m_confirm; }
    ReorderableColumn *table() const { return m_table; }

    QCoro::Task<void> openPreset();
    QCoro::Task<void> savePreset(std::optional<QString> name);
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    SettingsPage &m_page;
    QScrollArea *m_scroll = nullptr;
    // Where the user left the list: a rebuild lays the rows out again (the
    // list is short for a moment) and must not move it.
    std::optional<int> m_keptScroll;
    QVBoxLayout *m_content = nullptr;
    QToolButton *m_presetBox = nullptr;
    VeltoTextButton *m_savePreset = nullptr;
    ReorderableColumn *m_table = nullptr;
    VeltoTextButton *m_addCategory = nullptr;
    SettingsToggle *m_strip = nullptr;
    SettingsToggle *m_stereo = nullptr;
    SettingsPicker *m_naming = nullptr;
    SettingsPicker *m_color = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    VeltoTextButton *m_confirm = nullptr;
};

// The "Module" tab.
class ModuleSettingsTab : public QWidget {
    Q_OBJECT
public:
    ModuleSettingsTab(SettingsPage &page, QWidget *parent = nullptr);

    void rebuild();
    SettingsPicker *renamePicker() const { return m_rename; }
    SettingsPicker *namingPicker() const { return m_naming; }
    SettingsPicker *importAudioPicker() const { return m_importAudio; }
    SettingsPicker *clipRenamingPicker() const { return m_clipRenaming; }
    VeltoTextButton *restoreButton() const { return m_restore; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    VeltoTextButton *confirmButton() const { return m_confirm; }

private:
    SettingsPage &m_page;
    SettingsPicker *m_rename = nullptr;
    SettingsPicker *m_naming = nullptr;
    SettingsPicker *m_importAudio = nullptr;
    SettingsPicker *m_clipRenaming = nullptr;
    VeltoTextButton *m_restore = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    VeltoTextButton *m_confirm = nullptr;
};

// Opens the settings page on the navigator of the module on show (the
// export one while Export is shown) and completes when the page is closed,
// with true; without that navigator it does nothing and gives false.
QCoro::Task<bool> showSettings(StateContainer &state, QPointer<Navigator> importNavigator,
                               QPointer<Navigator> exportNavigator, SettingsPageContext context);

} // namespace velto
