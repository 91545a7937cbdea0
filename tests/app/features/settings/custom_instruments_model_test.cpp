/*
 * Checks how a CustomInstrumentsModel edits the instrument types of one category. The model works
 * on a draft: ticks, renames, deletions and new types stay inside it until save() writes them to
 * the class and type notifiers. Its last constructor argument is the index of the edited category,
 * which is 0 for Drums, 1 for Mine and 2 for Perc in the fixture. Tests therefore fill the
 * notifiers first, build the model after that, and read the notifiers again once save() has run.
 * The flag given to save() says whether types held by other categories may move.
 */
#include "features/settings/custom_instruments_model.h"

#include "core/config/preference_keys.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

InstrumentClass category(const QString &id, InstrumentTypeList types)
{
    return InstrumentClass(0xFF000001, id, std::move(types), id);
}

// Id and name are the same word, so a test can compare ids and still read like a list of names.
InstrumentType builtIn(const QString &id)
{
    return InstrumentType(id, id);
}

// Keeps the order and drops everything but the id, so these comparisons check order and membership
// but would not notice a wrong name.
QStringList idsOf(const InstrumentTypeList &types)
{
    QStringList out;
    for (const auto &t : types)
        out << t.id;
    return out;
}

class CustomInstrumentsModelTest : public ::testing::Test {
protected:
    // Kick is put in two categories and Mine is left empty on purpose: ticking Kick for Mine then
    // conflicts with both Drums and Perc.
    void SetUp() override
    {
        classes().setCategories({category("Drums", {builtIn("Kick"), builtIn("Snare")}), category("Mine", {}),
                                 category("Perc", {builtIn("Kick")})});
    }
    InstrumentClassNotifier &classes() { return state.instrumentClassProvider(); }
    InstrumentTypeNotifier &types() { return state.instrumentTypeProvider(); }
    void addCustom(const QString &id, const QString &name) { types().addInstrumentType(InstrumentType::custom(id, name)); }

    // Declared before the state because the state is built on this store; it is also destroyed
    // after it.
    TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
};

TEST_F(CustomInstrumentsModelTest, NextCustomNumber)
{
    struct Case {
        QStringList names;
        int next;
    };
    // The lowest free number wins: 1 and 3 are taken, so 2 is next. "Custom 02" takes number 2,
    // which leaves 1 free alone and 3 free beside "Custom 1". Case and outer blanks are ignored,
    // but a trailing letter or a double blank means the name takes no number. The twenty-digit
    // number is beyond 64 bits and must not disturb the result, which stays 1.
    const QList<Case> cases{
        {{}, 1},
        {{"Custom 1", "custom 3"}, 2},
        {{"Custom 02"}, 1},
        {{"Custom 1", "Custom 02"}, 3},
        {{"Custom 2a", "Custom  1"}, 1},
        {{"  Custom 1  "}, 2},
        {{"Custom 99999999999999999999"}, 1},
        {{"Kick 1", "Custom"}, 1},
    };
    for (const auto &c : cases) {
        prefs.store().clear(); // each case starts without stored custom types
        // Built after the store is cleared, since a container made earlier could still hold the
        // custom types of the previous case.
        StateContainer fresh{nullptr, prefs.shared()};
        for (int i = 0; i < c.names.size(); ++i)
            fresh.instrumentTypeProvider().addInstrumentType(InstrumentType::custom(QString::number(i), c.names[i]));
        // The model is opened on index 0, so one category has to exist even though its content
        // plays no part.
        fresh.instrumentClassProvider().setCategories({category("A", {})});
        CustomInstrumentsModel model(fresh.instrumentClassProvider(), fresh.instrumentTypeProvider(), 0);
        EXPECT_EQ(model.nextCustomNumber(), c.next) << c.names.join(u'|').toStdString();
    }
}

