/*
 * Checks that a settings toggle and a settings picker report the user's choice by signal while
 * still showing the value their caller stored. Each test works the inner switch, the gear or
 * choose(), counts signals with QSignalSpy, then reads the shown value back. In the picker test
 * the shown entry moves with setValue(), not with choose().
 */
#include "shared/widgets/settings_controls.h"

#include "shared/widgets/velto_switch.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(SettingsToggleTest, GearOnlyWhenAskedAndTheSwitchShowsWhatTheCallerStores)
{
    SettingsToggle plain(QStringLiteral("Strip Silence"), true, 210);
    EXPECT_EQ(plain.settingsButton(), nullptr);
    QSignalSpy changed(&plain, &SettingsToggle::changed);
    plain.switchButton()->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toBool(), false);
    EXPECT_TRUE(plain.value()); // the caller ignored it

    // The fourth argument asks for the gear. Gear taps and flips have separate spies, so a gear
    // tap that also flipped the switch would be noticed.
    SettingsToggle geared(QStringLiteral("Stereo-to-mono"), false, 210, true);
    ASSERT_NE(geared.settingsButton(), nullptr);
    QSignalSpy tapped(&geared, &SettingsToggle::settingsTapped);
    QSignalSpy flipped(&geared, &SettingsToggle::changed);
    geared.settingsButton()->click();
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(flipped.count(), 0);
    EXPECT_FALSE(geared.value());
}

TEST(SettingsPickerTest, BooleanAndIntegerValuesLikeTexts)
{
    SettingsPicker position(QStringLiteral("Position"), false,
                            {{true, QStringLiteral("After name")}, {false, QStringLiteral("Before name")}}, 150);
    EXPECT_EQ(position.shownLabel(), QStringLiteral("Before name"));
    QSignalSpy changed(&position, &SettingsPicker::changed);
    // choose() takes a position in the list, not a value: 0 is the entry holding true, and the
    // stored false keeps "Before name" on show.
    position.choose(0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first(), QVariant(true));
    EXPECT_EQ(position.shownLabel(), QStringLiteral("Before name"));

    SettingsPicker rate(QStringLiteral("Sample rate"), 48000,
                        {{44100, QStringLiteral("44.1 kHz")}, {48000, QStringLiteral("48 kHz")}, {QVariant(), "-"}}, 150);
    EXPECT_EQ(rate.shownLabel(), QStringLiteral("48 kHz"));
    QSignalSpy rateChanged(&rate, &SettingsPicker::changed);
    rate.choose(2); // no value: ignored
    EXPECT_EQ(rateChanged.count(), 0);
    rate.setValue(44100);
    EXPECT_EQ(rate.comboBox()->currentText(), QStringLiteral("44.1 kHz"));
    // 1 is the value of no entry, so the label goes empty instead of staying at "44.1 kHz".
    rate.setValue(1);
    EXPECT_EQ(rate.shownLabel(), QString());
}

} // namespace
} // namespace velto::test
