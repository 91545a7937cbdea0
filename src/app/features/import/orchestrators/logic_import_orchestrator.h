#pragma once

// Imports a request's tracks into the project open in Logic Pro
// through the engine's Logic Pro import batch, framed by notifications and
// the stop check.

#include "core/daw/track_operations/logic_import_batch.h"
#include "features/import/orchestrators/import_outcome.h"
#include "features/import/orchestrators/import_request.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class EngineServices;
class Notifications;
class StateContainer;

class LogicImportSteps {
public:
    virtual ~LogicImportSteps() = default;
    virtual QCoro::Task<void> focusVelto() = 0;
    virtual QCoro::Task<LogicImportResult> importBatch(QStringList categoryNames, LogicImportSettings settings,
                                                       InstrumentList tracks, LogicImportProgress &progress,
                                                       StopToken stop) = 0;
};

// The program's steps over the engine services' local server and presenter.
class EngineLogicImportSteps : public LogicImportSteps {
public:
    explicit EngineLogicImportSteps(EngineServices &engine) : m_engine(engine) {}
    QCoro::Task<void> focusVelto() override;
    QCoro::Task<LogicImportResult> importBatch(QStringList categoryNames, LogicImportSettings settings,
                                               InstrumentList tracks, LogicImportProgress &progress,
                                               StopToken stop) override;

private:
    EngineServices &m_engine;
};

// The category names in the user's order, then "others" unless a category
// has that name.
QStringList logicImportCategoryNames(const QList<QString> &categoryNames);

// One import of the request's tracks with its settings. When Logic Pro cannot be
// automated nothing is imported and the import fails with the message the
// user was given, so the queue keeps the session for a later run. Failures
// of the batch reach the caller; a stop is given back. The progress is
// shown on `notifications`.
QCoro::Task<ImportOutcome> sessionDialogImportLogic(StateContainer &state, LogicImportSteps &steps,
                                                    ImportRequest request, Notifications &notifications);

} // namespace velto
