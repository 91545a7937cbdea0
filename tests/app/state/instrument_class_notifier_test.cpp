/*
 * Checks the ordered list of instrument categories: the built-in templates, unique ids, edits by
 * index, restoring and the colour map. Categories come in by addInstrument, insertInstrumentAt,
 * loadInstruments, addTemplateInstruments or setCategories, and adding or loading gives a suffix
 * to an id already taken. Each test declares its TempPreferenceStore before the StateContainer, so
 * the store is in place when the container is built and outlives it.
 */
#include "state/category_templates.h"
#include "state/instrument_class_notifier.h"
#include "state/state_container.h"

#include "support/change_counter.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

InstrumentClass category(const char *id, quint32 color = 0xFF112233)
{
    return InstrumentClass(color, QString::fromUtf8(id), {});
}

QStringList ids(const InstrumentClassList &list)
{
    QStringList out;
    for (const auto &c : list)
        out << c.id;
    return out;
}

TEST(InstrumentClassNotifierTest, TheFifteenTemplatesWithTheirMembersAndColours)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    const auto &holder = state.instrumentClassProvider();
    EXPECT_TRUE(holder.categories().isEmpty());
    const auto &templates = holder.templates();
    struct Expected {
        const char *id;
        quint32 color;
        int members;
    };
    // The loop below compares by position, so the rows must stand in the order templates() gives.
    const Expected expected[] = {
        {"Percussion", 0xFF394015, 36}, {"Drums", 0xFF57741F, 10}, {"Bass", 0xFF077AF5, 2},
        {"Guitars", 0xFF11741E, 6},     {"Synth", 0xFF761B7A, 1},  {"Keyboards", 0xFFBE28B3, 12},
        {"Brass", 0xFF201052, 8},       {"Strings", 0xFF2E1152, 19}, {"Vocals", 0xFFBD1916, 3},
        {"Backing Vocal", 0xFFBB471B, 1}, {"Woodwinds", 0xFF501E94, 9}, {"SFX", 0xFFB5BC31, 1},
        {"Room", 0xFF122052, 1},        {"Sample", 0xFF122052, 1}, {"Mix", 0xFF122052, 1},
    };
    ASSERT_EQ(templates.size(), 15);
    for (int i = 0; i < 15; ++i) {
        const auto &t = templates[i];
        EXPECT_EQ(t.id, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(t.getName(), t.id);
        EXPECT_EQ(t.color, expected[i].color) << expected[i].id;
        EXPECT_EQ(t.types.size(), expected[i].members) << expected[i].id;
        EXPECT_TRUE(t.route.isEmpty());
    }
    // Brass's fifth member is a plain type made for it.
    EXPECT_EQ(templates[6].types[4].id, QStringLiteral("Flugelhorn"));
    EXPECT_EQ(templates[6].types[4].name, QStringLiteral("Flugelhorn"));
    EXPECT_FALSE(templates[6].types[4].isCustom);
    EXPECT_EQ(templates[9].types[0].name, QStringLiteral("Backing Vocal"));
    // The id is spelled as UTF-8 bytes, so the check does not depend on the encoding of the source
    // file.
    EXPECT_EQ(templates[0].types[24].id, QString::fromUtf8("Afox\xc3\xa9"));
    // Two neighbouring cells hold the same colour, so a colour alone does not tell which cell it
    // came from.
    EXPECT_EQ(categoryPalette()["colors"][0][14], categoryPalette()["colors"][0][15]);
    // This cell holds the colour of the Percussion template.
    EXPECT_EQ(categoryPalette()["colors"][2][12], 0xFF394015u);
}

TEST(InstrumentClassNotifierTest, AddedIdsStayUnique)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    holder.addInstrument(category("Custom"));
    holder.addInstrument(category("Custom"));
    holder.addInstrument(category("Custom"));
    EXPECT_EQ(ids(holder.categories()),
              (QStringList{QStringLiteral("Custom"), QStringLiteral("Custom-1"), QStringLiteral("Custom-2")}));
    // No name was given, so getName() follows the id, suffix included.
    EXPECT_EQ(holder.categories()[1].getName(), QStringLiteral("Custom-1"));

    holder.removeInstrumentAt(0);
    // The suffix goes onto the whole id and does not count up its number: "Custom-1" becomes
    // "Custom-1-1", not "Custom-3".
    holder.addInstrument(category("Custom-1")); // taken: the smallest free suffix
    holder.addInstrument(category("custom"));   // free again
    // Ids are compared ignoring case but keep their spelling. With custom, Custom-1 and Custom-2
    // in the list, the first free suffix is 3.
    holder.addInstrument(category("CUSTOM"));   // differs only in case
    EXPECT_EQ(ids(holder.categories()),
              (QStringList{QStringLiteral("Custom-1"), QStringLiteral("Custom-2"), QStringLiteral("Custom-1-1"),
                           QStringLiteral("custom"), QStringLiteral("CUSTOM-3")}));
}

