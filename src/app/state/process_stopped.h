#pragma once

#include "core/utils/stop_token.h"

#include <QObject>

namespace velto {

// The import's stop switch: "Stop import" sets it, an import run clears it
// when it starts. The orchestrators read it between their steps; the DAW
// engine gets the run's token and reads that. Nothing under way is
// interrupted.
class ProcessStopped : public QObject {
    Q_OBJECT
public:
    explicit ProcessStopped(QObject *parent = nullptr);

    bool stopped() const { return m_run.stop_requested(); }
    // True requests the stop of the current run; false starts a fresh one,
    // whose token has not stopped.
    void setStopped(bool stopped);
    // The token of the current run.
    StopToken token() const { return m_run.get_token(); }

signals:
    void changed();

private:
    StopSource m_run;
};

} // namespace velto
