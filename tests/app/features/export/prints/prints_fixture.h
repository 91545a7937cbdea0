/*
 * Sets up the app state and window that tests of prints start from, and gives them builders for
 * tracks, categories and prints. SetUp fills the state container with tracks, categories, routes
 * and the current DAW, so print() has session tracks to copy afterwards. The container is built on
 * the preference store of the test environment, and the favourites helpers read that same store
 * back. A derived fixture with its own SetUp has to call this one first.
 */
#pragma once

#include "core/config/preference_keys.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "shared/navigation/navigator.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "support/app_environment.h"
#include "support/run_task.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace velto::test {

// A session of five tracks routed to four buses, two export categories
// on two of them, and a root navigator in a shown window.
class PrintsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window gets its size first because the navigator copies it two lines below.
        window.resize(1100, 823);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        navigator->push(new QLabel(QStringLiteral("export")), QStringLiteral("export"));
        window.show();
        data().sessionTracks = {
            track("1", "Kick In", "KickBus", 0xFF112233),
            track("2", "Kick Out", "KickBus", 0xFF112233),
            track("3", "Snare", "Drums", 0xFF445566),
            track("4", "Vox", "Vocals", 0xFF778899),
            track("5", "Bass", "Bass", 0xFFAABBCC),
        };
        // Tracks 1 and 2 share KickBus and so one category; the buses of tracks 3 and 5 have none.
        categories().setAllCategories({category("Kicks", "KickBus"), category("Vocals", "Vocals")});
        // These names are spelled exactly like the outputs of the tracks above; rename a bus in
        // both places.
        state.routeOutputProvider().setRouteOutputsExport(
            {RouteOutput(QStringLiteral("KickBus"), QStringLiteral("bus")),
             RouteOutput(QStringLiteral("Drums"), QStringLiteral("bus")),
             RouteOutput(QStringLiteral("Vocals"), QStringLiteral("bus")),
             RouteOutput(QStringLiteral("Bass"), QStringLiteral("bus"))});
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        state.utilityStatesProvider().setDaw(RunningDaw::protools);
    }

    static TrackModel track(const char *id, const char *name, const char *output, quint32 color,
                            bool selected = false)
    {
        return TrackModel({.id = QString::fromUtf8(id),
                           .name = QString::fromUtf8(name),
                           .output = QString::fromUtf8(output),
                           .color = color,
                           .selected = selected});
    }
    static ExportCategory category(const char *name, const char *route)
    {
        // The name doubles as the id, so two categories of one name would also share their id.
        return ExportCategory({.id = QString::fromUtf8(name),
                               .categoryName = QString::fromUtf8(name),
                               .routeOutput = RouteOutput(QString::fromUtf8(route), QStringLiteral("bus"))});
    }
    // A print of the session tracks; `selected` lists the positions of the
    // selected ones.
    PrintModel print(const char *name, QList<int> selected, bool favorite = false)
    {
        PrintModel p({.name = QString::fromUtf8(name), .tracks = data().sessionTracks, .favorite = favorite});
        // Flags are cleared first, so the result depends on the given positions alone and not on
        // selections a test made in the session tracks. An empty list gives a print with no track
        // selected.
        for (TrackModel &t : p.tracks)
            t.selected = false;
        // Positions are zero-based and unchecked: with five session tracks, 0 to 4 are valid.
        for (int i : selected)
            p.tracks[i].selected = true;
        return p;
    }

    ExportDataModel &data() { return state.exportProvider().value(); }
    ExportLocalData &categories() { return state.exportCategoriesProvider().value(); }
    Json storedFavorites() const
    {
        // A missing value becomes a null Json, which callers can tell from an empty array.
        return prefs::readJson(prefs::favoritePrints, env.prefs.store()).value_or(Json());
    }
    QStringList storedFavoriteNames() const
    {
        QStringList names;
        const Json stored = storedFavorites();
        // A null Json is no array, so nothing stored gives an empty list. An entry without a
        // "name" would make at() throw and fail the test.
        if (stored.is_array())
            for (const Json &p : stored)
                names << QString::fromStdString(p.at("name").get<std::string>());
        return names;
    }

    // The order of these members matters: state takes its preferences from env, so env must be
    // built before it. Destruction runs backwards, so the window and its children go while state
    // and env still exist.
    AppEnvironment env;
    StateContainer state{nullptr, env.prefs.shared()};
    QWidget window;
    // Not deleted by hand: the window is its parent and takes it down.
    Navigator *navigator = nullptr;
};

} // namespace velto::test
