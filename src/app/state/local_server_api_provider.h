#pragma once

#include "core/repositories/local_server_api.h"

#include <memory>

namespace velto {

class StateContainer;

// The container's local-server client: one LocalServerRepository, created
// on the first read and kept for the container's life.
LocalServerApi &localServerApiProvider(StateContainer &container);

// Replaces the container's client (tests hand in their own).
void overrideLocalServerApi(StateContainer &container, std::shared_ptr<LocalServerApi> api);

} // namespace velto
