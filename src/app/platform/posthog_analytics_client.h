#pragma once

#include "platform/analytics_client.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

namespace velto {

// Speaks the analytics service's public capture API: each event is one
// POST of {"api_key", "event", "distinct_id", "properties", "timestamp"} to
// HOST/capture/. Events captured before setup wait (at most kMaxPending) and
// go out once the client is set up.
class PostHogAnalyticsClient : public AnalyticsClient {
public:
    static constexpr int kMaxPending = 1000;

    PostHogAnalyticsClient();

    void setup(const AnalyticsSettings &settings) override;
    void capture(const QString &event, const Json &properties = Json::object()) override;
    void identify(const QString &userId, const Json &userProperties = Json::object()) override;
    void screen(const QString &screenName, const Json &properties = Json::object()) override;
    void reset() override;

    QString distinctId() const { return m_distinctId; }
    bool isSetUp() const { return m_setUp; }

private:
    Json buildEvent(const QString &event, const Json &properties) const;
    void enqueue(Json event);
    void flush();

    AnalyticsSettings m_settings;
    bool m_setUp = false;
    QString m_distinctId;
    QString m_anonymousId;
    QList<Json> m_pending;
    // Sending waits for the first frame; this ends the wait with the client.
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
    bool m_flushWaiting = false;
};

} // namespace velto
