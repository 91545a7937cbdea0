#pragma once

#include "core/models/track_model.h"

#include <QList>
#include <QString>

namespace velto {

// The session tracks that feed a routing destination, found by following
// the routing of the session's track list (as read from the DAW).

// Pro Tools: the tracks whose output is the destination, and through the
// routing folders whose input it is, the tracks feeding those folders'
// children's inputs and outputs. Aux tracks are left out, and so are the
// routing folders whose input is the destination itself. Positions in
// `sessionTracks`, in the order found.
QList<qsizetype> proToolsRouteTrackIndexes(const QString &route, const TrackList &sessionTracks);
// Logic Pro: the tracks whose output is the destination, then, breadth
// first, the tracks whose output is one of their inputs. Aux tracks and
// folders stay in.
QList<qsizetype> logicRouteTrackIndexes(const QString &route, const TrackList &sessionTracks);

// The same as track lists.
TrackList getTracksFromRouteForCategories(const QString &route, const TrackList &sessionTracks);
TrackList getTracksFromRouteForCategoriesLogic(const QString &route, const TrackList &sessionTracks);

} // namespace velto
