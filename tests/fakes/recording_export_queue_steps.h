#pragma once

// The export queue panel's steps in tests: every call is recorded in order
// as one line ("openSession /p/P.ptx Pro Tools", "printQueue"), and a step
// can be made to fail.

#include "fakes/recording_import_steps.h"
#include "features/export/queue/export_queue_panel_steps.h"

#include <functional>
#include <optional>

namespace velto::test {

class RecordingExportQueuePanelSteps : public ExportQueuePanelSteps {
public:
    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override
    {
        log.record(QStringLiteral("openSession ") + entry.path + u' ' + dawName(entry.daw));
        co_return recordedOpen(entry, shownAfterOpen);
    }
    void openExportSession(ExportDataModel data, RouteOutputList routes) override
    {
        log.record(QStringLiteral("openExportSession"));
        exportData = std::move(data);
        exportRoutes = std::move(routes);
    }
    QCoro::Task<void> printQueue(QPointer<QWidget>) override
    {
        if (onPrintQueue)
            onPrintQueue();
        co_return log.record(QStringLiteral("printQueue"));
    }

    StepLog log;
    ShownAfterOpen shownAfterOpen{};
    std::function<void()> onPrintQueue{};
    std::optional<ExportDataModel> exportData;
    RouteOutputList exportRoutes;
};

} // namespace velto::test
