/*
 * Ties selection, name editing and preview into one object and passes their signals on, so the
 * list can listen to the controller alone. The parts share the state container, which the
 * controller refers to but does not own. Tracks are looked up by key.
 */
#include "features/import/screen/track_list_controller.h"

#include "features/import/processing/track_classifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

namespace velto {

// The parts are built in the order the header declares them. The services are moved into
// m_services first, so the later parts must read that member and not the emptied parameter; the
// name editor also needs the selection to exist.
TrackListController::TrackListController(StateContainer &state, AudioPlayer &player, HomeServices services,
                                         QObject *parent)
    : QObject(parent),
      m_state(state),
      m_services(std::move(services)),
      m_selection(state),
      m_names(state, m_selection, m_services.insertNamingRow),
      m_preview(state, player, nullptr, m_services.peers.localServer),
      m_classifier(new TrackClassifier(state, m_services, this))
{
    connect(&m_selection, &TrackSelection::rebuild, this, &TrackListController::rebuild);
    connect(&m_names, &TrackNameEditor::rebuild, this, &TrackListController::rebuild);
    connect(&m_preview, &TrackPreview::rebuild, this, &TrackListController::rebuild);
    connect(&m_names, &TrackNameEditor::focusNameField, this, &TrackListController::focusNameField);
    connect(&m_preview, &TrackPreview::playbackFailed, this, &TrackListController::playbackFailed);
}

TrackListController::~TrackListController()
{
    // A classification run under way finishes on its own: it works on the
    // holders only.
    m_classifier->setParent(nullptr);
    m_classifier->release();
}

const Instrument *TrackListController::track(quint64 key) const
{
    return std::as_const(m_state.instrumentNotifierProvider()).track(key);
}

int TrackListController::rowOf(quint64 key) const
{
    return int(std::as_const(m_state.instrumentNotifierProvider()).indexOfTrack(key));
}

} // namespace velto
