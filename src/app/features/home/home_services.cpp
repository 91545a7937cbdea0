/*
 * Holds one process-wide HomeServices value, empty until setHomeServices() replaces it whole.
 */
#include "features/home/home_services.h"

namespace velto {

HomeServices &homeServices()
{
    static HomeServices services;
    return services;
}

void setHomeServices(HomeServices services) { homeServices() = std::move(services); }

} // namespace velto
