#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QLocalServer;

namespace velto {

class DeepLinkStream;
class WindowControl;

// One running program per user. The first launch listens on a local socket;
// a later launch hands it its link argument (possibly empty) and the request
// to show its window, then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // At most this much is read from one later launch.
    static constexpr int kMaxMessageBytes = 64 * 1024;

    explicit SingleInstance(QString serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "velto-", the user's id and a digest of the home folder.
    static QString defaultServerName();

    // True when this process is the running instance and now listens; false
    // when another instance answers on the name.
    bool listen();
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
    void acceptConnection();
    bool otherInstanceAnswers() const;

    QString m_name;
    QLocalServer *m_server = nullptr;
};

// The running instance's answer to a later launch: the link goes to the
// deep-link stream, the window is shown and raised.
void forwardLaterLaunches(SingleInstance &instance, WindowControl *control, DeepLinkStream &stream);

} // namespace velto
