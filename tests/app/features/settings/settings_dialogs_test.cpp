/*
 * Checks the strip silence and stereo-to-mono dialogs, from the text of a field to the stored
 * value. Both dialogs write an edit straight into the InstrumentNotifier, so other code sees it at
 * once, and reach the preference store on save. Restoring defaults also changes memory alone, and
 * cancelling the strip silence dialog puts back the values it opened with.
 */
#include "features/settings/stereo_mono_dialog.h"
#include "features/settings/strip_silence_dialog.h"

#include "core/config/preference_keys.h"
#include "shared/navigation/navigator.h"
#include "state/instrument_notifier.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Text that is no number, "NaN" included, gives no value, whereas the infinities count as numbers
// and are clamped: "Infinity" in 0 to 4 gives 4. Spaces around the number and exponents are
// accepted, so "1e3" gives 1000.
TEST(StripSilenceFieldTest, SubmittedNumbersAreClampedToTheRow)
{
    struct Case {
        QString text;
        double low;
        double high;
        std::optional<double> value;
    };
    const QList<Case> cases{
        {"-120", -96, 0, -96},   {"5", -96, 0, 0},         {"-12.5", -96, 0, -12.5}, {"abc", -96, 0, std::nullopt},
        {"", -96, 0, std::nullopt}, {"NaN", -96, 0, std::nullopt}, {"Infinity", 0, 4, 4}, {"-Infinity", 0, 4, 0},
        {"4.5", 0, 4, 4},        {"-1", 0, 4, 0},          {"1.234", 0, 4, 1.234},   {" 2 ", 0, 4000, 2},
        {"1e3", 0, 4000, 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(submittedFieldValue(c.text, c.low, c.high), c.value) << c.text.toStdString();
}

// With true the fraction is cut off towards zero, not rounded, so -45.8 shows as "-45". With false
// at least one decimal is shown, so 4 becomes "4.0".
TEST(StripSilenceFieldTest, FieldTexts)
{
    EXPECT_EQ(fieldText(-45.8, true), QStringLiteral("-45"));
    EXPECT_EQ(fieldText(-12.5, true), QStringLiteral("-12"));
    EXPECT_EQ(fieldText(4000, true), QStringLiteral("4000"));
    EXPECT_EQ(fieldText(1.5, false), QStringLiteral("1.5"));
    EXPECT_EQ(fieldText(0.25, false), QStringLiteral("0.25"));
    EXPECT_EQ(fieldText(4, false), QStringLiteral("4.0"));
}

// The store and the notifier belong to the fixture, so they outlive the dialogs built inside the
// tests.
class StripSilenceDialogTest : public NavigatorFixture {
protected:
    TempPreferenceStore prefs;
    InstrumentNotifier settings;
};

TEST_F(StripSilenceDialogTest, FieldsSetLiveRestoreThenCancelPutsTheOpeningValuesBack)
{
    StripSilenceDialog dialog(StripSilenceDaw::proTools, settings, prefs.shared());
    dialog.field(0)->setText(QStringLiteral("-12.5"));
    dialog.submitField(0);
    EXPECT_EQ(settings.stripThreshold(), -12.5);
    // The field shows the shortened text while the notifier keeps -12.5. Reading the value back
    // from the text would lose the fraction.
    EXPECT_EQ(dialog.field(0)->text(), QStringLiteral("-12"));
    dialog.restoreDefaults();
    EXPECT_EQ(settings.stripThreshold(), -96);
    EXPECT_EQ(settings.clipStart(), 336);
    QSignalSpy closed(&dialog, &StripSilenceDialog::closeRequested);
    dialog.cancel();
    EXPECT_EQ(closed.count(), 1);
    // -90 is what the new notifier held when the dialog opened. It differs from the restored -96,
    // so cancelling also undoes a restore.
    EXPECT_EQ(settings.stripThreshold(), -90);
    EXPECT_FALSE(prefs.store().contains(prefs::stripThreshold.name));
}

TEST_F(StripSilenceDialogTest, SaveStoresTheSwitchAndTheFourValuesWithFractions)
{
    settings.setStripSilenceActive(false);
    StripSilenceDialog dialog(StripSilenceDaw::logicPro, settings, prefs.shared());
    dialog.field(2)->setText(QStringLiteral("1.234"));
    dialog.submitField(2);
    // The slider counts whole hundredths, so 275 stands for 2.75, and moving it updates the
    // notifier and the field together.
    dialog.slider(1)->setValue(275); // 2.75 s
    EXPECT_EQ(settings.minimumTime(), 2.75);
    EXPECT_EQ(dialog.field(1)->text(), QStringLiteral("2.75"));
    dialog.save();
    EXPECT_EQ(prefs::stored(prefs::isStripSilenceActive, prefs.store()), false);
    EXPECT_EQ(prefs::stored(prefs::preAttack, prefs.store()), 1.234);
    EXPECT_EQ(prefs::stored(prefs::minimumTime, prefs.store()), 2.75);
    // This value and postRelease were never touched in the dialog, yet they are stored too: saving
    // writes the switch and all four values, not just the edited ones.
    EXPECT_EQ(prefs::stored(prefs::stripThresholdLogic, prefs.store()), -80);
    EXPECT_EQ(prefs::stored(prefs::postRelease, prefs.store()), 0.5);
}

TEST_F(StripSilenceDialogTest, AClickOutsideKeepsTheEditsUnsaved)
{
    QPointer<Navigator> nav = navigator.get();
    // The dialog is on top of the navigator as soon as the call returns, while the task waits for
    // it to close. The click must therefore come before runTask.
    auto task = showStripSilenceOverlay(nav, settings, prefs.shared());
    auto *dialog = navigator->top().widget;
    ASSERT_TRUE(qobject_cast<StripSilenceDialog *>(dialog));
    static_cast<StripSilenceDialog *>(dialog)->restoreDefaults();
    // The point (2, 2) is in the parent's corner, outside the dialog. Such a click closes it
    // without undoing the restore, unlike cancel.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    runTask(std::move(task));
    EXPECT_EQ(settings.stripThreshold(), -96);
    EXPECT_FALSE(prefs.store().contains(prefs::stripThreshold.name));
}

TEST(StereoMonoDialogTest, FreshRowsRestoreAndSaveReadBack)
{
    TempPreferenceStore prefs;
    InstrumentNotifier settings;
    settings.setStereoMono(prefs::defaultStereoMonoRows());
    StereoMonoDialog dialog(settings, prefs.shared());
    ASSERT_EQ(dialog.pickers().size(), 3);
    // Only the first 15 characters, the length of "Convert to Mono", are compared, because the
    // labels go on differently, as in "Convert to Mono, Right Channel".
    for (QComboBox *picker : dialog.pickers())
        EXPECT_EQ(picker->currentText().left(15), QStringLiteral("Convert to Mono"));
    dialog.choose(1, 0);
    EXPECT_EQ(settings.stereoMono()[1]["value"], "1");
    dialog.restoreDefaults();
    for (const auto &row : settings.stereoMono())
        EXPECT_EQ(row["value"], "1");
    dialog.save();
    const Json stored = prefs::readStereoMono(prefs.store());
    EXPECT_EQ(stored, settings.stereoMono());
    EXPECT_EQ(stored[2]["title"], "Stereo file, hard-panned R");
    EXPECT_EQ(stored[2]["options"][1]["label"], "Convert to Mono, Right Channel");
    const auto text = prefs.store().value(prefs::stereoMono.name);
    ASSERT_TRUE(text.has_value());
    // Pins the layout of the stored text, a list indented by two spaces per level, which comparing
    // parsed JSON would not notice.
    EXPECT_TRUE(json::textOf(*text).contains(QStringLiteral("\n  {\n    \"title\"")));
}

} // namespace
} // namespace velto::test
