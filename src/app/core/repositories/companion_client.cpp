#include "core/repositories/companion_client.h"

#include "core/repositories/companion_address.h"
#include "platform/network.h"

#include <QUrl>
#include <QUrlQuery>

namespace velto {

namespace {

QCoro::Task<void> ask(QUrl url, int limitMs)
{
    HttpRequest request;
    request.url = url;
    setTransferLimit(request, limitMs);
    const HttpReply reply = co_await sendHttp(std::move(request));
    Q_UNUSED(reply);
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
