/*
 * Brings a print in line with the session in separate passes: missing items are added, categories
 * are coloured, and a category's selection is passed down to tracks. Colouring and the cascade
 * both start from the display name of a category's routing source and look up the tracks it
 * reaches in the session. The passes write to the print they are given, while the session's lists
 * are only read. The two functions at the end take those lists from the shared state.
 */
#include "features/export/prints/print_picker_rules.h"

#include "core/daw/print/route_walks.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "state/record_holder.h"
#include "state/state_container.h"

#include <QSet>

namespace velto {

void mergeSessionIntoPrint(PrintModel &print, const ExportLocalData &exportCategories, const TrackList &sessionTracks)
{
    logDebug(QStringLiteral("DEBUG setCategoriesFromTracks: Print '") + print.name + QStringLiteral("' has ") +
             QString::number(print.tracks.size()) + QStringLiteral(" tracks before processing"));
    logDebug(QStringLiteral("DEBUG setCategoriesFromTracks: Provider sessionTracks has ") +
             QString::number(sessionTracks.size()) + QStringLiteral(" tracks"));

    // Holds the print's names and grows with each category added, so a name that occurs twice in
    // the export categories is added once.
    QSet<QString> names;
    for (const ExportCategory &c : print.categories())
        names.insert(c.categoryName);
    for (const ExportCategory &c : exportCategories.categories()) {
        if (names.contains(c.categoryName))
            continue;
        names.insert(c.categoryName);
        print.addCategory(c.copyWith());
    }

    for (const TrackModel &t : sessionTracksMissingFromPrint(print.tracks, sessionTracks)) {
        // Built field by field so that the selection starts off and no channel label is carried
        // over, whatever the session's track has.
        TrackModel added({.id = t.id,
                          .name = t.name,
                          .type = t.type,
                          .category = t.category,
                          .input = t.input,
                          .output = t.output,
                          .color = t.color,
                          .selected = false,
                          .isExportable = true,
                          .channelLabel = QString(),
                          .parent = t.parent});
        print.tracks.append(added);
        logDebug(QStringLiteral("DEBUG setCategoriesFromTracks: Added track '") + t.name + QStringLiteral("' to print '") +
                 print.name + QStringLiteral("'"));
    }
    logDebug(QStringLiteral("DEBUG setCategoriesFromTracks: Print '") + print.name + QStringLiteral("' now has ") +
             QString::number(print.tracks.size()) + QStringLiteral(" tracks after processing"));
}

// No value means "leave the colour alone", which differs from the mixed colour. Each track is
// compared with the first: red, red, blue ends at the third with the mixed colour.
std::optional<quint32> categoryColorFromTracks(const ExportCategory &category, const TrackList &sessionTracks)
{
    if (!category.routeOutput)
        return std::nullopt;
    const TrackList reached = getTracksFromRouteForCategories(category.routeOutput->getDisplayName(), sessionTracks);
    if (reached.isEmpty())
        return kMixedCategoryColor;
    const quint32 first = reached.first().color;
    for (const TrackModel &t : reached)
        if (t.color != first)
            return kMixedCategoryColor;
    return first;
}

void colorCategoriesFromTracks(PrintModel &print, const TrackList &sessionTracks)
{
    for (qsizetype i = 0; i < print.categories().size(); ++i) {
        const std::optional<quint32> color = categoryColorFromTracks(print.categories()[i], sessionTracks);
        // Writes only when the colour really changes.
        if (color && *color != print.categories()[i].color)
            print.category(i).setColor(*color);
    }
}

// Works in both directions, since deselecting a category clears its tracks too. Tracks are matched
// by name and not by id, so two print tracks of the same name change together. A track reached by
// two categories ends up with the selection of the one cascaded last.
void cascadeCategoryToTracks(PrintModel &print, const ExportCategory &category, const TrackList &sessionTracks,
                             Daw currentDaw)
{
    if (!category.routeOutput)
        return;
    const QString route = category.routeOutput->getDisplayName();
    QSet<QString> names;
    for (const TrackModel &t : getTracksFromRouteForCategories(route, sessionTracks))
        names.insert(t.name);
    // The second walk adds to the same set, so a track found by both counts once.
    if (currentDaw == Daw::logicpro)
        for (const TrackModel &t : getTracksFromRouteForCategoriesLogic(route, sessionTracks))
            names.insert(t.name);
    for (TrackModel &t : print.tracks)
        if (names.contains(t.name))
            t.selected = category.selected;
}

// The comparison is exact, including case, and an empty list of outputs matches nothing.
bool categoryMatchesOutputs(const ExportCategory &category, const RouteOutputList &exportOutputs)
{
    if (!category.routeOutput)
        return false;
    const QString wanted = category.routeOutput->getDisplayName();
    for (const RouteOutput &o : exportOutputs)
        if (o.getDisplayName() == wanted)
            return true;
    return false;
}

void setCategoriesFromTracksExternal(StateContainer &state, PrintModel &print)
{
    mergeSessionIntoPrint(print, state.exportCategoriesProvider().value(), state.exportProvider()->sessionTracks);
}

// Run it after the merge; categories added later keep the colour they were copied with until the
// next colouring.
void setCategoriesColorBasedOnTracksExternal(StateContainer &state, PrintModel &print)
{
    colorCategoriesFromTracks(print, state.exportProvider()->sessionTracks);
}

} // namespace velto
