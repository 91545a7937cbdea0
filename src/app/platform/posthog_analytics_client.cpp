/*
 * Queues analytics events and posts them over HTTP, one request per event. Capture, identify and
 * screen each build a complete event at once and queue it; reaching the configured count sends the
 * whole queue. Events may arrive before setup, and wait there until settings exist. Delivery is
 * tried once: a failed request does not put its event back.
 */
#include "platform/posthog_analytics_client.h"

#include "core/utils/first_frame_gate.h"
#include "core/utils/text_utils.h"
#include "platform/network.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <cstdio>

namespace velto {

namespace {

QString newAnonymousId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

void captureLogBatch(AnalyticsClient &client, const QString &batch)
{
    Json props = Json::object();
    props["log"] = batch.toStdString();
    client.capture(QStringLiteral("log"), props);
}

PostHogAnalyticsClient::PostHogAnalyticsClient()
    : m_distinctId(newAnonymousId()), m_anonymousId(m_distinctId)
{
}

void PostHogAnalyticsClient::setup(const AnalyticsSettings &settings)
{
    // A count below 1 becomes 1, which sends each event as it comes and keeps an empty queue from
    // triggering the flush below.
    m_settings = settings;
    if (m_settings.flushAt < 1)
        m_settings.flushAt = 1;
    m_setUp = true;
    if (m_pending.size() >= m_settings.flushAt)
        flush();
}

Json PostHogAnalyticsClient::buildEvent(const QString &event, const Json &properties) const
{
    // Properties that are not a JSON object are replaced by an empty one. The user id and time are
    // fixed here, so an event that waits in the queue keeps the values of its capture.
    Json props = properties.is_object() ? properties : Json::object();
    props["$lib"] = "velto";
    props["$lib_version"] = VELTO_VERSION;
    Json body = Json::object();
    body["event"] = event.toStdString();
    body["distinct_id"] = m_distinctId.toStdString();
    body["properties"] = std::move(props);
    body["timestamp"] =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    return body;
}

void PostHogAnalyticsClient::capture(const QString &event, const Json &properties)
{
    enqueue(buildEvent(event, properties));
}

void PostHogAnalyticsClient::identify(const QString &userId, const Json &userProperties)
{
    if (userId.isEmpty())
        return;
    Json props = Json::object();
    props["$anon_distinct_id"] = m_anonymousId.toStdString();
    props["$set"] = userProperties.is_object() ? userProperties : Json::object();
    // Switched before the event is built, so the event carries the new id and names the anonymous
    // one beside it, linking the two.
    m_distinctId = userId;
    enqueue(buildEvent(QStringLiteral("$identify"), props));
}

void PostHogAnalyticsClient::screen(const QString &screenName, const Json &properties)
{
    Json props = properties.is_object() ? properties : Json::object();
    props["$screen_name"] = screenName.toStdString();
    enqueue(buildEvent(QStringLiteral("$screen"), props));
}

void PostHogAnalyticsClient::reset()
{
    // Events already queued keep the former id; only later ones carry the new one.
    m_anonymousId = newAnonymousId();
    m_distinctId = m_anonymousId;
}

void PostHogAnalyticsClient::enqueue(Json event)
{
    // A full queue gives up its oldest event, which bounds memory while nothing can be sent.
    if (m_pending.size() >= kMaxPending)
        m_pending.removeFirst();
    m_pending.append(std::move(event));
    if (m_setUp && m_pending.size() >= m_settings.flushAt)
        flush();
}

void PostHogAnalyticsClient::flush()
{
    // Events captured before the first frame go out right after it (the
    // network stack is no part of the first frame), in their order.
    if (!firstFrameShown()) {
        // Each further event past the count calls flush again; the flag keeps that to one
        // registered callback.
        if (!m_flushWaiting) {
            m_flushWaiting = true;
            afterFirstFrame(m_lifetime.get(), [this] {
                m_flushWaiting = false;
                flush();
            });
        }
        return;
    }
    // Without a host or key nothing can be delivered, so the queue is dropped rather than kept.
    if (m_settings.host.isEmpty() || m_settings.apiKey.isEmpty()) {
        m_pending.clear();
        return;
    }
    const QUrl url(withoutTrailingSlashes(m_settings.host) + QStringLiteral("/capture/"));
    // The queue is emptied before any request starts, so events added meanwhile join a new queue
    // and leave the list being walked untouched.
    const QList<Json> events = std::exchange(m_pending, {});
    for (const Json &e : events) {
        Json body = Json::object();
        body["api_key"] = m_settings.apiKey.toStdString();
        // The event's own fields go beside the key at the top level. The key is added only now
        // because an event may be older than the settings.
        for (auto it = e.begin(); it != e.end(); ++it)
            body[it.key()] = it.value();
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
        request.transferLimitMs = 30000;
        request.body = json::dumpBytes(body);
        // Ownership leaves the smart pointer, which would otherwise end the call on leaving this
        // scope; the handler below deletes it. Connecting after the start is in time, as
        // `finished` does not come from inside it.
        HttpCall *call = startHttp(std::move(request)).release();
        const bool debug = m_settings.debug;
        const std::string eventName = e.value("event", "");
        QObject::connect(call, &HttpCall::finished, call, [call, debug, eventName] {
            // Debug output goes to the console only: sending it through the
            // log would feed the remote log with its own deliveries.
            if (debug && !call->reply().ok())
                std::fprintf(stderr, "[analytics] %s not delivered: %s\n", eventName.c_str(),
                             call->reply().errorText.toUtf8().constData());
            call->deleteLater();
        });
    }
}

} // namespace velto