TEST_F(CustomInstrumentsModelTest, AddNewTakesTheFreeNumbersAndStartsTicked)
{
    addCustom("c1", "Custom 1");
    addCustom("c3", "custom 3");
    CustomInstrumentsModel model(classes(), types(), 1);
    // Numbers 1 and 3 are taken, so the first new type fills the gap at 2 and the second one goes
    // past 3 to 4. Types added but not yet saved count as taken too.
    const InstrumentType first = model.addNew();
    EXPECT_EQ(first.name, QStringLiteral("Custom 2"));
    EXPECT_TRUE(first.isCustom);
    EXPECT_TRUE(model.isTicked(first));
    EXPECT_EQ(model.newlyAddedId(), first.id);
    EXPECT_EQ(model.addNew().name, QStringLiteral("Custom 4"));
    // A rename frees a number; a deletion keeps it until saved.
    EXPECT_TRUE(model.rename(InstrumentType::custom("c1", "Custom 1"), QStringLiteral("Pad")));
    model.remove(InstrumentType::custom("c3", "custom 3"));
    // At this point 2 and 4 belong to the new types and 3 is still held by the pending deletion.
    // Only 1 was freed by the rename to "Pad", so the next two numbers are 1 and 5.
    EXPECT_EQ(model.addNew().name, QStringLiteral("Custom 1"));
    EXPECT_EQ(model.addNew().name, QStringLiteral("Custom 5"));
}

