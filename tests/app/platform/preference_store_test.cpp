/*
 * Exercises the JSON preference store on real files: typed values, damaged or oversized files, and
 * writes that fail. Tests usually change the file through the store or overwrite its bytes, then
 * reopen the same path and look at what the new store holds. A file that cannot be used is moved
 * to a ".corrupt-" name beside it and the store starts empty. A change that cannot be written
 * throws and leaves the store as it was.
 */
#include "platform/preference_store.h"

#include "core/utils/json_limits.h"

#include "support/temp_preference_store.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// The set-aside copies beside the preference file, oldest name first.
QStringList setAsideCopies(const QString &path)
{
    // For a file named p.json the filter is p.json.corrupt-*, so the preference file itself is
    // never counted.
    const QFileInfo file(path);
    return QDir(file.path()).entryList({file.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files, QDir::Name);
}

// ASSERT_TRUE returns from the function it stands in, which is why this returns void; a failure
// here ends the helper, not the calling test. The file is closed when f goes out of scope, so the
// bytes are there for the next reopen.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(PreferenceStoreTest, TypedValuesSurviveAReopen)
{
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    store.setBool(QStringLiteral("accessibility"), true);
    store.setInt(QStringLiteral("naming"), 2);
    store.setDouble(QStringLiteral("gain"), -90.0);
    store.setString(QStringLiteral("email"), QStringLiteral("a@b.c"));
    store.setStringList(QStringLiteral("list"), {QStringLiteral("x"), QStringLiteral("y")});

    // No save call stands between the setters and this reopen, yet the values must be in the file
    // by now.
    auto reopened = temp.reopen();
    EXPECT_EQ(reopened->getBool(QStringLiteral("accessibility")), true);
    EXPECT_EQ(reopened->getInt(QStringLiteral("naming")), 2);
    EXPECT_EQ(reopened->getDouble(QStringLiteral("gain")), -90.0);
    EXPECT_EQ(reopened->getString(QStringLiteral("email")), QStringLiteral("a@b.c"));
    EXPECT_EQ(reopened->getStringList(QStringLiteral("list")), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // -90.0 stays a floating value in the file.
    EXPECT_TRUE(reopened->value(QStringLiteral("gain"))->is_number_float());
    // Keys come back in the order they were first set. Sorted by name, "email" would come before
    // "naming".
    EXPECT_EQ(reopened->keys(),
              (QStringList{QStringLiteral("accessibility"), QStringLiteral("naming"), QStringLiteral("gain"),
                           QStringLiteral("email"), QStringLiteral("list")}));
}

TEST(PreferenceStoreTest, WrongTypeAndMissingKeyGiveNothing)
{
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    store.setString(QStringLiteral("flag"), QStringLiteral("true"));
    store.setValue(QStringLiteral("mixed"), Json::array({"a", 1}));
    // Nothing is converted: the string "true" is not a bool, and the getter gives an empty
    // optional instead of a guess.
    EXPECT_FALSE(store.getBool(QStringLiteral("flag")));
    EXPECT_FALSE(store.getInt(QStringLiteral("flag")));
    // One number among the strings voids the whole list; the result is not a shorter list holding
    // just "a".
    EXPECT_FALSE(store.getStringList(QStringLiteral("mixed")));
    EXPECT_FALSE(store.getString(QStringLiteral("absent")));
    store.remove(QStringLiteral("flag"));
    EXPECT_FALSE(temp.reopen()->contains(QStringLiteral("flag")));
}

TEST(PreferenceStoreTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty)
{
    test::TempPreferenceStore temp;
    temp.store().setBool(QStringLiteral("a"), true);
    {
        // The inner scope closes the file, so the broken text is on disk before the store reads
        // it.
        QFile f(temp.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{not json");
    }
    auto reopened = temp.reopen();
    EXPECT_TRUE(reopened->keys().isEmpty());
    EXPECT_EQ(setAsideCopies(temp.path()).size(), 1);
    // Setting the old file aside leaves the path free, so the new store can write there and be
    // read back normally.
    reopened->setBool(QStringLiteral("b"), true);
    EXPECT_EQ(temp.reopen()->getBool(QStringLiteral("b")), true);
}

TEST(PreferenceStoreTest, ADeeplyNestedOrNonUtf8FileIsSetAside)
{
    // The first is 100,000 arrays inside one another with balanced brackets, which would cost a
    // recursive parser as many levels of stack. The second is complete JSON but for the byte 0xFF,
    // which never occurs in UTF-8.
    const QByteArray files[] = {QByteArray(100000, '[') + QByteArray(100000, ']'),
                                QByteArray("{\"email\":\"a\xff\"}")};
    for (const auto &bytes : files) {
        test::TempPreferenceStore temp;
        temp.store().setBool(QStringLiteral("a"), true);
        {
            QFile f(temp.path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        auto reopened = temp.reopen();
        EXPECT_TRUE(reopened->keys().isEmpty());
        EXPECT_EQ(setAsideCopies(temp.path()).size(), 1);
    }
}

TEST(PreferenceStoreTest, EveryUnreadableVersionIsKeptAside)
{
    test::TempPreferenceStore temp;
    // The third is valid JSON, but its top level is an array and not an object, so it counts as
    // unreadable too.
    const QByteArray versions[] = {"{first", "{second", "[\"third\"]"};
    for (const QByteArray &bytes : versions) {
        // The three rounds follow each other at once on the same path, so the copies need distinct
        // names even then, or a later one would replace an earlier one.
        overwrite(temp.path(), bytes);
        EXPECT_TRUE(temp.reopen()->keys().isEmpty());
    }
    const QStringList copies = setAsideCopies(temp.path());
    ASSERT_EQ(copies.size(), 3);
    QList<QByteArray> kept;
    for (const QString &name : copies) {
        QFile f(QFileInfo(temp.path()).dir().filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept << f.readAll();
    }
    // Sorting by content makes the check independent of how the copies are named. '[' is 0x5B and
    // '{' is 0x7B, so the third version comes first.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{"[\"third\"]", "{first", "{second"}));
}

TEST(PreferenceStoreTest, AFileOverTheLimitsIsSetAsideWithoutBeingRead)
{
    // Too many keys in one object, or more bytes than a preference file has.
    QByteArray manyKeys = "{";
    // The loop includes maxMembers itself, which gives maxMembers + 1 keys, one too many. They are
    // all different (k0, k1, ...), so merging duplicates cannot bring the count back under the
    // limit.
    for (int i = 0; i <= json::maxMembers; ++i)
        manyKeys += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    manyKeys += "}";
    QByteArray large = "{\"a\":\"";
    // The string alone fills the whole allowance; the 8 bytes of JSON around it push the file
    // over.
    large += QByteArray(JsonFilePreferenceStore::kMaxFileBytes, 'x');
    large += "\"}";
    for (const QByteArray &bytes : {manyKeys, large}) {
        test::TempPreferenceStore temp;
        overwrite(temp.path(), bytes);
        auto reopened = temp.reopen();
        EXPECT_TRUE(reopened->keys().isEmpty());
        EXPECT_EQ(setAsideCopies(temp.path()).size(), 1);
        // The file was moved, not copied: nothing is left under its own name.
        EXPECT_FALSE(QFile::exists(temp.path()));
    }
}

TEST(PreferenceStoreTest, NumbersThatDoNotFitGiveNothing)
{
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    // This is 2^64 - 1, above the largest signed 64-bit value. 2.0 below has no fraction and reads
    // as the integer 2, while 1e300 is out of integer range but still a good double.
    store.setValue(QStringLiteral("huge"), Json(18446744073709551615u));
    store.setValue(QStringLiteral("whole"), Json(2.0));
    store.setValue(QStringLiteral("far"), Json(1e300));
    EXPECT_FALSE(store.getInt(QStringLiteral("huge")));
    EXPECT_EQ(store.getInt(QStringLiteral("whole")), 2);
    EXPECT_FALSE(store.getInt(QStringLiteral("far")));
    EXPECT_EQ(store.getDouble(QStringLiteral("far")), 1e300);
}

TEST(PreferenceStoreTest, AChangeThatCannotBeWrittenThrowsAndTheStoreKeepsWhatTheFileHolds)
{
    test::TempPreferenceStore temp;
    auto &store = temp.store();
    // Written while the file can still be changed: this is the state that each failed change below
    // must leave behind.
    store.setString(QStringLiteral("kept"), QStringLiteral("before"));
    temp.makeUnwritable();
    struct Change {
        const char *name;
        std::function<void()> run;
    };
    const QList<Change> changes{
        {"set", [&] { store.setString(QStringLiteral("kept"), QStringLiteral("after")); }},
        {"add", [&] { store.setBool(QStringLiteral("added"), true); }},
        {"remove", [&] { store.remove(QStringLiteral("kept")); }},
        {"clear", [&] { store.clear(); }},
    };
    // All four changes run on the same store, so anything a failed one left in memory would also
    // show in the checks of the next.
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            // Reached only if the change returned normally. ADD_FAILURE records that and goes on,
            // so the state is still checked.
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const PreferenceWriteError &e) {
            EXPECT_TRUE(e.message().contains(temp.path())) << e.message().toStdString();
        }
        EXPECT_EQ(store.getString(QStringLiteral("kept")), QStringLiteral("before"));
        EXPECT_FALSE(store.contains(QStringLiteral("added")));
        EXPECT_EQ(store.keys(), QStringList{QStringLiteral("kept")});
    }
    // Removing a key that is not there writes nothing, so nothing fails.
    EXPECT_NO_THROW(store.remove(QStringLiteral("absent")));
    // writeOrLog turns the exception into a false result, for callers that carry on without the
    // write.
    EXPECT_FALSE(writeOrLog([&] { store.setBool(QStringLiteral("added"), true); }));

    temp.makeWritableAgain();
    EXPECT_TRUE(writeOrLog([&] { store.setBool(QStringLiteral("added"), true); }));
    EXPECT_EQ(temp.reopen()->getBool(QStringLiteral("added")), true);
    // The set, remove and clear that failed earlier left no trace in the file either.
    EXPECT_EQ(temp.reopen()->getString(QStringLiteral("kept")), QStringLiteral("before"));
}

} // namespace
