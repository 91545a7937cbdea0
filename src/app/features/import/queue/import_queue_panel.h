#pragma once

#include "shared/widgets/queue_panel.h"

namespace velto {

class PreferenceStore;
class QueuePanelSteps;
class StateContainer;

// The import queue panel: "Import all" runs the queue page. A recalled
// entry's switches are remembered in `preferences`, which outlives the panel.
class BatchSessionsImport : public QueuePanel {
    Q_OBJECT
public:
    BatchSessionsImport(StateContainer &state, QueuePanelSteps &steps, PreferenceStore &preferences,
                        QWidget *parent = nullptr);

    QCoro::Task<void> runAll() override;
    void deleteAll() override;
    void deleteSession(int index) override;
    QCoro::Task<void> recallSession(int index) override;

protected:
    int queueSize() const override;
    QString sessionName(int index) const override;
    QWidget *rowDetails(int index, QWidget *parent) const override;

private:
    // Why the queue cannot change now (the import run walks it), or empty.
    QString whileImporting() const;

    StateContainer &m_state;
    QueuePanelSteps &m_steps;
    PreferenceStore &m_preferences;
};

} // namespace velto
