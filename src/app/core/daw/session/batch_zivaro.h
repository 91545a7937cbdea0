#pragma once

#include "core/models/velto_session.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class PTSLApi;

// Opening a queued session in its DAW before its work runs.
namespace BatchZivaro {

// Closes the open session, opens the one at `sessionPath` and waits until
// the DAW shows it, dismissing the windows that block scripting on the way.
// A recent Pro Tools (25.x, 26.x) only gets the open command. Completes when
// the DAW is ready or its passes are used up (the caller is not told which).
// A failed close of the Pro Tools session is raised; nothing is opened then.
QCoro::Task<void> openSession(PTSLApi &ptsl, QString sessionPath, Daw daw = Daw::protools);

} // namespace BatchZivaro

} // namespace velto
