/*
 * Exercises the functions behind the settings page: confirming, restoring defaults, editing and
 * moving categories, and picking colours. A test that needs state builds its own StateContainer,
 * seeds it through the notifiers, calls the action and reads the notifiers back. Categories and
 * tracks are linked by the category id, which a track holds in lower case, so a change to a
 * category can reorder or recolour the import list. Tests that care about persistence also pass in
 * a preference store and check which keys were written or left absent, because several actions
 * change memory without saving.
 */
#include "features/settings/settings_actions.h"

#include "core/config/preference_keys.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/temp_preference_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Records the keys in the order they are written.
class RecordingPreferenceStore : public JsonFilePreferenceStore {
public:
    using JsonFilePreferenceStore::JsonFilePreferenceStore;
    // The key is noted first and the write then goes on to the base class, so a test can check the
    // order of writes and still read the stored values back.
    void setValue(const QString &key, const Json &value) override
    {
        written.append(key);
        JsonFilePreferenceStore::setValue(key, value);
    }
    // Holds one entry per call. A key written twice appears twice, so comparing the whole list
    // also catches a repeated write.
    QStringList written;
};

// The id serves as both string arguments of the class, and every type id as both arguments of its
// type. category("Drums", 1) therefore has colour 1, id and name "Drums", and no types.
InstrumentClass category(const QString &id, quint32 color, QStringList typeIds = {})
{
    InstrumentTypeList types;
    for (const auto &t : typeIds)
        types.append(InstrumentType(t, t));
    return InstrumentClass(color, id, types, id);
}

// The category id is lower-cased for the track's type, so "Drums" becomes "drums", while
// instrumentType keeps its case to match type ids such as "Kick".
Instrument track(const QString &name, const QString &categoryId, const QString &instrumentType)
{
    Instrument t({.name = name, .type = categoryId.toLower()});
    t.instrumentType = instrumentType;
    return t;
}

QStringList ids(const InstrumentClassNotifier &classes)
{
    QStringList out;
    for (const auto &c : classes.categories())
        out << c.id;
    return out;
}

QStringList trackNames(const InstrumentNotifier &n)
{
    QStringList out;
    for (const auto &t : n.tracks())
        out << t.name;
    return out;
}

// Confirming has effects that must all have happened when the call returns: the writes, one
// report, the new track colours and the new track order. The report coroutine never suspends, so
// its results can be read straight afterwards.
TEST(ConfirmSettingsTest, StoresInOrderThenReportsRecoloursAndSortsTheImportList)
{
    QTemporaryDir dir;
    auto store = std::make_shared<RecordingPreferenceStore>(dir.filePath(QStringLiteral("p.json")));
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    // Snare is listed before Kick here, while the tracks below arrive as Kick, Lead, Snare.
    // Neither the arrival order nor the alphabet gives the expected result, so it can come only
    // from the categories and their types.
    classes.setCategories({category("Vocals", 0xFF112233, {"Vocal"}), category("Drums", 0xFF445566, {"Snare", "Kick"})});
    auto &n = state.instrumentNotifierProvider();
    n.setInstruments({track("Kick", "Drums", "Kick"), track("Lead", "Vocals", "Vocal"), track("Snare", "Drums", "Snare")});
    n.setPresetName(QStringLiteral("Live"));
    InstrumentClassList reported;
    int reports = 0;
    // The coroutine reaches its captures through the closure, so report is a named object that
    // outlives the call, as do the two variables it refers to.
    CategoryReport report = [&](InstrumentClassList list) -> QCoro::Task<void> {
        ++reports;
        reported = list;
        co_return;
    };

    confirmSettings(state, report, *store);

    // The whole sequence is compared, so an added, dropped, repeated or moved write fails the
    // test. The keys are spelled out as text rather than taken from prefs, which also pins the
    // names under which existing settings are stored.
    EXPECT_EQ(store->written,
              (QStringList{"classesConfigTest1", "isStripSilenceActive", "isPreferencesSetTest", "isStereoMonoActive",
                           "renamingStyle", "importSettings", "importSettingsLogic", "clipRenameSettings",
                           "clipRenameSettingsLogic", "trackRenameSettings", "colorCodeSettings",
                           "colorCodeSettingsLogic", "trackHeight", "presetName"}));
    EXPECT_EQ(prefs::stored(prefs::isPreferencesSetTest, *store), true);
    EXPECT_EQ(prefs::stored(prefs::presetName, *store), QStringLiteral("Live"));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, classes.categories());
    // Ordered by the categories' types: Vocal, then Snare, then Kick.
    EXPECT_EQ(trackNames(n), (QStringList{"Lead", "Snare", "Kick"}));
    // Lead belongs to Vocals and takes 0xFF112233. Kick and Snare both belong to Drums and take
    // 0xFF445566.
    for (const auto &t : n.tracks())
        EXPECT_EQ(t.color, t.name == u"Lead" ? 0xFF112233u : 0xFF445566u) << t.name.toStdString();
}

