#pragma once

#include "core/daw/logic/logic_process.h"
#include "core/models/velto_session.h"
#include "core/utils/errors.h"

#include <QString>
#include <optional>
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
// (which may still be another one: openQueuedSession compares). Fails when
// the DAW shows no session then, when Logic Pro could not be asked to open
// the project, when Pro Tools refused the open, or when the close of the Pro
// Tools session failed (nothing is opened then; a close refused because no
// session is open is no failure).
// Pro Tools' open session is read back through `sessionInfo`; its version
// is read from its bundle in `applicationsFolder`; Logic Pro's project name
// through `logic`.
QCoro::Task<OpenedSession> openSession(PTSLApi &ptsl, const SessionInfoRepository &sessionInfo, QString sessionPath,
                                       Daw daw, QString applicationsFolder, ProcessRunner &runner, LogicProcess logic);

// The session a queue entry names: its name, the path of its file (may be
// empty) and its DAW.
struct QueuedSession {
    QString name;
    QString path;
    Daw daw = Daw::protools;
};

// A queued session that is not the one the DAW shows after its open. Holds
// what the DAW shows instead, as read back after the attempt; none when it
// shows no session (or could not be asked).
class SessionNotOpenedError : public VeltoError {
public:
    SessionNotOpenedError(const QString &message, std::optional<OpenedSession> shown)
        : VeltoError(message), m_shown(std::move(shown))
    {
    }
    const std::optional<OpenedSession> &shown() const { return m_shown; }

private:
    std::optional<OpenedSession> m_shown;
};

// True when `shown` is the entry's session: the same name and, unless the
// entry has no path, the same path.
bool isQueuedSession(const QueuedSession &entry, const OpenedSession &shown);

// The failure text for an entry whose session the DAW does not show:
// "The session could not be opened: <DAW> shows "<name>" (<path>)", or
// "... shows no session"; `reason` (what the open itself answered) follows
// after "; " when given.
QString notOpenedText(Daw daw, const std::optional<OpenedSession> &shown, const QString &reason = {});

// Opens the entry's session as openSession does and checks what the DAW
// shows afterwards. Gives that session when it is the entry's; otherwise
// (also when the open itself failed, e.g. Pro Tools refused OpenSession, or
// the close before it failed) reads back what the DAW shows and throws
// SessionNotOpenedError with it.
QCoro::Task<OpenedSession> openQueuedSession(PTSLApi &ptsl, const SessionInfoRepository &sessionInfo,
                                             QueuedSession entry, QString applicationsFolder, ProcessRunner &runner,
                                             LogicProcess logic);

} // namespace BatchZivaro

} // namespace velto
