/*
 * Signals only real changes: repeating a stop, or clearing one that was never requested, emits
 * nothing.
 */
#include "state/process_stopped.h"

namespace velto {

ProcessStopped::ProcessStopped(QObject *parent) : QObject(parent) {}

void ProcessStopped::setStopped(bool stopped)
{
    if (stopped) {
        if (m_run.request_stop())
            emit changed();
    } else if (m_run.stop_requested()) {
        // A requested stop cannot be withdrawn, so a new source replaces the old one.
        m_run = StopSource();
        emit changed();
    }
}

} // namespace velto
