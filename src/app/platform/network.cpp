#include "platform/network.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>

namespace velto {

QNetworkAccessManager &networkManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Peers of this program are local services and one hosted backend;
        // no proxy sits between them.
        manager->setProxy(QNetworkProxy::NoProxy);
    }
    return *manager;
}

} // namespace velto
