/*
 * Checks the records behind an export print: the format, the categories, the observable category
 * list and the print that holds them. The helpers build records whose values differ from the read
 * defaults where that matters, so a field lost on the way shows up in a comparison. The JSON tests
 * write, read back and compare; the copy tests edit the source afterwards and check that the copy
 * stayed as it was. The notification tests count listener calls, so their expected numbers depend
 * on the exact sequence of edits.
 */
#include "core/models/export_local_data.h"
#include "core/models/print_model.h"
#include "core/models/record_json.h"
#include "core/utils/errors.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// match and selected are true and the colour is not the read default, so a copy that resets these
// fields can be told from one that keeps them.
ExportCategory category(const char *id, const char *name)
{
    return ExportCategory({.id = QString::fromUtf8(id),
                           .categoryName = QString::fromUtf8(name),
                           .routeOutput = RouteOutput(QStringLiteral("Drum Bus"), QStringLiteral("bus")),
                           .color = 0xFF00AA00,
                           .match = true,
                           .selected = true});
}

// The id doubles as the name. The parent is filled in because neither the JSON form nor copyWith()
// keeps it, and the tests need to see it go.
TrackModel track(const char *id, bool selected, bool exportable = true)
{
    return TrackModel({.id = QString::fromUtf8(id),
                       .name = QString::fromUtf8(id),
                       .selected = selected,
                       .isExportable = exportable,
                       .parent = QStringLiteral("FOLDER")});
}

// favorite and isSetSoloExport are false because a read without those keys gives true: a false
// that comes back was really carried by the form.
PrintModel samplePrint()
{
    PrintModel p({.format = FormatModel(Channel::mono, true),
                  .index = 2,
                  .name = QStringLiteral("Drums"),
                  .selected = true,
                  .tracks = {track("1", true), track("2", false, false)},
                  .categories = {category("c1", "Drums")},
                  .favorite = false,
                  .fromShortcut = true,
                  .isSetSoloExport = false,
                  .routeOutput = RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out")),
                  .selectionTimeline = Json{{"in", "00:00:01:00"}, {"out", "00:01:00:00"}}});
    p.startTime = QStringLiteral("1 1 1 1");
    p.stopTime = QStringLiteral("9 1 1 1");
    // These three lists come back empty from the JSON form, so the round-trip test clears them in
    // its expected value. A new member with the same behaviour needs the same treatment there.
    p.paths = {QStringLiteral("/bounces/Drums.wav")};
    p.audioInfo = Json::array({Json{{"rate", 48000}}});
    p.completedBounceKeys = {QStringLiteral("0|all")};
    return p;
}

TEST(FormatModelTest, JsonFormAndChannelRule)
{
    EXPECT_EQ(FormatModel(Channel::mono, true).toJson().dump(), R"({"channel":"mono","individualTracks":true})");
    // A missing individualTracks reads as false.
    EXPECT_EQ(FormatModel::fromJson(Json{{"channel", "stereo"}}), FormatModel(Channel::stereo, false));
    EXPECT_EQ(FormatModel::fromJson(Json{{"channel", "mono"}, {"individualTracks", true}}),
              FormatModel(Channel::mono, true));
    EXPECT_EQ(enumText(Channel::stereo), QStringLiteral("Channel.stereo"));
    // The channel is required and its name is case-sensitive. Even a value of the wrong type, such
    // as 1, gives StateError here, while a mistyped individualTracks gives RecordFormatError.
    for (const Json &bad : {Json::object(), Json{{"channel", "Stereo"}}, Json{{"channel", nullptr}},
                            Json{{"channel", 1}}})
        EXPECT_THROW(FormatModel::fromJson(bad), StateError) << bad.dump();
    EXPECT_THROW(FormatModel::fromJson(Json{{"channel", "mono"}, {"individualTracks", "no"}}),
                 RecordFormatError);
}