// The second round starts from categories that were edited after the first restore. If those edits
// had leaked into the templates, the second restore would bring the edited values back and the
// comparison would fail.
TEST(RestoreDefaultsTest, RestoresTheSameDefaultsTwiceAfterEdits)
{
    TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
    auto &classes = state.instrumentClassProvider();
    auto &n = state.instrumentNotifierProvider();
    // Copied before any edit, so it stays a fixed yardstick for both rounds and for the final
    // check of the templates.
    const InstrumentClassList templates = classes.templates();
    ASSERT_EQ(templates.size(), 15);
    // These two settings are set once, outside the loop, because a restore leaves them alone. They
    // must still hold these values after two restores.
    n.setImportSettingsLogic(LogicAudioOperation::change);
    n.setClipRenameSettingsLogic(RenameOption::renameClip);

    for (int round = 0; round < 2; ++round) {
        // Every value checked after the restore is first moved off its default: the threshold goes
        // from -10 to -96 and the track height from 1 to 3.
        classes.setCategories({category("Mine", 0xFF000001)});
        n.setStripThreshold(-10);
        n.setTrackHeight(1);
        restoreDefaults(state);
        EXPECT_EQ(classes.categories(), templates);
        EXPECT_EQ(n.stripThreshold(), -96);
        EXPECT_EQ(n.trackHeight(), 3);
        EXPECT_EQ(n.presetName(), QStringLiteral("Default"));
        // Edits after a restore never reach the templates.
        addCategory(classes);
        pickPlainColor(classes, 0, kOpaqueBlack);
        // The types lie one level below the category, so this reaches a list that a shallow copy
        // of the templates would still share.
        classes.setTypes(1, {});
    }
    EXPECT_EQ(classes.templates(), templates);
    EXPECT_EQ(n.importSettingsLogic(), LogicAudioOperation::change);
    EXPECT_EQ(n.clipRenameSettingsLogic(), RenameOption::renameClip);
    // Restoring changes memory alone. The threshold was reset twice, yet its key never reached the
    // store.
    EXPECT_FALSE(prefs.store().contains(prefs::stripThreshold.name));
}

// The first free name has no suffix, and numbering starts at 1 with the second add. The ids have
// to differ because they identify the categories.
TEST(AddCategoryTest, ThreeAddsGiveCustomCustom1Custom2)
{
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("Drums", 1)});
    for (int i = 0; i < 3; ++i)
        addCategory(classes);
    EXPECT_EQ(ids(classes), (QStringList{"Drums", "Custom", "Custom-1", "Custom-2"}));
    // Index 0 is the seeded Drums, so the loop covers the three added ones. Each starts with its
    // name equal to its id, no types and no route.
    for (qsizetype i = 1; i < 4; ++i) {
        EXPECT_EQ(classes.categories()[i].color, kNewCategoryColor);
        EXPECT_EQ(classes.categories()[i].name, classes.categories()[i].id);
        EXPECT_TRUE(classes.categories()[i].types.isEmpty());
        EXPECT_TRUE(classes.categories()[i].route.isEmpty());
    }
}

