/*
 * Checks how the list of instrument types is put together from the built-in entries and the custom
 * ones kept as JSON under one preference key, and how edits travel back to that key. Each test
 * makes a temporary store, hands it to a StateContainer and works on the holder it gets from
 * there. The list is built on first use, so stored values have to be in place before the holder is
 * first asked for its types. What was saved is then read through a reopened store and not from the
 * holder.
 */
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

#include "core/config/preference_keys.h"
#include "core/logging/print_route.h"
#include "support/change_counter.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Gives a null Json when the key is absent, so a key that was never written can be told apart from
// a stored empty array.
Json storedTypes(const test::TempPreferenceStore &temp)
{
    auto text = temp.reopen()->getString(QStringLiteral("custom_instrument_types"));
    return text ? json::parse(*text) : Json();
}

TEST(InstrumentTypeNotifierTest, AFreshHolderHoldsTheBuiltInTypes)
{
    test::TempPreferenceStore temp;
    StateContainer state{nullptr, temp.shared()};
    const auto &types = state.instrumentTypeProvider().types();
    ASSERT_EQ(types.size(), 116);
    EXPECT_EQ(types[0].id, QStringLiteral("Percussion"));
    EXPECT_EQ(types[23].id, QString::fromUtf8("Afox\xc3\xa9"));
    EXPECT_EQ(types[106].id, QStringLiteral("Backing vocal"));
    EXPECT_EQ(types[106].name, QStringLiteral("Backing Vocal"));
    EXPECT_EQ(types[43].id, QStringLiteral("Clap"));
    EXPECT_EQ(types[115].id, QStringLiteral("Clap"));
    // The id "Clap" occurs at 43 and at 115. Comparing addresses shows which entry the lookup
    // returns: the first one.
    EXPECT_EQ(state.instrumentTypeProvider().findById(QStringLiteral("Clap")), &types[43]);
    for (const auto &t : types)
        EXPECT_FALSE(t.isCustom) << t.id.toStdString();
}

TEST(InstrumentTypeNotifierTest, StoredCustomTypesFollowTheBuiltInOnesUnlessTheirIdIsTaken)
{
    test::TempPreferenceStore temp;
    // Two of the five entries survive, so 116 + 2 = 118. "Kick" is taken by a built-in type, the
    // third entry has no id, and the second "Tabla" repeats the first. "Tabla" lands at 116 and
    // "Gong" at 117.
    prefs::writeJson(prefs::customInstrumentTypes,
                     Json::parse(R"([{"id":"Kick","name":"My kick","isCustom":true},
                                     {"id":"Tabla","name":"Tabla","isCustom":true},
                                     {"name":"no id"},
                                     {"id":"Tabla","name":"Again","isCustom":true},
                                     {"id":"Gong"}])"), temp.store());
    StateContainer state{nullptr, temp.shared()};
    const auto &holder = state.instrumentTypeProvider();
    ASSERT_EQ(holder.types().size(), 118);
    EXPECT_EQ(holder.findById(QStringLiteral("Kick"))->name, QStringLiteral("Kick"));
    EXPECT_FALSE(holder.findById(QStringLiteral("Kick"))->isCustom);
    EXPECT_EQ(holder.types()[116].name, QStringLiteral("Tabla"));
    EXPECT_TRUE(holder.types()[116].isCustom);
    // A stored type without "isCustom" counts as not custom; without a name it shows its id.
    EXPECT_EQ(holder.types()[117].name, QStringLiteral("Gong"));
    EXPECT_FALSE(holder.types()[117].isCustom);
}

TEST(InstrumentTypeNotifierTest, AStoredValueThatIsNotJsonLeavesTheBuiltInTypesWithALogLine)
{
    test::TempPreferenceStore temp;
    temp.store().setString(QStringLiteral("custom_instrument_types"), QStringLiteral("[{\"id\":"));
    QStringList lines;
    // The sink has to be set before the types are first read, because the log line is written
    // while the list is being built. It captures a local by reference, so it must be reset before
    // the test ends.
    setConsoleSink([&](const QString &l) { lines << l; });
    StateContainer state{nullptr, temp.shared()};
    const auto count = state.instrumentTypeProvider().types().size(); // built on first use
    resetConsoleSink();
    EXPECT_EQ(count, 116);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("\"custom_instrument_types\" could not be read")));
}

TEST(InstrumentTypeNotifierTest, ChangesOfCustomTypesAreStoredAndBuiltInOnesAreNot)
{
    test::TempPreferenceStore temp;
    StateContainer state{nullptr, temp.shared()};
    auto &holder = state.instrumentTypeProvider();
    test::ChangeCounter counter(holder);

    holder.addInstrumentType(InstrumentType::custom(QStringLiteral("Tabla"), QStringLiteral("Tabla")));
    EXPECT_EQ(counter.take(), 1);
    EXPECT_EQ(storedTypes(temp), Json::parse(R"([{"id":"Tabla","name":"Tabla","isCustom":true}])"));

    // A taken id turns the whole call into a no-op, even with a different name: no notification,
    // and the list stays at 117.
    holder.addInstrumentType(InstrumentType::custom(QStringLiteral("Tabla"), QStringLiteral("Other")));
    EXPECT_EQ(counter.take(), 0);
    EXPECT_EQ(holder.types().size(), 117);

    holder.updateInstrumentTypeName(holder.types()[116], QStringLiteral("Tablas"));
    EXPECT_EQ(holder.types()[116].name, QStringLiteral("Tablas"));
    EXPECT_EQ(storedTypes(temp), Json::parse(R"([{"id":"Tabla","name":"Tablas","isCustom":true}])"));

    // With the key deleted, any write caused by removing a built-in type would bring it back, so
    // its absence below proves that nothing was stored.
    temp.store().remove(QStringLiteral("custom_instrument_types"));
    holder.removeInstrumentType(InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick")));
    EXPECT_EQ(holder.types().size(), 116);
    EXPECT_FALSE(holder.findById(QStringLiteral("Kick")));
    EXPECT_FALSE(temp.reopen()->contains(QStringLiteral("custom_instrument_types")));

    // Renaming keeps the position.
    const auto snareAt = holder.types().indexOf(InstrumentType(QStringLiteral("Snare"), QString()));
    holder.updateInstrumentTypeName(InstrumentType(QStringLiteral("Snare"), QString()), QStringLiteral("Snr"));
    EXPECT_EQ(holder.types()[snareAt].name, QStringLiteral("Snr"));
    // Three changes since the last take(): the rename of Tabla, the removal of Kick and the rename
    // of Snare.
    EXPECT_EQ(counter.take(), 3);

    // Removing Kick moved Tabla down from 116 to 115.
    holder.removeInstrumentType(holder.types()[115]); // Tabla, the last custom type
    // Taking out the last custom type stores an empty array instead of dropping the key. The
    // renamed Snare is not in it, as it is built in.
    EXPECT_EQ(storedTypes(temp), Json::array());
}

} // namespace
