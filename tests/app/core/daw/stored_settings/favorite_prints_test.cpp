/*
 * Checks how stored favourite prints are rebuilt from JSON text against the tracks of the current
 * session. The tests turn a list of prints into text, hand it over directly or through a temporary
 * preference store, and then look at the prints of the model. A rebuild drops the old favourites,
 * keeps the other prints ahead of the new ones and finds tracks through the route names of the
 * selected categories. Text that can't be decoded, or that expands to too many tracks, must leave
 * the model as it was and log the reason.
 */
#include "core/daw/stored_settings/favorite_prints.h"

#include "core/config/preference_keys.h"
#include "core/utils/errors.h"
#include "support/console_capture.h"
#include "support/route_names.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr quint32 kRed = 0xFFFF0000;
constexpr quint32 kBlue = 0xFF0000FF;

TrackModel track(const char *name, const char *output, quint32 color, const char *input = "")
{
    return TrackModel({.id = QString::fromLatin1(name),
                       .name = QString::fromLatin1(name),
                       .input = QString::fromLatin1(input),
                       .output = QString::fromLatin1(output),
                       .color = color});
}

// A route of std::nullopt leaves routeOutput unset, which is how a category without a routing
// source is built; any name given becomes an output of type "bus". The id equals the name, so two
// calls with one name give categories with the same id.
ExportCategory category(const char *name, std::optional<const char *> route, bool selected = true)
{
    ExportCategory::Init init;
    init.id = QString::fromLatin1(name);
    init.categoryName = QString::fromLatin1(name);
    if (route)
        init.routeOutput = RouteOutput(QString::fromLatin1(*route), QStringLiteral("bus"));
    init.selected = selected;
    return ExportCategory(init);
}

PrintModel favorite(const char *name, std::vector<ExportCategory> categories)
{
    PrintModel::Init init;
    init.name = QString::fromLatin1(name);
    init.categories = std::move(categories);
    init.favorite = true;
    init.isSetSoloExport = false;
    return PrintModel(std::move(init));
}

// Uses the program's own serialiser, so the tests feed the reader the format that printsToJson
// writes and need no hand-written JSON for valid input.
QString storedText(const PrintList &prints) { return json::dump(printsToJson(prints)); }

using velto::test::names;

class FavoritePrintsTest : public ::testing::Test {
protected:
    // Starts from one ordinary print at index 0 and one favourite at index 1, so a rebuild that
    // drops the wrong one shows up. "Synth" is red on the otherwise blue "Bass Bus" on purpose: it
    // gives that bus mixed colours, while "Drum Bus" has red alone.
    void SetUp() override
    {
        model.sessionTracks = {track("Kick", "Drum Bus", kRed), track("Snare", "Drum Bus", kRed),
                               track("Bass", "Bass Bus", kBlue), track("Synth", "Bass Bus", kRed),
                               track("Vox", "Vox Bus", kBlue)};
        PrintModel::Init plain;
        plain.name = QStringLiteral("Mix");
        model.addPrint(PrintModel(plain));
        model.addPrint(favorite("Old favourite", {}));
    }

    test::TempPreferenceStore prefs;
    test::ConsoleCapture console;
    ExportDataModel model;
};