TEST(InstrumentClassNotifierTest, ReloadingStoredCategoriesKeepsTheirIds)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    holder.loadInstruments({category("Custom-1"), category("Custom"), category("Drums")});
    const auto stored = instrumentClassesToJson(holder.categories());
    test::ChangeCounter counter(holder);
    // The holder still lists the same three ids at this point. The incoming ones must be weighed
    // against each other alone, or all three would look taken and gain a suffix on every reload.
    holder.loadInstruments(instrumentClassesFromJson(stored));
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(ids(holder.categories()),
              (QStringList{QStringLiteral("Custom-1"), QStringLiteral("Custom"), QStringLiteral("Drums")}));
}

TEST(InstrumentClassNotifierTest, LoadingSharedIdsGivesEachTheSmallestFreeSuffix)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    // Ids are settled from front to back, each against those before it. The third entry, "kick",
    // takes -1 although "Kick-1" is still to come, and that later entry then has to become
    // "Kick-1-1". "KICK" finds 1 and 2 taken and gets 3, and the last two "Kick" get 4 and 5.
    holder.loadInstruments({category("Kick"), category("Kick-2"), category("kick"), category("KICK"),
                            category("Kick"), category("Kick-1"), category("Snare"), category("Kick")});
    EXPECT_EQ(ids(holder.categories()),
              (QStringList{QStringLiteral("Kick"), QStringLiteral("Kick-2"), QStringLiteral("kick-1"),
                           QStringLiteral("KICK-3"), QStringLiteral("Kick-4"), QStringLiteral("Kick-1-1"),
                           QStringLiteral("Snare"), QStringLiteral("Kick-5")}));
}

TEST(InstrumentClassNotifierTest, RestoringGivesTheTemplatesAgainAfterEdits)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    holder.addTemplateInstruments();
    holder.setInstrumentClassOutput(0, QStringLiteral("Bus 1"));
    holder.setTypes(1, {});
    auto renamed = holder.categories()[2];
    renamed.name = QStringLiteral("Low end");
    holder.updateInstrument(renamed);
    EXPECT_EQ(holder.categories()[2].getName(), QStringLiteral("Low end"));

    // The templates must not have followed the edits above. If the list shared its entries with
    // them, the restored list would still carry "Bus 1", a Drums category without types and the
    // name "Low end".
    holder.setCategories(holder.templates());
    EXPECT_TRUE(holder.categories()[0].route.isEmpty());
    EXPECT_EQ(holder.categories()[1].types.size(), 10);
    EXPECT_EQ(holder.categories()[2].getName(), QStringLiteral("Bass"));
}

TEST(InstrumentClassNotifierTest, IndexOperationsIgnoreAnIndexTheyCannotUse)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    holder.addInstrument(category("Drums"));
    test::ChangeCounter counter(holder);
    // The list holds one category, so -1 and 1 lie just outside it on either side.
    for (qsizetype index : {qsizetype(-1), qsizetype(1)}) {
        holder.setTypes(index, {});
        holder.removeInstrumentAt(index);
        holder.setInstrumentClassOutput(index, QStringLiteral("Bus"));
    }
    // Insertion accepts one index more than the other operations: with one entry, 1 appends, as
    // below, while 2 would leave a gap and is ignored.
    holder.insertInstrumentAt(2, category("Bass"));
    holder.updateInstrument(category("Keys"));
    EXPECT_EQ(counter.take(), 0);
    holder.insertInstrumentAt(1, category("Bass"));
    holder.insertInstrumentAt(0, category("Vox"));
    EXPECT_EQ(ids(holder.categories()),
              (QStringList{QStringLiteral("Vox"), QStringLiteral("Drums"), QStringLiteral("Bass")}));
    EXPECT_EQ(counter.take(), 2);
}

TEST(InstrumentClassNotifierTest, ColoursMapInCategoryOrder)
{
    test::TempPreferenceStore temp;
    StateContainer state;
    auto &holder = state.instrumentClassProvider();
    holder.addTemplateInstruments();
    const auto colors = holder.getColorsMap();
    ASSERT_EQ(colors.size(), 15);
    EXPECT_EQ(colors.first(), qMakePair(QStringLiteral("Percussion"), quint32(0xFF394015)));
    EXPECT_EQ(colors.last(), qMakePair(QStringLiteral("Mix"), quint32(0xFF122052)));

    // setCategories leaves the repeated id "A" as it is, unlike adding or loading. The map then
    // has one entry for it, which keeps the first place and takes the last colour, 3.
    holder.setCategories({category("A", 1), category("B", 2), category("A", 3)});
    EXPECT_EQ(holder.getColorsMap(), (CategoryColors{{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}}));
}

} // namespace
