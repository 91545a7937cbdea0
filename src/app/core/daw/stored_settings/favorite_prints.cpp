/*
 * Turns the stored JSON text of favourite prints back into prints that hold tracks of the open
 * session. The rebuild only reads: it parses the text, follows each selected category's routing
 * output to positions in the session tracks, and returns new prints together with the positions
 * they reach. Applying that result is a separate step that changes the model, so text that throws
 * during the rebuild leaves the model as it was. The preference and the preset text share one
 * path, whose catch logs the error and the raw text.
 */
#include "core/daw/stored_settings/favorite_prints.h"

#include "core/config/preference_keys.h"
#include "core/daw/print/route_walks.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"

#include <QHash>
#include <QSet>

namespace velto {

namespace {

QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

FavoritePrintsRebuild rebuildFavoritePrints(const QString &storedText, const TrackList &sessionTracks,
                                            Daw currentDaw)
{
    const Json list = json::parse(storedText);
    if (!list.is_array())
        throw VeltoError(QStringLiteral("the favourite prints are not a list"));
    logDebug(QStringLiteral("printsList: ") + json::dump(list));
    PrintList stored;
    for (const auto &element : list) {
        stored.push_back(PrintModel::fromJson(element));
        logDebug(QStringLiteral("PrintModel isSetSoloExport: ") + boolText(stored.back().isSetSoloExport));
    }
    logDebug(QStringLiteral("Tracks from Pro Tools: ") + QString::number(sessionTracks.size()));

    // The Pro Tools walk of one call, computed once per destination.
    QHash<QString, QList<qsizetype>> routeCache;
    // Returns a reference into routeCache that is good only until the next call, since inserting
    // another key may move the entries. Callers therefore finish with one result before asking for
    // the next.
    auto routeTracks = [&](const QString &key) -> const QList<qsizetype> & {
        auto it = routeCache.find(key);
        if (it == routeCache.end())
            it = routeCache.insert(key, proToolsRouteTrackIndexes(key, sessionTracks));
        return *it;
    };

    FavoritePrintsRebuild out;
    QSet<qsizetype> selected;
    qsizetype copiedTracks = 0;
    for (const PrintModel &print : stored) {
        QStringList categoryTexts;
        for (const auto &c : print.categories())
            categoryTexts.append(c.categoryName + u' ' + boolText(c.selected));
        logDebug(QStringLiteral("Print name: ") + print.name + QStringLiteral(", category: ")
                 + categoryTexts.join(QStringLiteral(", ")) + QStringLiteral(", tracks: ")
                 + QString::number(print.tracks.size()));

        std::vector<ExportCategory> categories;
        for (const auto &c : print.categories())
            categories.push_back(c);
        // Colours come from the Pro Tools walk alone, whatever the DAW. A category that reaches no
        // track keeps its stored colour; one whose tracks are red, red and blue gets the default
        // colour.
        for (auto &category : categories) {
            if (!category.selected || !category.routeOutput)
                continue;
            const QList<qsizetype> &reached = routeTracks(category.routeOutput->getDisplayName());
            if (reached.isEmpty())
                continue;
            const quint32 first = sessionTracks[reached.first()].color;
            const bool same = std::all_of(reached.cbegin(), reached.cend(),
                                          [&](qsizetype i) { return sessionTracks[i].color == first; });
            category.color = same ? first : ExportCategory::defaultColor;
        }

        QList<qsizetype> trackIndexes;
        QSet<QString> namesTaken; // the Logic walk adds a name only once
        // Stored text may repeat a category any number of times, and every
        // repetition copies its tracks: past the limit the text is refused.
        const auto take = [&](const QList<qsizetype> &indexes) {
            // Checked before anything is appended: the tracks of finished prints, those of this
            // print so far, and the new ones. With 99,990 + 6, four more make exactly 100,000 and
            // pass, while five throw.
            if (copiedTracks + trackIndexes.size() + indexes.size() > kFavoritePrintTracksLimit)
                throw VeltoError(QStringLiteral("the favourite prints reach more than %1 tracks")
                                     .arg(kFavoritePrintTracksLimit));
            for (const qsizetype i : indexes)
                namesTaken.insert(sessionTracks[i].name);
            trackIndexes.append(indexes);
        };
        for (const auto &category : categories) {
            // A category without a routing source gives no tracks.
            if (!category.selected || !category.routeOutput)
                continue;
            const QString key = category.routeOutput->getDisplayName();
            take(routeTracks(key));
            if (currentDaw == Daw::logicpro) {
                QList<qsizetype> named;
                // Names are marked as taken inside the loop too, so two session tracks of one name
                // found by this walk give one copy. Tracks from the Pro Tools walk skip this test
                // and can repeat across categories.
                for (const qsizetype i : logicRouteTrackIndexes(key, sessionTracks))
                    if (!namesTaken.contains(sessionTracks[i].name)) {
                        named.append(i);
                        namesTaken.insert(sessionTracks[i].name);
                    }
                take(named);
            }
        }
        // Added only once the print is complete, because `take` counts trackIndexes separately.
        copiedTracks += trackIndexes.size();
        TrackList tracks;
        for (const qsizetype i : trackIndexes) {
            // The print gets a copy marked as selected; the session's own track is left for
            // applyFavoritePrints to select.
            TrackModel t = sessionTracks[i];
            t.selected = true;
            tracks.append(t);
            selected.insert(i);
        }

        PrintModel::Init init;
        init.format = print.format;
        init.name = print.name;
        init.categories = std::move(categories);
        init.routeOutput = print.routeOutput;
        init.isSetSoloExport = print.isSetSoloExport;
        init.selected = false;
        init.tracks = std::move(tracks);
        init.favorite = true;
        out.prints.push_back(PrintModel(std::move(init)));
    }
    // A QSet has no fixed order, so the positions are sorted to give the same result on every run.
    out.selectedSessionTracks = QList<qsizetype>(selected.cbegin(), selected.cend());
    std::sort(out.selectedSessionTracks.begin(), out.selectedSessionTracks.end());
    return out;
}

void applyFavoritePrints(ExportDataModel &model, const FavoritePrintsRebuild &rebuild)
{
    model.clearFavoritePrints();
    // Adds to the selection and deselects nothing. Positions past the end are skipped, in case the
    // model holds fewer tracks than the rebuild saw.
    for (const qsizetype i : rebuild.selectedSessionTracks)
        if (i < model.sessionTracks.size())
            model.sessionTracks[i].selected = true;
    for (PrintModel print : rebuild.prints) {
        // Counted after the clear, so the indexes follow on from the prints that remain: with 3
        // left, the first favourite gets index 3.
        print.index = static_cast<int>(model.prints().size());
        model.addPrint(std::move(print));
    }
}

void getFavoritePrintsFrom(Daw currentDaw, ExportDataModel &model, const QString &storedText)
{
    try {
        const FavoritePrintsRebuild rebuild = rebuildFavoritePrints(storedText, model.sessionTracks, currentDaw);
        applyFavoritePrints(model, rebuild);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error decoding favorite prints: ") + errorText(e));
        logDebug(QStringLiteral("Raw string: ") + storedText);
    }
}

void getFavoritePrintsLocal(Daw currentDaw, ExportDataModel &model, const PreferenceStore &store)
{
    if (const std::optional<QString> text = store.getString(prefs::favoritePrints.name))
        getFavoritePrintsFrom(currentDaw, model, *text);
}

} // namespace velto