TEST_F(FavoritePrintsTest, RebuildReplacesTheFavouritesAndTakesTheSessionTracksOfTheCategories)
{
    // "Active. Bass Bus" still has to find the tracks whose output is "Bass Bus", so the match
    // can't be plain equality of the two names. "Unselected" points to a bus that has a track,
    // "Vox", which must stay out of the print.
    const PrintList stored{favorite("Drums", {category("Drums", "Drum Bus"), category("Drums too", "Drum Bus"),
                                              category("Unselected", "Vox Bus", false)}),
                           favorite("Bass", {category("Bass", "Active. Bass Bus")})};
    prefs.store().setString(prefs::favoritePrints.name, storedText(stored));

    getFavoritePrintsLocal(Daw::protools, model, prefs.store());

    // "Mix" plus the two stored favourites makes three; "Old favourite" is gone although the
    // stored text never mentions it.
    ASSERT_EQ(model.prints().size(), 3);
    EXPECT_EQ(model.prints()[0].name, QStringLiteral("Mix"));
    const PrintModel &drums = model.prints()[1];
    EXPECT_EQ(drums.name, QStringLiteral("Drums"));
    EXPECT_EQ(drums.index, 1);
    EXPECT_TRUE(drums.favorite);
    EXPECT_FALSE(drums.selected);
    EXPECT_FALSE(drums.isSetSoloExport);
    // Two selected categories on one bus give its tracks twice.
    EXPECT_EQ(names(drums.tracks), QStringList({"Kick", "Snare", "Kick", "Snare"}));
    for (const auto &t : drums.tracks)
        EXPECT_TRUE(t.selected);
    // One colour among the tracks: the category takes it; the unselected
    // category keeps its own.
    EXPECT_EQ(drums.categories()[0].color, kRed);
    EXPECT_EQ(drums.categories()[2].color, ExportCategory::defaultColor);

    const PrintModel &bass = model.prints()[2];
    EXPECT_EQ(bass.index, 2);
    EXPECT_EQ(names(bass.tracks), QStringList({"Bass", "Synth"}));
    // Mixed colours: the default colour.
    EXPECT_EQ(bass.categories()[0].color, ExportCategory::defaultColor);

    // The session's own tracks are selected; the rest keep their flag.
    QStringList selected;
    for (const auto &t : model.sessionTracks)
        if (t.selected)
            selected.append(t.name);
    // "Vox" is missing because the one category that routes to its bus is not selected. The
    // rebuild therefore changes the session's tracks as well as the copies held by the prints.
    EXPECT_EQ(selected, QStringList({"Kick", "Snare", "Bass", "Synth"}));
}

TEST_F(FavoritePrintsTest, ACategoryWithoutRoutingSourceGivesNoTracksAndTheFollowingFavouritesStay)
{
    // The category without a source comes first, both in its print and in the list, so giving up
    // at that point would lose "Vox" and the print "After".
    const PrintList stored{favorite("Broken", {category("No source", std::nullopt), category("Vox", "Vox Bus")}),
                           favorite("After", {category("Drums", "Drum Bus")})};
    const QString text = storedText(stored);

    getFavoritePrintsFrom(Daw::protools, model, text);

    ASSERT_EQ(model.prints().size(), 3);
    EXPECT_EQ(model.prints()[1].name, QStringLiteral("Broken"));
    EXPECT_EQ(names(model.prints()[1].tracks), QStringList({"Vox"}));
    EXPECT_EQ(model.prints()[2].name, QStringLiteral("After"));
    EXPECT_EQ(names(model.prints()[2].tracks), QStringList({"Kick", "Snare"}));
}

TEST_F(FavoritePrintsTest, StoredTextThatDoesNotDecodeChangesNothing)
{
    // The texts fail at different depths: the first is not JSON, the second is an object where a
    // list is expected, and the third is a list whose entry can't be read as a print.
    for (const QString &text : {QStringLiteral("{not json"), QStringLiteral("{\"a\":1}"),
                                QStringLiteral("[{\"name\":\"no format\"}]")}) {
        // Cleared per round so that the message found below comes from this text and not from an
        // earlier one.
        console.clear();
        getFavoritePrintsFrom(Daw::protools, model, text);
        ASSERT_EQ(model.prints().size(), 2) << text.toStdString();
        EXPECT_EQ(model.prints()[1].name, QStringLiteral("Old favourite"));
        EXPECT_TRUE(console.contains(QStringLiteral("Raw string: ") + text)) << text.toStdString();
    }
    // Nothing stored: nothing happens.
    getFavoritePrintsLocal(Daw::protools, model, prefs.store());
    EXPECT_EQ(model.prints().size(), 2);
}

