#pragma once

#include "shared/widgets/queue_panel.h"

#include <QStringList>

namespace velto {

class ExportQueuePanelSteps;
class StateContainer;

// The export queue panel: "Print queue" runs the bounce page.
class BatchSessions : public QueuePanel {
    Q_OBJECT
public:
    BatchSessions(StateContainer &state, ExportQueuePanelSteps &steps, QWidget *parent = nullptr);

    QCoro::Task<void> runAll() override;
    void deleteAll() override;
    void deleteSession(int index) override;
    QCoro::Task<void> recallSession(int index) override;

    // The chips' texts of an entry: prints, folder, destination.
    QStringList chipTexts(int index) const;

protected:
    int queueSize() const override;
    QString sessionName(int index) const override;
    QWidget *rowDetails(int index, QWidget *parent) const override;

private:
    // Why the queue cannot change now (the print run walks it), or empty.
    QString whilePrinting() const;

    StateContainer &m_state;
    ExportQueuePanelSteps &m_steps;
};

} // namespace velto
