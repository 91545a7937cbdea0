#pragma once

#include "platform/instance_socket.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QSocketNotifier;

namespace velto {

class DeepLinkStream;
class WindowControl;

// One running program per user. The first launch listens on a local socket
// (a Unix domain socket of its own, in the temporary folder, see
// platform/instance_socket.h); a later launch hands it its link argument
// (possibly empty) and the request to show its window, then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // At most this much is read from one later launch.
    static constexpr int kMaxMessageBytes = 64 * 1024;
    // A later launch that sends no whole line within this limit (scaled by
    // pacedLimitMs) is dropped.
    static constexpr int kVisitLimitMs = 5000;

    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "velto-", the user's id and a digest of the home folder.
    static QString defaultServerName();

    // The socket's file for a name: the name in the temporary folder.
    static QString socketPath(const QString &serverName);

    // True when this process is the running instance and now listens; false
    // when another instance answers on the name. A socket file left by a
    // program that did not end cleanly (nobody answers on it) is replaced.
    bool listen();
    // The same with the socket the program claimed before its window showed
    // (claimInstanceSocket): serves it and removes its file at the end. A
    // claim without a socket is logged and, unless another instance holds
    // the name, the program runs on alone.
    bool adopt(const InstanceClaim &claim);
    bool isListening() const;

    // From a later launch: hands the link to the running instance. True when
    // it acknowledged.
    QCoro::Task<bool> sendToRunning(QString link, int timeoutMs = 3000);

    const QString &serverName() const { return m_name; }

signals:
    // In the running instance: a later launch asked to show the window,
    // with its link (empty when it had none).
    void activationRequested(const QString &link);

private:
    void acceptConnections();
    void close();

    QString m_name;
    // The socket served, once listening.
    InstanceClaim m_claim;
    QSocketNotifier *m_accept = nullptr;
};

// The running instance's answer to a later launch: the link goes to the
// deep-link stream, the window is shown and raised.
void forwardLaterLaunches(SingleInstance &instance, WindowControl *control, DeepLinkStream &stream);

} // namespace velto
