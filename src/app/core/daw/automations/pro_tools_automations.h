#pragma once

#include "core/daw/automations/automations.h"
#include "core/utils/json.h"

namespace velto {

class LocalServerApi;
class PTSLApi;

// Pro Tools: prints through PTSL, the selection through the local server.
// Holds the engine services' objects for as long as it lives.
class ProToolsAutomations : public Automations {
public:
    ProToolsAutomations(PTSLApi &ptsl, LocalServerApi &localServer) : m_ptsl(ptsl), m_localServer(localServer) {}

    // PTSLApi::exportMix; its result and failures pass through.
    QCoro::Task<PrintBounceResult> bounceMix(ExportDataModel exportData, PrintModel print, StopToken stop) override;

    // GET "/get_selected_tracks"; fails with the client's LocalServerError
    // or, for a reply of another shape, with RecordFormatError.
    QCoro::Task<TrackList> getSelectedTracks() override;

private:
    PTSLApi &m_ptsl;
    LocalServerApi &m_localServer;
};

// The tracks of a "/get_selected_tracks" reply: {"tracks": [{"name", "type",
// "color", "id"}, ...]}. Colour "#RRGGBB" is taken as the value itself (no
// alpha added), 0x66151515 when absent or unreadable; a missing id gets a
// new UUID. Every track is selected and exportable. A reply of another
// shape fails with RecordFormatError and gives no partial list.
TrackList proToolsSelectedTracksFromReply(const Json &data);

} // namespace velto