// The drop value names a gap in the list as it stood before the move, from 0 (above the first) to
// 4 (below the last). Moving 0 to gap 2 takes A out first, which leaves B, C, D, so A goes in at
// index 1. Moving 2 to gap 1 goes upwards and needs no such correction.
TEST(MoveCategoryTest, DropsWhereTheListWasBeforeTheMoveAndTheImportListFollows)
{
    struct Case {
        int from;
        int drop;
        QStringList order;
    };
    const QList<Case> table{
        {0, 2, {"B", "A", "C", "D"}}, // A between B and C
        {0, 4, {"B", "C", "D", "A"}}, // A below D
        {3, 0, {"D", "A", "B", "C"}}, // D to the top
        {2, 1, {"A", "C", "B", "D"}},
    };
    // Each case gets a fresh state, so one move does not change the starting order of the next.
    for (const auto &c : table) {
        StateContainer state;
        auto &classes = state.instrumentClassProvider();
        classes.setCategories({category("A", 1), category("B", 2), category("C", 3), category("D", 4)});
        auto &n = state.instrumentNotifierProvider();
        // The tracks are seeded in the reverse of the category order. They can match the expected
        // order only if the move sorts them again.
        n.setInstruments({track("d1", "D", "x"), track("c1", "C", "x"), track("b1", "B", "x"), track("a1", "A", "x")});
        moveCategory(state, c.from, c.drop);
        EXPECT_EQ(ids(classes), c.order) << c.from << " -> " << c.drop;
        // Track types are in lower case, so they are raised to compare with the category ids: "b"
        // becomes "B".
        QStringList trackOrder;
        for (const auto &t : n.tracks())
            trackOrder << t.type.toUpper();
        EXPECT_EQ(trackOrder, c.order) << c.from << " -> " << c.drop;
    }
}

// Unfolding a row folds the one that was open, and toggling the open row folds it again, so no row
// or one row is open.
TEST(CategoryRowActionsTest, OneRowUnfoldsAtATime)
{
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("A", 1), category("B", 2), category("C", 3)});
    toggleExpanded(classes, 0);
    toggleExpanded(classes, 2);
    EXPECT_FALSE(classes.categories()[0].expanded);
    EXPECT_TRUE(classes.categories()[2].expanded);
    toggleExpanded(classes, 2);
    for (const auto &c : classes.categories())
        EXPECT_FALSE(c.expanded);
}

// The text is taken as typed: the spaces around "Keys" stay and an empty name is accepted. Since
// the id follows the name, code that looks up a category must cope with empty and repeated ids.
TEST(CategoryRowActionsTest, TypingSetsNameAndIdEvenWhenEmpty)
{
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("A", 1)});
    // Created after the seeding, so the signal from setCategories is not counted. The final count
    // of 0 shows that renaming does not announce itself to listeners.
    QSignalSpy changed(&classes, &StateHolder::changed);
    renameCategory(classes, 0, QStringLiteral(" Keys "));
    EXPECT_EQ(classes.categories()[0].id, QStringLiteral(" Keys "));
    EXPECT_EQ(classes.categories()[0].name, QStringLiteral(" Keys "));
    renameCategory(classes, 0, QString());
    EXPECT_EQ(classes.categories()[0].id, QString());
    EXPECT_EQ(changed.count(), 0);
}

// Drums holds only types the global list already has, so deleting it adds nothing. Mine holds
// Kick, which is known, and the custom "ambi", which is not, so the list grows by exactly one.
TEST(CategoryRowActionsTest, DeletingHandsMissingTypesBackToTheGlobalList)
{
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    auto &types = state.instrumentTypeProvider();
    const auto before = types.types();
    InstrumentClass mine = category("Mine", 1, {"Kick"});
    mine.types.append(InstrumentType::custom(QStringLiteral("u-1"), QStringLiteral("ambi")));
    classes.setCategories({category("Drums", 2, {"Kick", "Snare"}), mine});

    deleteCategory(classes, types, 0);
    EXPECT_EQ(types.types(), before);
    // Index 0 again, because Mine moved up when Drums was removed.
    deleteCategory(classes, types, 0);
    ASSERT_EQ(types.types().size(), before.size() + 1);
    EXPECT_EQ(types.types().last().name, QStringLiteral("ambi"));
    EXPECT_TRUE(classes.categories().isEmpty());
}

