/*
 * Waits five seconds, then sends the screen name with the DAW's name to the analytics client, if
 * there is one.
 */
#include "core/services/screen_events.h"

#include "core/utils/delay.h"
#include "platform/analytics_client.h"

namespace velto {

QCoro::Task<void> sendScreenToPostHog(QString screenName, std::function<Daw()> currentDaw,
                                      std::shared_ptr<AnalyticsClient> analytics)
{
    co_await delay(5000);
    Json properties = Json::object();
    QString daw;
    // Calling an empty std::function throws, hence the test.
    if (currentDaw)
        daw = dawName(currentDaw());
    properties["daw"] = daw;
    if (analytics)
        analytics->screen(screenName, properties);
}

} // namespace velto
