#pragma once

#include "state/state_holder.h"

#include <QList>
#include <QString>

namespace velto {

// A queue of DAW sessions, in queue order. An entry is known by its DAW,
// session path and session name together: a session is queued at most once,
// and two sessions never take each other's place (a path read from the
// wrong DAW, two sessions of one name).
template <typename Entry>
class SessionQueueNotifier : public StateHolder {
public:
    using StateHolder::StateHolder;

    const QList<Entry> &sessions() const { return m_sessions; }

    // A queued entry of the same session (same DAW, path and name) is
    // replaced in place; otherwise the entry goes to the end. Entries
    // without a path are never taken for one another.
    void addSession(Entry entry)
    {
        for (auto &queued : m_sessions) {
            if (entry.sessionPath.isEmpty())
                break;
            if (queued.sessionPath == entry.sessionPath && queued.sessionName == entry.sessionName &&
                queued.daw == entry.daw) {
                queued = std::move(entry);
                notify();
                return;
            }
        }
        m_sessions.append(std::move(entry));
        notify();
    }

    void clearSessions()
    {
        m_sessions.clear();
        notify();
    }

    // An index outside the queue changes nothing and notifies nobody.
    void removeAt(qsizetype index)
    {
        if (index < 0 || index >= m_sessions.size())
            return;
        m_sessions.removeAt(index);
        notify();
    }

    // The place of the entry with that key, or -1.
    qsizetype indexOfKey(const QString &key) const
    {
        for (qsizetype i = 0; i < m_sessions.size(); ++i) {
            if (m_sessions[i].key == key)
                return i;
        }
        return -1;
    }

    // Removes the entry with that key, if it is still queued.
    void removeKey(const QString &key)
    {
        const qsizetype index = indexOfKey(key);
        if (index >= 0)
            removeAt(index);
    }

    // Removes every entry of the session path.
    void removeSession(const QString &sessionPath)
    {
        m_sessions.removeIf([&](const Entry &e) { return e.sessionPath == sessionPath; });
        notify();
    }

private:
    QList<Entry> m_sessions;
};

} // namespace velto