// The marker "Active. " is cut off before storing, so "Active. Bus 1" becomes "Bus 1".
TEST(CategoryRowActionsTest, RouteIsStoredWithoutItsMarker)
{
    StateContainer state;
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("A", 1)});
    setCategoryRoute(classes, 0, RouteOutput(QStringLiteral("Active. Bus 1"), QStringLiteral("bus")));
    EXPECT_EQ(classes.categories()[0].route, QStringLiteral("Bus 1"));
}

// Only 1 takes the singular; 0 uses the plural form.
TEST(CategoryRowActionsTest, InstrumentCountTexts)
{
    EXPECT_EQ(instrumentCountText(1), QStringLiteral("1 instrument"));
    EXPECT_EQ(instrumentCountText(0), QStringLiteral("0 instruments"));
    EXPECT_EQ(instrumentCountText(12), QStringLiteral("12 instruments"));
}

// RunningDaw::logic reads styleLogic, while protools and none read style. In every case the unused
// style would give a different colour, so reading the wrong one fails. The first case, for
// example, gives black from "None", where "Color palette" would give the category's own colour.
TEST(CategoryRowActionsTest, CircleColourFollowsTheDetectedDawsStyle)
{
    const InstrumentClass c = category("A", 0xFF123456);
    struct Case {
        RunningDaw daw;
        QString style;
        QString styleLogic;
        quint32 shown;
    };
    const QList<Case> cases{
        {RunningDaw::protools, "None", "Color palette", kOpaqueBlack},
        {RunningDaw::none, "Default", "Color palette", kDefaultCategoryColor},
        {RunningDaw::protools, "Color palette", "Default", 0xFF123456},
        {RunningDaw::logic, "None", "Auto (96)", kDefaultCategoryColor},
        {RunningDaw::logic, "None", "Auto (24)", kDefaultCategoryColor},
        {RunningDaw::logic, "None", "Color palette", 0xFF123456},
    };
    for (const auto &k : cases)
        EXPECT_EQ(categoryDisplayColor(c, k.daw, k.style, k.styleLogic), k.shown) << k.style.toStdString();
}

// Fixes the swatches by position as well as by value, because the picker shows them in list order
// and an inserted or lost entry would shift everything behind it.
TEST(ColorPickerActionsTest, SwatchTablesInTheirOrder)
{
    const auto &pt = proToolsSwatches();
    ASSERT_EQ(pt.size(), 68);
    // One occurrence shows that the repeated cell was left out. The colour sits at index 14 and a
    // different one follows at 15.
    EXPECT_EQ(pt.count(0xFF00BE2D), 1);
    EXPECT_EQ(pt.first(), 0xFF2D2FF3u);
    EXPECT_EQ(pt[14], 0xFF00BE2Du);
    EXPECT_EQ(pt[15], 0xFF00BE53u); // the repeated cell is skipped
    // The sum is 66, the last index but one in a list of 68.
    EXPECT_EQ(pt[22 + 23 + 21], kDefaultCategoryColor);
    EXPECT_EQ(pt.last(), 0xFF122052u);

    const auto &logic = logicSwatches();
    ASSERT_EQ(logic.size(), 96);
    const QList<quint32> firstRow{0xFFCC331B, 0xFFCA4E1E, 0xFFC86F23, 0xFFC5992A, 0xFFC2C231, 0xFF95C230,
                                  0xFF67C330, 0xFF37C22E, 0xFF00C23C, 0xFF00C259, 0xFF00C279, 0xFF00C29C,
                                  0xFF00C3C1, 0xFF00B9D2, 0xFF2B96CE, 0xFF3581D3, 0xFF3E67D6, 0xFF4578DB,
                                  0xFF413DCD, 0xFF5839CB, 0xFF7234C9, 0xFF8D2BC5, 0xFFA414BD, 0xFFCD12BD};
    EXPECT_EQ(logic.mid(0, 24), firstRow);
    EXPECT_EQ(logic[24], 0xFFA0321Eu); // number 2 opens the second row
    EXPECT_EQ(logic.last(), 0xFF511A4Bu); // number 73 closes the last
    // The default colour is an ordinary entry of proToolsSwatches but is absent here, so code must
    // not expect to find it in both tables.
    EXPECT_FALSE(logic.contains(kDefaultCategoryColor));
}

