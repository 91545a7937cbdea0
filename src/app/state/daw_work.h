#pragma once

// The one owner of work that drives a DAW: a queue run, a print, a recall,
// opening or creating a session, a shortcut print, a link that strips
// silence. One such work runs at a time in the whole program. A work holds
// a claim for as long as it drives the DAW; the claim belongs to the work
// (a run object, a coroutine), never to the page that started it, so a page
// that closes leaves it running and stoppable.

#include "state/state_holder.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class DawWork : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;
    ~DawWork() override;

    // Held by one running work; the DAW is free again when it is released
    // or goes. An empty claim (a refused start) holds nothing.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&other) noexcept;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        ~Claim() { release(); }

        bool held() const;
        explicit operator bool() const { return held(); }
        void release();
        // What a stop asked of the owner (quit, a stop from elsewhere) does
        // to this work.
        void onStop(std::function<void()> stop);

    private:
        friend class DawWork;
        Claim(DawWork *owner, quint64 id) : m_owner(owner), m_id(id) {}
        QPointer<DawWork> m_owner;
        quint64 m_id = 0;
    };

    // The names the two queue runs hold the DAW under.
    static QString printRunName() { return QStringLiteral("Printing"); }
    static QString importRunName() { return QStringLiteral("Importing"); }
    // True while the run named `name` holds the DAW.
    bool runs(const QString &name) const { return busy() && m_name == name; }

    // A claim for the work named `name` ("Printing", "Importing", ...), or
    // an empty one while another work runs.
    Claim claim(const QString &name);
    bool busy() const { return m_id != 0; }
    // The running work's name; empty when the DAW is free.
    QString runningName() const { return m_name; }
    // What a start refused while `runningName()` runs tells the user.
    QString refusal() const;
    static QString refusalFor(const QString &runningName);

    // Asks the running work to stop, if it can be stopped.
    void stop();
    // Stops the running work and completes when it has let go of the DAW or
    // after `limitMs` (paced); true when nothing runs any more.
    QCoro::Task<bool> stopAndWait(int limitMs);

signals:
    // The running work has let go of the DAW.
    void released();

private:
    void releaseClaim(quint64 id);
    void setStopper(quint64 id, std::function<void()> stop);

    quint64 m_id = 0;
    quint64 m_lastId = 0;
    QString m_name;
    std::function<void()> m_stop;
};

} // namespace velto