TEST_F(FavoritePrintsTest, WithoutSessionTracksThePrintsKeepTheirCategoriesColours)
{
    // With no tracks there is no colour to derive, so the stored blue must survive instead of
    // falling back to the default colour.
    model.sessionTracks.clear();
    ExportCategory drums = category("Drums", "Drum Bus");
    drums.color = kBlue;
    getFavoritePrintsFrom(Daw::protools, model, storedText({favorite("Drums", {drums})}));
    ASSERT_EQ(model.prints().size(), 2);
    EXPECT_TRUE(model.prints()[1].tracks.isEmpty());
    EXPECT_EQ(model.prints()[1].categories()[0].color, kBlue);
}

TEST_F(FavoritePrintsTest, LogicProAddsTheTracksFeedingTheBusThroughInputsOnceByName)
{
    // "Kick" reaches "Drum Bus" indirectly: it outputs to "Sub Bus", which is the input of
    // "Group", and "Group" outputs to "Drum Bus".
    model.sessionTracks = {track("Group", "Drum Bus", kRed, "Sub Bus"), track("Kick", "Sub Bus", kRed),
                           track("Snare", "Drum Bus", kRed)};
    const QString text = storedText({favorite("Drums", {category("Drums", "Drum Bus")})});

    getFavoritePrintsFrom(Daw::protools, model, text);
    EXPECT_EQ(names(model.prints()[1].tracks), QStringList({"Group", "Snare"}));

    // The same model is rebuilt again, so the favourite of the first call is replaced and the
    // count stays at two. The feeding track "Kick" comes after the direct ones.
    getFavoritePrintsFrom(Daw::logicpro, model, text);
    ASSERT_EQ(model.prints().size(), 2);
    EXPECT_EQ(names(model.prints()[1].tracks), QStringList({"Group", "Snare", "Kick"}));
}

} // namespace

namespace {

// A stored text that repeats a category makes a copy of its tracks per
// repetition: past the stated limit the text is refused as undecodable and
// the favourites stay as they were.
TEST_F(FavoritePrintsTest, AStoredTextThatExpandsPastTheLimitIsRefused)
{
    // All the tracks share one bus, so a selected category on it costs exactly 1000 tracks.
    TrackList session;
    for (int i = 0; i < 1000; ++i)
        session.append(TrackModel({.id = QString::number(i), .name = QStringLiteral("T%1").arg(i), .output = QStringLiteral("Bus")}));
    const auto repeated = [](int times) {
        std::vector<ExportCategory> categories;
        for (int i = 0; i < times; ++i)
            categories.push_back(category("Same", "Bus"));
        return categories;
    };
    // The division must leave no remainder, or the exact comparison with the limit below could not
    // hold.
    const int withinLimit = static_cast<int>(kFavoritePrintTracksLimit / 1000);
    for (const Daw daw : {Daw::protools, Daw::logicpro}) {
        // Exactly at the limit, spread over two prints: rebuilt.
        const PrintList atLimit{favorite("A", repeated(withinLimit - 1)), favorite("B", repeated(1))};
        const FavoritePrintsRebuild rebuilt = rebuildFavoritePrints(storedText(atLimit), session, daw);
        ASSERT_EQ(rebuilt.prints.size(), 2u);
        EXPECT_EQ(rebuilt.prints[0].tracks.size() + rebuilt.prints[1].tracks.size(), kFavoritePrintTracksLimit);
        // One category more: refused.
        const PrintList past{favorite("A", repeated(withinLimit)), favorite("B", repeated(1))};
        EXPECT_THROW(rebuildFavoritePrints(storedText(past), session, daw), VeltoError);
    }

    // rebuildFavoritePrints throws, but the entry point that reads the store must catch the error,
    // log it and keep the model's prints.
    model.sessionTracks = session;
    const PrintList past{favorite("A", repeated(withinLimit + 1))};
    prefs.store().setString(prefs::favoritePrints.name, storedText(past));
    getFavoritePrintsLocal(Daw::protools, model, prefs.store());
    ASSERT_EQ(model.prints().size(), 2);
    EXPECT_EQ(model.prints()[1].name, QStringLiteral("Old favourite"));
    EXPECT_TRUE(console.contains(
        QStringLiteral("Error decoding favorite prints: the favourite prints reach more than %1 tracks")
            .arg(kFavoritePrintTracksLimit)));
}

} // namespace
