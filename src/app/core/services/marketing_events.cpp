/*
 * Posts a marketing event to the web application and uses a stored counter to stop once a send has
 * succeeded. Failures, thrown or answered, end in the one catch block and leave the counter as it
 * was.
 */
#include "core/services/marketing_events.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/network.h"

#include <memory>

namespace velto {

namespace {
// The event is tried again at the next call when this passes without an answer.
constexpr int kEventLimitMs = 10000;
} // namespace

QCoro::Task<void> sendBrevoEvent(QString domainName, QString accessToken, QString eventName, PreferenceStore &store)
{
    try {
        const prefs::IntKey key = prefs::marketingCounter(eventName);
        // A missing counter reads as 1, which lets the first send through. Success stores 2, and
        // the next call returns here.
        const qint64 counter = prefs::read(key, store).value_or(1);
        if (counter > 1)
            co_return;
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(domainName + QStringLiteral("/api/brevo/event"));
        request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                           {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + accessToken.toUtf8()}};
        // Bounds the wait, so that a silent server ends in the failure path.
        setTransferLimit(request, kEventLimitMs);
        Json body = Json::object();
        body["event_name"] = eventName;
        request.body = json::dumpBytes(body);
        const HttpReply reply = co_await sendHttp(std::move(request));
        if (!reply.ok())
            throw VeltoError(reply.errorText);
        logDebug(QStringLiteral("event: ") + eventName + QStringLiteral(", count: ") + QString::number(counter + 1));
        // Written only after a good reply; any earlier, a failed send would never be repeated.
        prefs::write(key, counter + 1, store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error event: ") + errorText(e));
    }
}

} // namespace velto
