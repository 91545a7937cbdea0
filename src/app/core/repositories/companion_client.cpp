#include "core/repositories/companion_client.h"

#include "core/repositories/companion_address.h"
#include "platform/network.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace velto {

namespace {

QCoro::Task<void> ask(QUrl url, int limitMs)
{
    QNetworkRequest request(url);
    setTransferLimit(request, limitMs);
    ReplyPtr reply(networkManager().get(request));
    co_await awaitReply(reply.get());
}

} // namespace

QCoro::Task<void> tellCompanionModule(QString module)
{
    QUrl url(companionBaseUrl() + QStringLiteral("/module"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("module"), module);
    url.setQuery(query);
    co_await ask(url, kCompanionModuleLimitMs);
}

QCoro::Task<void> tellCompanionLogout()
{
    co_await ask(QUrl(companionBaseUrl() + QStringLiteral("/logout")), kCompanionLogoutLimitMs);
}

} // namespace velto
