#pragma once

#include "core/utils/json.h"

#include <QString>
#include <memory>

namespace velto {

struct AnalyticsSettings {
    QString apiKey;
    QString host;
    bool debug = true;
    bool captureApplicationLifecycleEvents = false;
    bool sessionReplay = false;
    bool sessionReplayMaskTexts = false;
    bool sessionReplayMaskImages = false;
    int sessionReplayThrottleMs = 1000;
    int flushAt = 1; // events held before a send; 1 sends every event at once
};

// Product analytics: events with properties, user identification and screen
// views.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void setup(const AnalyticsSettings &settings) = 0;
    virtual void capture(const QString &event, const Json &properties = Json::object()) = 0;
    virtual void identify(const QString &userId, const Json &userProperties = Json::object()) = 0;
    virtual void screen(const QString &screenName, const Json &properties = Json::object()) = 0;
    // Forgets the identified user (sign-out): later events are anonymous again.
    virtual void reset() = 0;
};

// The remote log's sink: a batch of log lines as the analytics event "log"
// of `client`.
void captureLogBatch(AnalyticsClient &client, const QString &batch);

} // namespace velto
