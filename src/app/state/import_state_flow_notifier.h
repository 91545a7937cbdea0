#pragma once

#include "state/state_holder.h"

#include <QString>

namespace velto {

// Progress flags of the import screen's classification and stereo-to-mono
// steps.
class ImportStateFlowNotifier : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    bool isClassifying() const { return m_isClassifying; }
    // True until the first stereo-to-mono step has run.
    bool isConvertingToMono() const { return m_isConvertingToMono; }

    void setIsClassifying(bool value);
    void setIsConvertingToMono(bool value);
    // Both flags off.
    void resetValues();

    // Progress reports of the import runs ("Importing your audio files into
    // Pro Tools", "Done, it was Fast!", ...): they only notify; neither the
    // text nor the flag is kept.
    void setMessage(const QString &message);
    void setDone(bool done);

private:
    bool m_isClassifying = false;
    bool m_isConvertingToMono = true;
};

} // namespace velto
