/*
 * Drives the permission gate through three states in one test: nothing granted, Accessibility
 * alone, then both. The fake tools hold the answers the gate's scripts get; the test swaps those
 * answers while the gate is on screen and waits for its widgets to follow. The gate must be
 * created and pushed before its widgets are looked up.
 */
#include "features/login/check_permissions.h"

#include "core/services/permissions.h"
#include "shared/widgets/velto_text_button.h"
#include "support/account_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// Fragments that tell the two probe scripts apart. They must stay part of the script text, or the
// fake answers no longer match and probes() counts nothing.
const QString kAccessibilityProbe = QStringLiteral("get UI elements enabled");
const QString kAutomationProbe = QStringLiteral("set granted to false");

class CheckPermissionsTest : public ::testing::Test {
protected:
    FakeTools &tools() { return *f.fakeTools; }
    int probes(const QString &part) const
    {
        int n = 0;
        // A call with fewer than two arguments gives an empty string here and is not counted.
        for (const auto &call : f.fakeTools->callsOf(kOsascript))
            if (call.argv.value(1).contains(part))
                ++n;
        return n;
    }
    // Finds hidden widgets too, so false means that the widget does not exist, not merely that it
    // is out of sight.
    bool shows(const QString &name) const { return gate->findChild<QWidget *>(name) != nullptr; }

    AccountFixture f;
    CheckPermissions *gate = nullptr;
};

TEST_F(CheckPermissionsTest, PollsUntilBothAreGrantedThenContinueLeadsToSignIn)
{
    const auto answer = [this](bool accessibility, bool automation) {
        tools().replaceRules([&] {
            tools().answer(kOsascript, {kAccessibilityProbe},
                           accessibility ? QStringLiteral("true\n") : QStringLiteral("false\n"));
            // The two refusals differ: Accessibility answers "false" as normal output, Automation
            // gives no output but an error text.
            if (automation)
                tools().answer(kOsascript, {kAutomationProbe}, QStringLiteral("true\n"));
            else
                tools().answer(kOsascript, {kAutomationProbe}, {},
                               QStringLiteral("execution error: not allowed (-1743)"), 1);
        });
    };
    answer(false, false);
    gate = new CheckPermissions(f.screens, *f.screens.processRunner);
    f.nav.push(gate, QStringLiteral("CheckPermissions"));

    // Nothing granted: both rows offer their settings pane, Continue does nothing.
    ASSERT_TRUE(waitUntil([&] { return probes(kAutomationProbe) >= 2; }));
    // Two Automation probes have been made by now, so the gate asks repeatedly.
    EXPECT_TRUE(shows(QStringLiteral("AccessibilityOpen")));
    EXPECT_TRUE(shows(QStringLiteral("AutomationOpen")));
    EXPECT_EQ(gate->continueButton()->options().variant, VeltoTextButtonVariant::disabled);
    QTest::mouseClick(gate->continueButton(), Qt::LeftButton);
    EXPECT_EQ(f.topName(), QStringLiteral("CheckPermissions"));

    // "Open permissions" opens the Accessibility pane.
    gate->findChild<QPushButton *>(QStringLiteral("AccessibilityOpen"))->click();
    ASSERT_TRUE(waitUntil([&] { return !tools().callsOf(QStringLiteral("open")).isEmpty(); }));
    EXPECT_EQ(tools().callsOf(QStringLiteral("open")).first().argv, QStringList{kAccessibilityPaneUrl});

    // Accessibility granted: its check mark; Continue still waits.
    answer(true, false);
    // The new answers count only from the next poll, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("AccessibilityGranted")); }));
    EXPECT_TRUE(shows(QStringLiteral("AutomationOpen")));
    EXPECT_EQ(gate->continueButton()->options().variant, VeltoTextButtonVariant::disabled);

    // Both: two check marks, Continue leads to the sign-in form.
    answer(true, true);
    // Only this row still has to change, so the checks after it need no wait.
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("AutomationGranted")); }));
    EXPECT_TRUE(shows(QStringLiteral("AccessibilityGranted")));
    EXPECT_FALSE(shows(QStringLiteral("AccessibilityOpen")));
    EXPECT_EQ(gate->continueButton()->options().variant, VeltoTextButtonVariant::primary);
    QTest::mouseClick(gate->continueButton(), Qt::LeftButton);
    EXPECT_EQ(f.topName(), QStringLiteral("Login"));
}

} // namespace
