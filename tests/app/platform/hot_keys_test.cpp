/*
 * Checks hot keys by sending key events to a shown widget and recording which callbacks run, then
 * checks how keys are written for each platform. The window is never handed to the manager; it
 * only gives the key events somewhere to land.
 */
#include "platform/hot_keys.h"


#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(HotKeysTest, KeysActOnTheirExactModifiersUntilUnregistered)
{
    HotKeyManager keys;
    QWidget window;
    window.show();
    int quit = 0;
    int kill = 0;
    const QString quitId = keys.registerHotKey({Qt::Key_Q, Qt::ControlModifier}, [&] { ++quit; });
    const QString killId =
        keys.registerHotKey({Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier}, [&] { ++kill; });
    EXPECT_NE(quitId, killId);

    // Of these five clicks only the first and the last match a registration. An extra Shift, no
    // modifier at all and a missing Meta must each leave the counts alone, so both end at 1.
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Q);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(kill, 1);

    // The id from the registration removes that key alone; the other one stays until
    // unregisterAll().
    keys.unregister(quitId);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit, 1);
    keys.unregisterAll();
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(kill, 1);
    EXPECT_EQ(keys.count(), 0);
}

// A key registered for a page goes with the page; of two registrations of
// one key the newer acts.
TEST(HotKeysTest, APagesKeyGoesWithItAndTheNewestRegistrationActs)
{
    HotKeyManager keys;
    QWidget window;
    window.show();
    QList<int> acted;
    // The owners are made with new so that the test decides when each one ends; both are deleted
    // below.
    auto *first = new QObject;
    auto *second = new QObject;
    keys.registerHotKey({Qt::Key_H, Qt::ShiftModifier}, [&] { acted << 1; }, first);
    keys.registerHotKey({Qt::Key_H, Qt::ShiftModifier}, [&] { acted << 2; }, second);
    EXPECT_EQ(keys.count(), 2);

    QTest::keyClick(&window, Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(acted, QList<int>{2});

    // Deleting the owner is enough, without a call to unregister. The count falls from 2 to 1 and
    // the older registration acts again, so the list grows to 2, 1.
    delete second;
    EXPECT_EQ(keys.count(), 1);
    QTest::keyClick(&window, Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(acted, (QList<int>{2, 1}));

    delete first;
    EXPECT_EQ(keys.count(), 0);
    QTest::keyClick(&window, Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(acted, (QList<int>{2, 1}));
}

// A key is named as the user of each platform reads it.
TEST(HotKeysTest, KeysAreNamedByThePlatform)
{
    struct Case {
        HotKey key;
        const char *mac;
        const char *other;
    };
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // hence "Cmd" and "Ctrl" there against "Control" and "Super" elsewhere. The flags carry no
    // order, so the text fixes one: the third case reads Cmd, Ctrl, Shift.
    const Case cases[] = {
        {{Qt::Key_C, Qt::ControlModifier | Qt::AltModifier}, "Cmd + Opt + C", "Control + Alt + C"},
        {{Qt::Key_C, Qt::MetaModifier | Qt::AltModifier}, "Ctrl + Opt + C", "Super + Alt + C"},
        {{Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier}, "Cmd + Ctrl + Shift + H",
         "Control + Super + Shift + H"},
        {{Qt::Key_Z, Qt::ControlModifier}, "Cmd + Z", "Control + Z"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hotKeyText(c.key, true), QString::fromUtf8(c.mac));
        EXPECT_EQ(hotKeyText(c.key, false), QString::fromUtf8(c.other));
    }
    // Without the second argument the name is the one for the platform the program runs on.
    EXPECT_EQ(hotKeyText(cases[0].key), hotKeyText(cases[0].key, kRunsOnMac));
}

} // namespace
