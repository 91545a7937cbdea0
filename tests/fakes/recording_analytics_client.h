#pragma once

#include "platform/analytics_client.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto::test {

// An analytics client that records its set-up, events and screen views.
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    struct Event {
        QString name;
        Json properties;
    };

    void setup(const AnalyticsSettings &s) override { settings = s; }
    void capture(const QString &event, const Json &properties) override { events.append({event, properties}); }
    void identify(const QString &userId, const Json &properties) override
    {
        identified.append(userId);
        identities.append(properties);
    }
    void screen(const QString &screenName, const Json &properties) override
    {
        screens.append(screenName);
        screenViews.append({screenName, properties});
    }
    void reset() override { identified.clear(); }

    std::optional<AnalyticsSettings> settings;
    QList<Event> events;
    QStringList identified;
    QList<Json> identities; // the user properties of each identification
    QStringList screens;
    QList<Event> screenViews; // with their properties
};

} // namespace velto::test