TEST(ExportCategoryTest, JsonFormDefaultsAndCopies)
{
    const ExportCategory c = category("c1", "Drums");
    // The category colour is a JSON number: 0xFF00AA00 is 4278233600 in decimal. TrackModel writes
    // its colour as hexadecimal text instead.
    EXPECT_EQ(c.toJson().dump(), R"({"id":"c1","categoryName":"Drums","routeOutput":)"
                                 R"({"name":"Drum Bus","type":"bus"},"color":4278233600,"match":true,"selected":true})");
    EXPECT_EQ(ExportCategory::fromJson(c.toJson()), c);

    // No key is required for a category, so an empty object reads as an unselected one with the
    // fallback colour. A colour of the wrong type is an error and does not take that fallback.
    const ExportCategory empty = ExportCategory::fromJson(Json::object());
    EXPECT_TRUE(empty.id.isEmpty() && empty.categoryName.isEmpty());
    EXPECT_FALSE(empty.routeOutput.has_value());
    EXPECT_EQ(empty.color, 0xFFFF6B3Du);
    EXPECT_FALSE(empty.match || empty.selected);
    EXPECT_THROW(ExportCategory::fromJson(Json{{"color", "red"}}), RecordFormatError);

    // Copies own their routing source.
    ExportCategory copy = c.copyWith();
    copy.routeOutput->name = QStringLiteral("Other");
    EXPECT_EQ(c.routeOutput->name, QStringLiteral("Drum Bus"));

    // Unlike copyWith(), fromExportCategory() keeps only the identity and the route; the colour
    // and both flags start again from their defaults.
    const ExportCategory fresh = ExportCategory::fromExportCategory(c);
    EXPECT_EQ(fresh.id, c.id);
    EXPECT_EQ(fresh.categoryName, c.categoryName);
    EXPECT_EQ(fresh.routeOutput, c.routeOutput);
    EXPECT_EQ(fresh.color, ExportCategory::defaultColor);
    EXPECT_FALSE(fresh.match || fresh.selected);
}

TEST(ExportLocalDataTest, HearsOnlyTheCategoriesItHolds)
{
    ExportLocalData data;
    int heard = 0;
    data.changes().addListener([&] { ++heard; });
    // Replacing the list counts as one change, however many categories it brings in.
    data.setAllCategories({category("a", "A"), category("b", "B")});
    EXPECT_EQ(heard, 1);
    // The setter is called on the element, yet the listener sits on the list: the list passes on
    // the changes of its elements.
    data.category(1).setSelected(false);
    EXPECT_EQ(heard, 2);

    // Categories of the old list are no longer heard after a replacement.
    ExportLocalData other;
    other.setAllCategories({category("x", "X")});
    data.setAllCategories({category("c", "C")});
    // Reset after both replacements, so that the next checks count the colour edits alone.
    heard = 0;
    other.category(0).setColor(1);
    EXPECT_EQ(heard, 0);
    data.category(0).setColor(1);
    EXPECT_EQ(heard, 1);

    data.addCategory(category("d", "D"));
    // The list is c, d at this point. Removing c moves d from position 1 to 0, and the list must
    // still hear d at its new place.
    data.removeCategory(data.categories().at(0));
    ASSERT_EQ(data.categories().size(), 1);
    EXPECT_EQ(data.categories().at(0).id, QStringLiteral("d"));
    heard = 0;
    data.category(0).setMatch(false);
    EXPECT_EQ(heard, 1);

    // The JSON list reads back the same.
    EXPECT_EQ(ExportLocalData::categoriesFromJson(data.categoriesToJson())[0], data.categories().at(0));
}

TEST(PrintModelTest, JsonFormKeysAndRoundTrip)
{
    const PrintModel p = samplePrint();
    const Json j = p.toJson();
    // Json keeps the keys in the order they were written, so comparing this list checks the order
    // as well as the names. completedBounceKeys has no key in the form.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"index", "name", "categories", "format", "tracks", "selected",
                                              "paths", "favorite", "fromShortcut", "audioInfo", "routeOutput",
                                              "isNOTExportable", "startTime", "stopTime", "selectionTimeline",
                                              "isSetSoloExport"}));
    // The paths are written out, although reading the form leaves the list empty.
    EXPECT_EQ(j["paths"], Json::array({"/bounces/Drums.wav"}));

    const PrintModel back = PrintModel::fromJson(j);
    // What the form leaves out: paths, audio information, bounce keys, track parents.
    PrintModel expected = p;
    expected.paths.clear();
    expected.audioInfo = Json::array();
    expected.completedBounceKeys.clear();
    for (auto &t : expected.tracks)
        t.parent.clear();
    EXPECT_EQ(back, expected);

    // No timeline selection stays none, so a queued copy equals its source.
    PrintModel none = expected;
    none.selectionTimeline.reset();
    const PrintModel noneBack = PrintModel::fromJson(none.toJson());
    EXPECT_FALSE(noneBack.selectionTimeline.has_value());
    EXPECT_EQ(noneBack, none);
}

