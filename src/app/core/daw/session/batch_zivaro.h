#pragma once

#include "core/daw/logic/logic_process.h"
#include "core/models/velto_session.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class PTSLApi;
class ProcessRunner;
class SessionInfoRepository;

// Opening a queued session in its DAW before its work runs.
namespace BatchZivaro {

// The session a DAW shows: its name and the path of its file.
struct OpenedSession {
    QString name;
    QString path;
};

// Closes the open session, opens the one at `sessionPath` and waits until
// the DAW shows it, dismissing the windows that block scripting on the way.
// A recent Pro Tools (25.x, 26.x) only gets the open command. Gives the
// session the DAW shows once its passes are over, read back from the DAW
// (which may still be another one: the caller compares). Fails when the
// DAW shows no session then, when Logic Pro could not be asked to open the
// project, or when the close of the Pro Tools session failed (nothing is
// opened then; a close refused because no session is open is no failure).
// Pro Tools' open session is read back through `sessionInfo`; its version
// is read from its bundle in `applicationsFolder`; Logic Pro's project name
// through `logic`.
QCoro::Task<OpenedSession> openSession(PTSLApi &ptsl, const SessionInfoRepository &sessionInfo, QString sessionPath,
                                       Daw daw, QString applicationsFolder, ProcessRunner &runner, LogicProcess logic);

} // namespace BatchZivaro

} // namespace velto
