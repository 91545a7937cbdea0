#pragma once

#include "features/export/bounce/bounce_run.h"

namespace velto {

class BackendClient;
class EngineServices;
class PreferenceStore;
class SecretStore;

// The bounce page's services as the program has them: the DAW `engine`
// (which outlives them), the upload service, telemetry, `open` for folders.
// `startNew` opens a fresh export screen; the telemetry goes to `analytics`;
// the marketing events go out for the signed-in user of `backend`, counted
// in `preferences`. The upload token is read from `secrets` (an earlier
// version's from `preferences`).
BounceServices programBounceServices(StateContainer &state, EngineServices &engine, std::function<void()> startNew,
                                     std::shared_ptr<AnalyticsClient> analytics, BackendClient &backend,
                                     std::shared_ptr<SecretStore> secrets, std::shared_ptr<PreferenceStore> preferences);

} // namespace velto
