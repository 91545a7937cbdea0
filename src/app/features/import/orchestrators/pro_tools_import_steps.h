#pragma once

// The Pro Tools operations the import orchestrator drives, one method each,
// values in and results out. The program's implementation calls the DAW
// engine; tests record the calls.

#include "core/daw/pro_tools/pro_tools_routing.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/track_operations/pro_tools_import_batch.h"
#include "core/models/daw.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/route_output.h"
#include "core/utils/json.h"
#include "core/utils/stop_token.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class EngineServices;

class ProToolsImportSteps {
public:
    virtual ~ProToolsImportSteps() = default;

    // True when the import may go on: Pro Tools runs in English, or the
    // detected DAW is not Pro Tools. Otherwise the user has been told.
    virtual QCoro::Task<bool> ensureEnglish(RunningDaw detected) = 0;
    // "session_name", "session_path", "sample_rate", "bit_depth"; the empty
    // map when Pro Tools cannot be read.
    virtual QCoro::Task<Json> sessionInfo() = 0;
    // What `pgrep "Pro Tools"` prints.
    virtual QCoro::Task<QString> proToolsProcesses() = 0;
    virtual QCoro::Task<void> focusVelto() = 0;

    virtual QCoro::Task<bool> hasWindowOpen(QString title) = 0;
    virtual QCoro::Task<void> closeWindow(QString title) = 0;
    virtual QCoro::Task<void> setEditView() = 0;
    virtual QCoro::Task<void> setMixView() = 0;
    virtual QCoro::Task<void> closeScrollToView() = 0;
    virtual QCoro::Task<void> openColorPalette() = 0;

    // The saved view: memory location 999 "trackconfig".
    virtual QCoro::Task<void> createMemoryLocation() = 0;
    virtual QCoro::Task<void> selectMemoryLocation() = 0;
    virtual QCoro::Task<void> clearMemoryLocation() = 0;

    // The import batch over every category (and "others").
    virtual QCoro::Task<ImportBatchResult> importBatch(InstrumentClassList categories, ImportBatchSettings settings,
                                                       InstrumentList tracks, StopToken stop) = 0;
    virtual QCoro::Task<QList<RouteOutcome>> routeTracks(QList<RoutingTrack> tracks, RouteOutputList outputs,
                                                         StopToken stop) = 0;
    virtual QCoro::Task<void> setTrackHeight(int steps) = 0;
    virtual QCoro::Task<void> tracksToWindow() = 0;
    // What was skipped and why; empty when every track was stripped.
    virtual QCoro::Task<QString> stripSilence(QStringList trackNames, StripSilenceSettings settings) = 0;
    virtual QCoro::Task<void> closeStripSilence() = 0;
    virtual QCoro::Task<void> closeRoutingFolders() = 0;
};

// The program's steps over the engine services' PTSL repository, local
// server and presenter.
class EngineProToolsImportSteps : public ProToolsImportSteps {
public:
    explicit EngineProToolsImportSteps(EngineServices &engine) : m_engine(engine) {}

    QCoro::Task<bool> ensureEnglish(RunningDaw detected) override;
    QCoro::Task<Json> sessionInfo() override;
    QCoro::Task<QString> proToolsProcesses() override;
    QCoro::Task<void> focusVelto() override;
    QCoro::Task<bool> hasWindowOpen(QString title) override;
    QCoro::Task<void> closeWindow(QString title) override;
    QCoro::Task<void> setEditView() override;
    QCoro::Task<void> setMixView() override;
    QCoro::Task<void> closeScrollToView() override;
    QCoro::Task<void> openColorPalette() override;
    QCoro::Task<void> createMemoryLocation() override;
    QCoro::Task<void> selectMemoryLocation() override;
    QCoro::Task<void> clearMemoryLocation() override;
    QCoro::Task<ImportBatchResult> importBatch(InstrumentClassList categories, ImportBatchSettings settings,
                                               InstrumentList tracks, StopToken stop) override;
    QCoro::Task<QList<RouteOutcome>> routeTracks(QList<RoutingTrack> tracks, RouteOutputList outputs,
                                                 StopToken stop) override;
    QCoro::Task<void> setTrackHeight(int steps) override;
    QCoro::Task<void> tracksToWindow() override;
    QCoro::Task<QString> stripSilence(QStringList trackNames, StripSilenceSettings settings) override;
    QCoro::Task<void> closeStripSilence() override;
    QCoro::Task<void> closeRoutingFolders() override;

private:
    EngineServices &m_engine;
};

} // namespace velto
