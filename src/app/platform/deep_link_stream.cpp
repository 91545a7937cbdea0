/*
 * Passes links on as a signal once someone listens and queues them until then. The first listen()
 * schedules one drain of the queue; until it has run, deliver() keeps appending behind the held
 * links.
 */
#include "platform/deep_link_stream.h"

#include <QTimer>
#include <QUrl>

namespace velto {

void DeepLinkStream::deliver(const QString &link)
{
    if (link.isEmpty())
        return;
    // Held links go first, in the order they came.
    if (!m_listened || !m_pending.isEmpty()) {
        m_pending.append(link);
        return;
    }
    emit linkReceived(link);
}

QMetaObject::Connection DeepLinkStream::listen(QObject *context,
                                               std::function<void(const QString &)> listener)
{
    const auto connection = connect(this, &DeepLinkStream::linkReceived, context, listener);
    if (!m_listened) {
        m_listened = true;
        if (!m_pending.isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                // The list is tested anew each round: if C is delivered while A goes out and B is
                // still held, C joins the list and follows B in this same loop.
                while (!m_pending.isEmpty())
                    emit linkReceived(m_pending.takeFirst());
            });
        }
    }
    return connection;
}

QString linkArgument(const QStringList &arguments)
{
    for (const QString &arg : arguments) {
        if (arg.startsWith(u'-'))
            continue;
        const QUrl url(arg, QUrl::StrictMode);
        // A one-letter scheme is a drive letter, not a link.
        if (url.isValid() && url.scheme().size() > 1 && arg.contains(u':'))
            return arg;
    }
    return {};
}

} // namespace velto
