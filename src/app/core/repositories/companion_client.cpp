#include "core/repositories/companion_client.h"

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

QCoro::Task<void> tellCompanionModule(QString companion, QString module)
{
    QUrl url(companion + QStringLiteral("/module"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("module"), module);
    url.setQuery(query);
    co_await ask(url, kCompanionModuleLimitMs);
}

QCoro::Task<void> tellCompanionLogout(QString companion)
{
    co_await ask(QUrl(companion + QStringLiteral("/logout")), kCompanionLogoutLimitMs);
}

} // namespace velto
