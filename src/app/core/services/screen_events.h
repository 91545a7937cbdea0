#pragma once

#include <QString>
#include <functional>
#include <memory>
#include "core/models/daw.h"

#include <qcoro/qcorotask.h>

namespace velto {

class AnalyticsClient;

// Records a screen view with `analytics` 5 s after a module screen
// opened, tagged {"daw": the DAW road in use at the end of the wait}
// ("Pro Tools" or "Logic Pro", read through `currentDaw`; "" without it).
QCoro::Task<void> sendScreenToPostHog(QString screenName, std::function<Daw()> currentDaw,
                                      std::shared_ptr<AnalyticsClient> analytics);

} // namespace velto
