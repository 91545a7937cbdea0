/*
 * Checks that preferences read through their typed keys give a default or nothing when absent,
 * survive a reopen in a fixed stored form, and fall back one key at a time when the stored value
 * does not fit. Each test works on its own temporary store: it writes through the prefs functions,
 * or puts raw values straight into the store to imitate bad content, and then reads through the
 * keys. Since a fallback can equal the value a wrong conversion would give, the tests also capture
 * the console and look for the line that names the key.
 */
#include "core/config/preference_keys.h"

#include "core/logging/print_route.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Captures the console lines while alive.
struct LogCapture {
    // The sink holds a pointer to this object, so the destructor has to detach it before lines is
    // destroyed. A log line written later would otherwise reach a dead object.
    LogCapture() { setConsoleSink([this](const QString &l) { lines << l; }); }
    ~LogCapture() { resetConsoleSink(); }
    bool has(const QString &part) const
    {
        for (const auto &l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    QStringList lines;
};

TEST(PreferenceKeysTest, AnEmptyStoreGivesEachKeysAbsentValue)
{
    test::TempPreferenceStore temp;
    // These keys carry a default of their own, so the read gives a plain value. The marketing
    // counter starts at 1, not 0.
    EXPECT_EQ(prefs::read(prefs::renamingStyle, temp.store()), QStringLiteral("3"));
    EXPECT_EQ(prefs::read(prefs::colorCodeSettings, temp.store()), QStringLiteral("Color palette"));
    EXPECT_EQ(prefs::read(prefs::trackHeight, temp.store()), 2);
    EXPECT_EQ(prefs::read(prefs::stripThreshold, temp.store()), -90.0);
    EXPECT_EQ(prefs::read(prefs::minimumTime, temp.store()), 1.5);
    EXPECT_EQ(prefs::read(prefs::isStripSilenceActive, temp.store()), true);
    EXPECT_EQ(prefs::read(prefs::isRoutingActive, temp.store()), false);
    EXPECT_EQ(prefs::read(prefs::marketingCounter(QStringLiteral("import_clicked")), temp.store()), 1);
    // Keys whose reader leaves its value alone when absent.
    EXPECT_FALSE(prefs::read(prefs::presetName, temp.store()));
    EXPECT_FALSE(prefs::read(prefs::crossFade, temp.store()));
    EXPECT_FALSE(prefs::read(prefs::colorCodeSettingsLogic, temp.store()));
    EXPECT_FALSE(prefs::readJson(prefs::classesConfigTest1, temp.store()));
    EXPECT_EQ(prefs::readStereoMono(temp.store()), prefs::defaultStereoMonoRows());
}

TEST(PreferenceKeysTest, WrittenValuesSurviveAReopenInTheirForm)
{
    test::TempPreferenceStore temp;
    prefs::write(prefs::presetName, QString(), temp.store()); // empty name, not an absent one
    prefs::write(prefs::trackHeight, 3, temp.store());
    // A whole number on purpose: the check after the reopen wants it still stored as a
    // floating-point number, not reduced to an integer.
    prefs::write(prefs::stripThreshold, -96.0, temp.store());
    prefs::write(prefs::isStereoMonoActive, false, temp.store());
    prefs::write(prefs::marketingCounter(QStringLiteral("export_clicked")), 2, temp.store());
    Json rows = prefs::defaultStereoMonoRows();
    // Changing one row makes the stored rows differ from the defaults, so the later comparison
    // cannot pass through the fallback.
    rows[1]["value"] = "1";
    prefs::writeJson(prefs::stereoMono, rows, temp.store());
    const Json types = Json::array({Json{{"id", "Tabla"}, {"name", "Tabla"}, {"isCustom", true}}});
    prefs::writeJson(prefs::customInstrumentTypes, types, temp.store());

    auto reopened = temp.reopen();
    // An empty QString differs from an empty optional, so a name that was saved as blank is told
    // apart from one never saved.
    EXPECT_EQ(prefs::read(prefs::presetName, *reopened), QString());
    EXPECT_EQ(prefs::read(prefs::trackHeight, *reopened), 3);
    EXPECT_EQ(prefs::read(prefs::stripThreshold, *reopened), -96.0);
    // The raw lookup uses the name under which the value is stored, which is spelled differently
    // from the C++ constant; saved settings are found only under that stored name.
    EXPECT_TRUE(reopened->value(QStringLiteral("stripTreshold"))->is_number_float());
    EXPECT_EQ(prefs::read(prefs::isStereoMonoActive, *reopened), false);
    EXPECT_EQ(prefs::read(prefs::marketingCounter(QStringLiteral("export_clicked")), *reopened), 2);
    EXPECT_EQ(prefs::readStereoMono(*reopened), rows);
    // Indented JSON text for the rows, compact for the custom types.
    EXPECT_EQ(reopened->getString(QStringLiteral("stereoMono")), json::dumpIndented(rows));
    EXPECT_EQ(reopened->getString(QStringLiteral("custom_instrument_types")),
              QStringLiteral(R"([{"id":"Tabla","name":"Tabla","isCustom":true}])"));
}

TEST(PreferenceKeysTest, AValueThatDoesNotDecodeFallsBackForThatKeyAloneWithALogLine)
{
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    // The next lines store a wrong kind on purpose: text for an integer, a number for a flag, a
    // flag for a number. None of them may be converted, not even text that looks like the number
    // 4.
    store.setString(QStringLiteral("trackHeight"), QStringLiteral("4"));
    store.setInt(QStringLiteral("isStripSilenceActive"), 1);
    store.setBool(QStringLiteral("stripDuration"), true);
    // Cut off in the middle, so it fails as JSON; the value on the next line parses but has the
    // wrong shape for its key, which must be refused too.
    store.setString(QStringLiteral("stereoMono"), QStringLiteral("[{\"title\": "));
    store.setString(QStringLiteral("classesConfigTest1"), QStringLiteral("{\"id\":\"Drums\"}"));
    // The key holds its list as JSON text, so an array stored directly does not count, although
    // its content would be a valid list.
    store.setValue(QStringLiteral("custom_instrument_types"), Json::array());
    store.setDouble(QStringLiteral("renamingStyle"), 2.0);
    store.setString(QStringLiteral("importSettings"), QStringLiteral("2"));
    store.setDouble(QStringLiteral("clipStart"), 100); // a whole number is fine for a double key
    store.setDouble(QStringLiteral("export_clicked"), 3.0);

    LogCapture log;
    EXPECT_EQ(prefs::read(prefs::trackHeight, temp.store()), 2);
    // The stored 1 and the fallback both come out as true here, so only the log check below shows
    // that the 1 was refused.
    EXPECT_EQ(prefs::read(prefs::isStripSilenceActive, temp.store()), true);
    EXPECT_EQ(prefs::read(prefs::stripDuration, temp.store()), 4000.0);
    EXPECT_EQ(prefs::readStereoMono(temp.store()), prefs::defaultStereoMonoRows());
    EXPECT_FALSE(prefs::readJson(prefs::classesConfigTest1, temp.store()));
    EXPECT_FALSE(prefs::readJson(prefs::customInstrumentTypes, temp.store()));
    EXPECT_EQ(prefs::read(prefs::renamingStyle, temp.store()), QStringLiteral("3"));
    // The other keys still read their stored values.
    EXPECT_EQ(prefs::read(prefs::importSettings, temp.store()), QStringLiteral("2"));
    EXPECT_EQ(prefs::read(prefs::clipStart, temp.store()), 100.0);
    EXPECT_EQ(prefs::read(prefs::marketingCounter(QStringLiteral("export_clicked")), temp.store()), 3);

    for (const char *key : {"trackHeight", "isStripSilenceActive", "stripDuration", "stereoMono",
                            "classesConfigTest1", "custom_instrument_types", "renamingStyle"})
        EXPECT_TRUE(log.has(QStringLiteral("Preference \"%1\" could not be read").arg(QLatin1String(key)))) << key;
    EXPECT_FALSE(log.has(QStringLiteral("\"importSettings\"")));
}

TEST(PreferenceKeysTest, ANumberThatDoesNotFitItsKeyFallsBackInsteadOfWrapping)
{
    // The height must fit a narrower integer than the counter, which takes 64 bits. Storing the
    // same number under both keys shows each range check on its own.
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    const auto counter = prefs::marketingCounter(QStringLiteral("import_clicked"));
    struct Case {
        Json stored;
        qint64 trackHeight;
        qint64 counter;
        bool heightLogged;
    };
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give 2, the same as the fallback
    // height; heightLogged tells the two apart. 9223372036854775808.0 is 2^63, one past the
    // largest signed 64-bit value. Fractions lose their decimals towards zero: -3.7 becomes -3.
    const Case cases[] = {
        {Json(18446744073709551615u), 2, 1, true},
        {Json(4294967298), 2, 4294967298, true},
        {Json(-4294967298), 2, -4294967298, true},
        {Json(1e300), 2, 1, true},
        {Json(9223372036854775808.0), 2, 1, true},
        {Json(5), 5, 5, false},
        {Json(5.0), 5, 5, false},
        {Json(-3.7), -3, -3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.dump());
        store.setValue(prefs::trackHeight.name, c.stored);
        store.setValue(counter.name, c.stored);
        // A new capture for each case keeps a line logged for an earlier number from counting for
        // this one.
        LogCapture log;
        EXPECT_EQ(prefs::read(prefs::trackHeight, store), c.trackHeight);
        EXPECT_EQ(prefs::read(counter, store), c.counter);
        EXPECT_EQ(log.has(QStringLiteral("Preference \"trackHeight\" could not be read")), c.heightLogged);
    }
}

TEST(PreferenceKeysTest, StereoMonoRowsWithoutTitleOrValueTextFallBackToTheInitialRows)
{
    test::TempPreferenceStore temp;
    // A row without a value, a row whose title is a number, and an element that is no object. All
    // three are valid JSON arrays, so the rows themselves have to be inspected.
    const Json cases[] = {
        Json::array({Json{{"title", "Stereo file, mono content"}}}),
        Json::array({Json{{"title", 3}, {"value", "2"}}}),
        Json::array({"row"}),
    };
    for (const auto &rows : cases) {
        // Writing accepts these rows as they are; the shape is judged when they are read.
        prefs::writeJson(prefs::stereoMono, rows, temp.store());
        EXPECT_EQ(prefs::readStereoMono(temp.store()), prefs::defaultStereoMonoRows()) << rows.dump();
    }
}

TEST(PreferenceKeysTest, TheInitialStereoMonoRowsKeepTheirKeyOrder)
{
    const Json rows = prefs::defaultStereoMonoRows();
    // The exact text pins the key order title, value, options. A JSON type that sorts its keys
    // would put options first and change the stored text.
    EXPECT_EQ(json::dump(rows[2]),
              QStringLiteral(R"({"title":"Stereo file, hard-panned R","value":"2","options":[{"value":"1","label":"No Conversion"},{"value":"2","label":"Convert to Mono, Right Channel"}]})"));
}

} // namespace
