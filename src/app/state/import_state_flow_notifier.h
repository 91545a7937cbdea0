#pragma once

#include "state/state_holder.h"

#include <QString>

namespace velto {

// Progress of an import: the import screen's classification and
// stereo-to-mono flags, and the latest progress text and done flag of the
// import runs, which the import screen shows.
class ImportStateFlowNotifier : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    bool isClassifying() const { return m_isClassifying; }
    // True until the first stereo-to-mono step has run.
    bool isConvertingToMono() const { return m_isConvertingToMono; }
    // The latest progress text ("Importing your audio files into Logic
    // Pro...", "Done, it was Fast!", ...), "" at first.
    const QString &message() const { return m_message; }
    // True once the latest import run has finished.
    bool done() const { return m_done; }

    void setIsClassifying(bool value);
    void setIsConvertingToMono(bool value);
    // Both flags off, no message, not done.
    void resetValues();

    // Progress reports of the import runs: stored, and notified on every
    // call.
    void setMessage(const QString &message);
    void setDone(bool done);
    // Tells the listeners to read the holder again (an import step ended).
    void notifyListeners() { notify(); }

private:
    bool m_isClassifying = false;
    bool m_isConvertingToMono = true;
    QString m_message;
    bool m_done = false;
};

} // namespace velto
