/*
 * Checks two walks that collect the tracks feeding a named bus, over small sessions built by hand.
 * Both go from a track's input to the tracks that output to it, but the Pro Tools walk also uses
 * folder parents and drops aux tracks, while the Logic walk keeps them. The order of the results
 * is part of what is checked.
 */
#include "core/daw/print/route_walks.h"

#include "support/route_names.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The name doubles as the id, so a parent can be given by the folder's name.
TrackModel track(const char *name, TrackType type, const char *input, const char *output, const char *parent = "")
{
    return TrackModel({.id = QString::fromLatin1(name),
                       .name = QString::fromLatin1(name),
                       .type = type,
                       .input = QString::fromLatin1(input),
                       .output = QString::fromLatin1(output),
                       .parent = QString::fromLatin1(parent)});
}

using velto::test::names;

TEST(RouteWalksTest, ProToolsWalkFollowsFolderChildrenAndLeavesOutAuxTracksAndTheRoutesOwnFolder)
{
    // Kick and Inner output to Drum Bus directly. Snare comes in through the input of Snare Aux,
    // which is itself left out. Hat is a child of Drums, Hat Mic shares its Hat Bus, and Shaker
    // feeds Inner through Perc Bus.
    const TrackList session{
        track("Drums", TrackType::routingFolder, "Drum Bus", "Drum Bus"),
        track("Kick", TrackType::audio, "", "Drum Bus"),
        track("Snare Aux", TrackType::aux, "Snare Bus", "Drum Bus", "Drums"),
        track("Hat", TrackType::audio, "", "Hat Bus", "Drums"),
        track("Inner", TrackType::routingFolder, "Perc Bus", "Drum Bus", "Drums"),
        track("Snare", TrackType::audio, "", "Snare Bus"),
        track("Hat Mic", TrackType::audio, "", "Hat Bus"),
        track("Shaker", TrackType::audio, "", "Perc Bus"),
        track("Vox", TrackType::audio, "", "Vox Bus"),
    };
    EXPECT_EQ(names(getTracksFromRouteForCategories(QStringLiteral("Drum Bus"), session)),
              QStringList({"Kick", "Inner", "Snare", "Hat", "Hat Mic", "Shaker"}));
    EXPECT_EQ(names(getTracksFromRouteForCategories(QStringLiteral("Vox Bus"), session)), QStringList({"Vox"}));
    EXPECT_TRUE(getTracksFromRouteForCategories(QStringLiteral("Nowhere"), session).isEmpty());
}

TEST(RouteWalksTest, LogicWalkGoesBreadthFirstThroughInputsAndKeepsAuxTracks)
{
    // X is fed by A, whose input Y is fed by B and D. C outputs to Z, which the walk never
    // reaches.
    const TrackList session{
        track("B", TrackType::audio, "", "Y"),
        track("A", TrackType::aux, "Y", "X"),
        track("C", TrackType::audio, "", "Z"),
        // A loop back to X ends at the visited name.
        track("D", TrackType::audio, "X", "Y"),
    };
    EXPECT_EQ(names(getTracksFromRouteForCategoriesLogic(QStringLiteral("X"), session)),
              QStringList({"A", "B", "D"}));
    // Indexes point into the session but come in walk order: A is 1, B is 0, D is 3.
    EXPECT_EQ(logicRouteTrackIndexes(QStringLiteral("X"), session), QList<qsizetype>({1, 0, 3}));
}

} // namespace