TEST_F(CustomInstrumentsModelTest, DuplicateNamesAreRefusedInAnyCaseAndWithBlanks)
{
    addCustom("c1", "Ambi");
    CustomInstrumentsModel model(classes(), types(), 1);
    // "Ambi" takes no number, so this type is called "Custom 1", the name used in the cases below.
    const InstrumentType added = model.addNew();
    struct Case {
        QString id;
        QString name;
        bool duplicate;
    };
    // The id names the type being renamed, and its own name is never a duplicate: "Ambi" is fine
    // for c1 but not for Kick. Built-in, custom and unsaved new types are all compared, and the
    // whole name has to match, so "Ambient" passes beside "Ambi".
    const QList<Case> cases{
        {"c1", "kick", true},     {"c1", "  KICK ", true},   {"Kick", "ambi", true},
        {"c1", "Ambi", false},    {"c1", " ambi ", false},   {"Kick", "Kick", false},
        {"c1", "Custom 1", true}, {added.id, "Custom 1", false}, {"c1", "Ambient", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.isNameDuplicate(c.name, c.id), c.duplicate) << c.id.toStdString() << " " << c.name.toStdString();

    EXPECT_FALSE(model.rename(InstrumentType::custom("c1", "Ambi"), QStringLiteral("Snare")));
    // A refused rename leaves the draft as it was; the name does not become "Snare" even for a
    // moment that the caller could see.
    EXPECT_EQ(model.pendingNames().value("c1"), QStringLiteral("Ambi"));
    // A name that only the type bore before its own rename is free again.
    EXPECT_TRUE(model.rename(InstrumentType::custom("c1", "Ambi"), QStringLiteral("Hall verb")));
    EXPECT_FALSE(model.isNameDuplicate(QStringLiteral("Ambi"), added.id));
}

TEST_F(CustomInstrumentsModelTest, ListsShowTheSelectionFirstAndSearch)
{
    addCustom("c1", "Ambi");
    addCustom("c2", "Kicker");
    CustomInstrumentsModel model(classes(), types(), 0);
    // Finds the first built-in type that Drums does not hold, so the test does not depend on which
    // type leads the built-in list.
    QString firstOther;
    for (const auto &t : types().types())
        if (!t.isCustom && t.id != u"Kick" && t.id != u"Snare") {
            firstOther = t.id;
            break;
        }
    // The ticked types come first in the order of their category, then the rest in the order of
    // the type notifier.
    EXPECT_EQ(idsOf(model.defaultList()).mid(0, 3), (QStringList{"Kick", "Snare", firstOther}));
    model.setDefaultSearch(QStringLiteral("KICK"));
    for (const auto &t : model.defaultList())
        EXPECT_TRUE(t.id.contains("kick", Qt::CaseInsensitive) || t.name.contains("kick", Qt::CaseInsensitive));
    // The loop above would pass on an empty list, so this line makes sure the search found
    // something.
    EXPECT_FALSE(model.defaultList().isEmpty());
    model.setCustomSearch(QStringLiteral("c1")); // ids are not searched on the Custom tab
    EXPECT_TRUE(model.customList().isEmpty());
    model.setCustomSearch(QStringLiteral("KICK"));
    // The built-in Kick matches the search as well but must not turn up here, because this list
    // holds custom types only.
    EXPECT_EQ(idsOf(model.customList()), QStringList{"c2"});
}

TEST_F(CustomInstrumentsModelTest, ReorderMovesAmongTheTickedTypes)
{
    classes().setTypes(1, {builtIn("Bass"), builtIn("Cello"), builtIn("Flute"), builtIn("Harp")});
    CustomInstrumentsModel model(classes(), types(), 1);
    // The target counts rows before the moved one is taken out. Bass leaves row 0, which turns
    // target 3 into place 2, between Flute and Harp.
    model.reorder(0, 3, false, model.defaultList());
    EXPECT_EQ(idsOf(model.selectedDefault()), (QStringList{"Cello", "Flute", "Bass", "Harp"}));
    // A drop among the unticked rows puts it last among the ticked ones.
    model.reorder(0, 10, false, model.defaultList());
    // Only four rows are ticked, so target 10 is cut back to the end of them and Cello, then at
    // row 0, becomes the last.
    EXPECT_EQ(idsOf(model.selectedDefault()), (QStringList{"Flute", "Bass", "Harp", "Cello"}));
    // An unticked row does not move.
    model.reorder(6, 0, false, model.defaultList());
    // Rows 0 to 3 are the ticked ones, so row 6 has no place in the order and the call changes
    // nothing.
    EXPECT_EQ(idsOf(model.selectedDefault()), (QStringList{"Flute", "Bass", "Harp", "Cello"}));
    // Unticking and ticking again puts it at the end.
    model.toggle(builtIn("Flute"), false);
    model.toggle(builtIn("Flute"), true);
    EXPECT_EQ(idsOf(model.selectedDefault()), (QStringList{"Bass", "Harp", "Cello", "Flute"}));
}

TEST_F(CustomInstrumentsModelTest, AlreadyAssignedTypesMoveOnlyWhenAgreed)
{
    CustomInstrumentsModel model(classes(), types(), 1);
    model.toggle(builtIn("Kick"), true);
    model.toggle(builtIn("Snare"), true);
    // Each conflict lists all the other categories that hold the type, in category order. The
    // edited category, Mine, is not among them.
    const QList<TypeConflict> conflicts = model.conflicts();
    ASSERT_EQ(conflicts.size(), 2);
    EXPECT_EQ(conflicts[0].id, QStringLiteral("Kick"));
    EXPECT_EQ(conflicts[0].categories, (QStringList{"Drums", "Perc"}));
    EXPECT_EQ(conflicts[1].categories, QStringList{"Drums"});
    EXPECT_EQ(conflictQuestionTitle(conflicts), QStringLiteral("Instruments already assigned"));
    EXPECT_EQ(conflictQuestionTitle(conflicts.mid(0, 1)), QStringLiteral("Instrument already assigned"));
    // One line names the type and its categories, and the question follows on the next line. The
    // wording turns to "them" as soon as there is more than one conflict.
    EXPECT_EQ(conflictQuestionText(conflicts.mid(0, 1), QStringLiteral("Mine")),
              QStringLiteral("\u201CKick\u201D in Drums, Perc\nMove it to Mine category?"));
    EXPECT_TRUE(conflictQuestionText(conflicts, QStringLiteral("Mine")).endsWith("Move them to Mine category?"));

    const InstrumentClassList before = classes().categories();
    // Both ticked types are held elsewhere, so without consent nothing is left to write and the
    // categories stay equal to the copy.
    model.save(false);
    EXPECT_EQ(classes().categories(), before);

    // The same model is saved again: the refused save kept its ticks. With consent, Kick leaves
    // both Drums and Perc, and Snare leaves Drums.
    model.save(true);
    EXPECT_EQ(idsOf(classes().categories()[0].types), QStringList{});
    EXPECT_EQ(idsOf(classes().categories()[2].types), QStringList{});
    EXPECT_EQ(idsOf(classes().categories()[1].types), (QStringList{"Kick", "Snare"}));
}

TEST_F(CustomInstrumentsModelTest, SaveWritesRenamesDeletionsAndCreations)
{
    addCustom("c1", "Ambi");
    addCustom("c2", "Pad");
    // c2 is put in two categories so that its deletion can be followed in the edited one and in
    // another one.
    classes().setTypes(0, {builtIn("Kick"), InstrumentType::custom("c2", "Pad")});
    classes().setTypes(1, {InstrumentType::custom("c2", "Pad"), InstrumentType::custom("c1", "Ambi")});
    CustomInstrumentsModel model(classes(), types(), 1);
    EXPECT_TRUE(model.rename(InstrumentType::custom("c1", "Ambi"), QStringLiteral("Ambience")));
    model.remove(InstrumentType::custom("c2", "Pad"));
    const InstrumentType added = model.addNew();
    model.save(true);

    EXPECT_EQ(types().findById("c1")->name, QStringLiteral("Ambience"));
    EXPECT_EQ(types().findById("c2"), nullptr);
    ASSERT_NE(types().findById(added.id), nullptr);
    // c2 is gone from the edited category, and the new type follows c1 because a type starts
    // ticked at the end.
    EXPECT_EQ(idsOf(classes().categories()[1].types), (QStringList{"c1", added.id}));
    // A category keeps its own copy of each type, so a rename has to reach this copy as well as
    // the type list.
    EXPECT_EQ(classes().categories()[1].types[0].name, QStringLiteral("Ambience"));
    // Another category that held the deleted type still holds it.
    EXPECT_EQ(idsOf(classes().categories()[0].types), (QStringList{"Kick", "c2"}));
    const auto stored = prefs::readJson(prefs::customInstrumentTypes, prefs.store());
    ASSERT_TRUE(stored.has_value());
    // The two are c1 and the new type. Built-in types are not stored, and the deleted c2 has left
    // the store.
    EXPECT_EQ(stored->size(), 2u);
}

TEST_F(CustomInstrumentsModelTest, WithoutSaveNothingChanges)
{
    addCustom("c1", "Ambi");
    // These are copies, not references, so later changes in the notifiers could not slip into
    // them.
    const auto typesBefore = types().types();
    const auto classesBefore = classes().categories();
    const auto storedBefore = prefs.store().value(prefs::customInstrumentTypes.name);
    {
        // The model lives in its own block and is gone before the checks, which shows that
        // destroying it does not save the draft either.
        CustomInstrumentsModel model(classes(), types(), 1);
        model.toggle(builtIn("Kick"), true);
        EXPECT_TRUE(model.rename(InstrumentType::custom("c1", "Ambi"), QStringLiteral("X")));
        model.addNew();
        model.remove(InstrumentType::custom("c1", "Ambi"));
    }
    EXPECT_EQ(idsOf(types().types()), idsOf(typesBefore));
    // The comparison above looks at ids only, so the undone rename needs this check of its own.
    EXPECT_EQ(types().findById("c1")->name, QStringLiteral("Ambi"));
    EXPECT_EQ(classes().categories(), classesBefore);
    EXPECT_EQ(prefs.store().value(prefs::customInstrumentTypes.name), storedBefore);
}

} // namespace
} // namespace velto::test
