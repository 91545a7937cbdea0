#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace velto {

// The incoming deep-link stream: links opened while the program runs, and
// the link it was started with. Links that arrive before anyone listens are
// kept and handed to the first listener.
class DeepLinkStream : public QObject {
    Q_OBJECT
public:
    explicit DeepLinkStream(QObject *parent = nullptr) : QObject(parent) {}

    void deliver(const QString &link);

    // Subscribes; held links follow on the next turn of the event loop.
    // Disconnect the returned connection to cancel.
    QMetaObject::Connection listen(QObject *context, std::function<void(const QString &)> listener);

    QStringList pending() const { return m_pending; }

signals:
    void linkReceived(const QString &link);

private:
    QStringList m_pending;
    bool m_listened = false;
};

// The first argument that reads as a link ("scheme:...", not a file path),
// or the empty text.
QString linkArgument(const QStringList &arguments);

} // namespace velto
