#pragma once

#include "core/models/export_local_data.h"
#include "core/models/route_output.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class DestinationPicker;
class EnginePresenter;
class FileDialogs;
class Navigator;
class PreferenceStore;
class SaveProblemLabel;
class StateContainer;
class VeltoTextButton;

// The export categories page: named groups of tracks, each tied to a
// routing source of the mixing template. It works on a copy of the
// categories: only "Confirm" replaces the shared categories and stores them
// ("export_categories"); "Cancel" and the back button drop the copy. It
// also saves the (confirmed) categories with the favourite prints to an
// export preset file and opens such files.
class ExportCategoriesPage : public QWidget {
    Q_OBJECT
public:
    // `readExportOutputs` reads the DAW's export sources when a routing
    // picker opens while none are known.
    // The presets are saved and opened in `fileDialogs` (none: the preset
    // actions do nothing). Confirm stores the categories in `preferences`.
    ExportCategoriesPage(StateContainer &state, EnginePresenter &presenter,
                         std::function<QCoro::Task<RouteOutputList>()> readExportOutputs,
                         std::shared_ptr<FileDialogs> fileDialogs, std::shared_ptr<PreferenceStore> preferences,
                         QWidget *parent = nullptr);

    const ExportLocalData &workingCopy() const { return m_working; }

    void addCategory();
    void renameCategory(qsizetype index, const QString &name);
    void setRoute(qsizetype index, const RouteOutput &route);
    void deleteCategory(qsizetype index);
    void moveCategory(qsizetype from, qsizetype to);
    QCoro::Task<void> confirm();
    void cancel();
    QCoro::Task<void> savePreset();
    QCoro::Task<void> openPreset();

    QList<QLineEdit *> nameFields() const { return m_nameFields; }
    QList<DestinationPicker *> routeButtons() const { return m_routeButtons; }
    QLabel *presetLabel() const { return m_presetLabel; }
    // Why the last Confirm did not store the categories; empty when it did.
    QString saveProblem() const;

signals:
    // Asks the opener to close the page (true after Confirm).
    void closeRequested(bool confirmed);

private:
    void rebuild();
    QWidget *presetCard();
    QWidget *categoryTable();

    StateContainer &m_state;
    EnginePresenter &m_presenter;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::function<QCoro::Task<RouteOutputList>()> m_readExportOutputs{};
    std::shared_ptr<PreferenceStore> m_preferences;
    ExportLocalData m_working;
    QVBoxLayout *m_body = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_presetLabel = nullptr;
    SaveProblemLabel *m_saveProblem = nullptr;
    QList<QLineEdit *> m_nameFields;
    QList<DestinationPicker *> m_routeButtons;
};

// Opens the page on the export module's navigator and completes when it is
// closed; without that navigator nothing is shown.
QCoro::Task<void> showExportSettings(StateContainer &state, EnginePresenter &presenter,
                                     std::function<QCoro::Task<RouteOutputList>()> readExportOutputs,
                                     QPointer<Navigator> exportNavigator, std::shared_ptr<FileDialogs> fileDialogs,
                                     std::shared_ptr<PreferenceStore> preferences);

} // namespace velto
