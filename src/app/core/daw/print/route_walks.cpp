/*
 * Finds the session tracks that feed a route by matching the names in their outputs, inputs and
 * parents. The Pro Tools walk recurses through routing folders and filters its finds afterwards;
 * the Logic Pro walk goes breadth first over an index of outputs. Both yield positions in the
 * given track list, which the last two functions turn into tracks. Each keeps a set of visited
 * routes, so routing that loops back on itself still ends.
 */
#include "core/daw/print/route_walks.h"

#include <QHash>
#include <QQueue>
#include <QSet>

namespace velto {

namespace {

// The positions must come from this same list, as they are not checked; their order is kept.
TrackList pick(const QList<qsizetype> &indexes, const TrackList &tracks)
{
    TrackList out;
    out.reserve(indexes.size());
    for (const qsizetype i : indexes)
        out.append(tracks[i]);
    return out;
}

// Holds the track list by reference, so it must not outlive it. The two sets do different work:
// visited stops a route being walked twice, seen stops a track being listed twice.
struct ProToolsWalk {
    const TrackList &tracks;
    QSet<QString> visited;
    QList<qsizetype> found; // insertion order, each once
    QSet<qsizetype> seen;

    void visit(const QString &route)
    {
        if (visited.contains(route))
            return;
        visited.insert(route);
        for (qsizetype i = 0; i < tracks.size(); ++i)
            if (tracks[i].output == route && !seen.contains(i)) {
                seen.insert(i);
                found.append(i);
            }
        for (const TrackModel &folder : tracks) {
            // With route "MIX", a folder whose input is "MIX" and an aux child with input "DRUMS",
            // the tracks whose output is "DRUMS" are found too. Children are tied to folders by
            // name alone.
            if (folder.type != TrackType::routingFolder || folder.input != route)
                continue;
            for (const TrackModel &child : tracks) {
                if (child.parent != folder.name)
                    continue;
                // For other types of children only the output is followed.
                if ((child.type == TrackType::aux || child.type == TrackType::routingFolder) && !child.input.isEmpty())
                    visit(child.input);
                if (!child.output.isEmpty() && child.output != route)
                    visit(child.output);
            }
        }
    }
};

} // namespace

QList<qsizetype> proToolsRouteTrackIndexes(const QString &route, const TrackList &sessionTracks)
{
    ProToolsWalk walk{sessionTracks, {}, {}, {}};
    walk.visit(route);
    QList<qsizetype> out;
    for (const qsizetype i : walk.found) {
        const TrackModel &t = sessionTracks[i];
        // Filtered only now, after the walk, so leaving out an aux or folder does not cut off the
        // tracks reached through it.
        if (t.type == TrackType::aux)
            continue;
        if (t.type == TrackType::routingFolder && t.input == route)
            continue;
        out.append(i);
    }
    return out;
}

QList<qsizetype> logicRouteTrackIndexes(const QString &route, const TrackList &sessionTracks)
{
    // Tracks without an output are left out of the index, so an empty route finds nothing.
    QHash<QString, QList<qsizetype>> byOutput;
    for (qsizetype i = 0; i < sessionTracks.size(); ++i)
        if (!sessionTracks[i].output.isEmpty())
            byOutput[sessionTracks[i].output].append(i);
    QList<qsizetype> out;
    QSet<QString> visited;
    QQueue<QString> queue;
    queue.enqueue(route);
    while (!queue.isEmpty()) {
        const QString name = queue.dequeue();
        if (visited.contains(name))
            continue;
        visited.insert(name);
        // No check for repeated tracks is needed: each track is filed under one output, and each
        // name is expanded once. With track 2 going from "Bus 1" to "Out" and tracks 0 and 1 going
        // to "Bus 1", the route "Out" gives 2, 0, 1.
        for (const qsizetype i : byOutput.value(name)) {
            out.append(i);
            if (!sessionTracks[i].input.isEmpty())
                queue.enqueue(sessionTracks[i].input);
        }
    }
    return out;
}

TrackList getTracksFromRouteForCategories(const QString &route, const TrackList &sessionTracks)
{
    return pick(proToolsRouteTrackIndexes(route, sessionTracks), sessionTracks);
}

TrackList getTracksFromRouteForCategoriesLogic(const QString &route, const TrackList &sessionTracks)
{
    return pick(logicRouteTrackIndexes(route, sessionTracks), sessionTracks);
}

} // namespace velto