// A swatch pick recolours the category and its tracks, folds the row, stores and signals once. A
// plain pick only recolours the category and folds the row.
TEST(ColorPickerActionsTest, SwatchPickRecoloursAndStoresPlainPicksChangeTheCategoryAlone)
{
    TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("Drums", 1, {"Kick"}), category("Bass", 2, {"Bass"})});
    classes.editCategory(1)->expanded = true;
    auto &n = state.instrumentNotifierProvider();
    n.setInstruments({track("Kick", "Drums", "Kick"), track("Bass", "Bass", "Bass")});
    // Set up after the seeding and the direct edit. The count is 1 after the swatch pick and still
    // 1 at the end, so neither editCategory nor a plain pick emits the signal.
    QSignalSpy classChanges(&classes, &StateHolder::changed);

    pickSwatch(state, 1, 0xFF00BE53, prefs.store());
    EXPECT_EQ(classes.categories()[1].color, 0xFF00BE53u);
    EXPECT_FALSE(classes.categories()[1].expanded);
    EXPECT_EQ(n.tracks()[1].color, 0xFF00BE53u);
    EXPECT_EQ(n.tracks()[0].color, 1u);
    // What reads back is an empty array, not the two categories, so this key does not carry the
    // picked colour.
    EXPECT_EQ(prefs::readJson(prefs::audioClasses, prefs.store()), Json::array());
    EXPECT_EQ(classChanges.count(), 1);

    // Removes the key left by the swatch pick. Otherwise the last check could not tell whether a
    // plain pick had written it.
    prefs.store().remove(prefs::audioClasses.name);
    classes.editCategory(0)->expanded = true;
    pickPlainColor(classes, 0, kDefaultCategoryColor);
    pickPlainColor(classes, 1, kOpaqueBlack);
    EXPECT_EQ(classes.categories()[0].color, kDefaultCategoryColor);
    EXPECT_EQ(classes.categories()[1].color, kOpaqueBlack);
    EXPECT_FALSE(classes.categories()[0].expanded);
    // The tracks keep 1 and 0xFF00BE53 although both categories have just changed colour.
    EXPECT_EQ(n.tracks()[0].color, 1u);
    EXPECT_EQ(n.tracks()[1].color, 0xFF00BE53u);
    EXPECT_EQ(classChanges.count(), 1);
    EXPECT_FALSE(prefs.store().contains(prefs::audioClasses.name));
}

// A pick has to act on the row's index. Looking the category up by id would find the first "Drums"
// and recolour or replace the wrong one.
TEST(ColorPickerActionsTest, PickOnOneOfTwoCategoriesWithTheSameIdLosesNeither)
{
    TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
    auto &classes = state.instrumentClassProvider();
    classes.setCategories({category("Drums", 1, {"Kick"}), category("Perc", 2, {"Shaker"})});
    // Renaming does not refuse a name in use, so from here on both categories have the id "Drums".
    renameCategory(classes, 1, QStringLiteral("Drums"));

    pickSwatch(state, 1, 0xFF00BE53, prefs.store());
    ASSERT_EQ(classes.categories().size(), 2);
    EXPECT_EQ(classes.categories()[0].color, 1u);
    // The ids no longer tell the two apart, so their types do: Kick for the first and Shaker for
    // the second.
    EXPECT_EQ(classes.categories()[0].types.first().id, QStringLiteral("Kick"));
    EXPECT_EQ(classes.categories()[1].color, 0xFF00BE53u);
    EXPECT_EQ(classes.categories()[1].types.first().id, QStringLiteral("Shaker"));
}

} // namespace
} // namespace velto::test