TEST(PrintModelTest, ReadDefaults)
{
    // format is the one key given here; the other fields must fall back by themselves.
    const PrintModel p = PrintModel::fromJson(Json{{"format", {{"channel", "stereo"}}}});
    EXPECT_EQ(p.index, 0);
    EXPECT_TRUE(p.name.isEmpty());
    EXPECT_TRUE(p.favorite); // a print without "favorite" is a favourite
    EXPECT_FALSE(p.selected);
    EXPECT_TRUE(p.isSetSoloExport);
    EXPECT_FALSE(p.fromShortcut);
    EXPECT_FALSE(p.routeOutput.has_value());
    // A missing timeline key reads as an empty object, whereas a print without a selection comes
    // back with none from its own form. The two states do not compare equal.
    EXPECT_EQ(p.selectionTimeline, Json::object());
    EXPECT_TRUE(p.tracks.isEmpty() && p.categories().isEmpty() && p.paths.isEmpty());

    PrintModel notFavourite = samplePrint();
    EXPECT_FALSE(PrintModel::fromJson(notFavourite.toJson()).favorite);

    EXPECT_THROW(PrintModel::fromJson(Json::object()), StateError); // no format
    // A format of the wrong type is a RecordFormatError, while a missing one is a StateError. The
    // index must also fit its integer type: 1e12 is a whole number but far above 2147483647.
    for (const Json &bad : {Json{{"format", {{"channel", "mono"}}}, {"index", "1"}},
                            Json{{"format", {{"channel", "mono"}}}, {"tracks", "a"}},
                            Json{{"format", {{"channel", "mono"}}}, {"index", 1e12}},
                            Json{{"format", "mono"}}})
        EXPECT_THROW(PrintModel::fromJson(bad), RecordFormatError) << bad.dump();
}

// The flag is raised by a track that is both selected and not exportable. In the first case track
// 1 is both, giving true; in the second it is not selected, so it does not count.
// getSelectedTracks() ignores exportability, hence 2 in the first case.
TEST(PrintModelTest, NotExportableFlagAndSelectedTracks)
{
    struct Case {
        TrackList tracks;
        bool notExportable;
        int selected;
    };
    const Case cases[] = {
        {{track("1", true, false), track("2", true)}, true, 2},
        {{track("1", false, false), track("2", true)}, false, 1},
        {{track("1", false), track("2", false)}, false, 0},
        {{}, false, 0},
    };
    for (const auto &c : cases) {
        PrintModel p({.tracks = c.tracks});
        EXPECT_EQ(p.isNotExportable(), c.notExportable);
        EXPECT_EQ(p.toJson()["isNOTExportable"], c.notExportable);
        EXPECT_EQ(p.getSelectedTracks().size(), c.selected);
    }
}

TEST(PrintModelTest, CancelCopySharesNothingWithTheLivePrint)
{
    PrintModel live = samplePrint();
    // copyWith() keeps the paths, which a JSON round trip would lose, but drops the completed
    // bounce keys and the track parents.
    const PrintModel cancelCopy = live.copyWith();
    EXPECT_TRUE(cancelCopy.fromShortcut);
    EXPECT_EQ(cancelCopy.selectionTimeline, live.selectionTimeline);
    EXPECT_EQ(cancelCopy.paths, live.paths);
    EXPECT_TRUE(cancelCopy.completedBounceKeys.isEmpty());
    EXPECT_TRUE(cancelCopy.tracks[0].parent.isEmpty());

    // Edits made in the dialog do not reach the copy kept for Cancel.
    live.addCategory(category("c2", "Bass"));
    live.category(0).setSelected(false);
    live.tracks[0].selected = false;
    live.format.channel = Channel::stereo;
    live.routeOutput->name = QStringLiteral("Out 3-4");
    // Stops the test here if the size is wrong, since the next check reads element 0.
    ASSERT_EQ(cancelCopy.categories().size(), 1);
    EXPECT_TRUE(cancelCopy.categories().at(0).selected);
    EXPECT_TRUE(cancelCopy.tracks[0].selected);
    EXPECT_EQ(cancelCopy.format.channel, Channel::mono);
    EXPECT_EQ(cancelCopy.routeOutput->name, QStringLiteral("Out 1-2"));
}

TEST(PrintModelTest, NotificationsReachListenersButNotCopies)
{
    PrintModel p = samplePrint();
    int heard = 0;
    p.changes().addListener([&] { ++heard; });
    // Copied after the listener was added, so a copy that took the listeners along would raise the
    // count at the end.
    const PrintModel copy = p.copyWith();
    // setFavorites() toggles: the sample starts as false, becomes true, then false again.
    p.setFavorites();
    EXPECT_TRUE(p.favorite);
    p.setFavorites();
    EXPECT_FALSE(p.favorite);
    // Both paths are appended to the one already there, giving 3, with a single notification.
    p.addPaths({QStringLiteral("/b/2.wav"), QStringLiteral("/b/3.wav")});
    EXPECT_EQ(p.paths.size(), 3);
    p.category(0).setSelected(false); // an element's change is the print's change
    p.toggleSelected();
    EXPECT_FALSE(p.selected);
    p.setFormat(FormatModel(Channel::stereo, false));
    EXPECT_EQ(p.format, FormatModel(Channel::stereo, false));
    // Two favourite toggles, one addPaths(), one category change, one selection toggle and one
    // format change make 6.
    EXPECT_EQ(heard, 6);
    copy.notifyListeners();
    EXPECT_EQ(heard, 6);
}

} // namespace
