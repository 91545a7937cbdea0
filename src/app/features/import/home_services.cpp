/*
 * Holds the process-wide HomeServices value, built with three backend and system entries on first
 * use; setHomeServices() replaces the whole value, these defaults included.
 */
#include "features/import/home_services.h"

#include "core/services/backend_reports.h"
#include "core/services/system_info.h"

namespace velto {

HomeServices defaultHomeServices()
{
    // Entries not set here stay empty, and calling an empty std::function throws
    // std::bad_function_call.
    HomeServices services;
    services.macSerial = [] { return getMacSerialOrEmpty(); };
    services.insertNamingRow = [](QString oldName, QString newName) {
        return sendNamingToSupa(std::move(oldName), std::move(newName));
    };
    services.sendInstrumentsReport = [](InstrumentList tracks) { return sendInstrumentsToSupa(std::move(tracks)); };
    return services;
}

HomeServices &homeServices()
{
    static HomeServices services = defaultHomeServices();
    return services;
}

void setHomeServices(HomeServices services) { homeServices() = std::move(services); }

} // namespace velto
