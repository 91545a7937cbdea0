/*
 * Drives the onboarding tour on a navigation stack above a shell, and checks it by its recorded
 * analytics events, the page on top and the stored module. Tests move the tour by clicking buttons
 * looked up on the current page or by calling goToPage, then read the event log, which keeps
 * growing through a test. Finishing, downloading and loading a video end later than the call that
 * starts them, so such steps wait on a condition before anything is checked. Closing the tour
 * through the shell's navigation is tested apart from finishing it, because only finishing logs an
 * exit event.
 */
#include "features/onboarding/onboarding_page.h"
#include "platform/preference_store.h"
#include "shared/widgets/velto_text_button.h"

#include "fakes/fake_tools.h"
#include "support/accessibility_audit.h"
#include "support/account_fixture.h"
#include "support/link_notice_probe.h"
#include "fakes/fake_video_player.h"

#include <QLabel>

#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

class OnboardingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.storeSession();
        shell = new AppShell(f.state, f.screens.navigation, f.screens, f.client(), f.env.prefs.store(), *f.opener);
        // The shell becomes the sole entry and the tour goes on top of it, so a stack depth of 1
        // later means that the tour has gone.
        f.nav.replaceAll(shell, QStringLiteral("AppShell"));
        // Starting from Export gives the later checks for Import a meaning: they cannot pass on
        // the starting state.
        switchModule(f.state, AppModule::Export);
        tour = new Onboarding(f.state, f.screens, *f.env.analytics, f.env.prefs.store(), *f.screens.processRunner,
                              *f.opener, f.env.videoPlayers);
        f.nav.push(tour, QStringLiteral("Onboarding"));
    }
    // Built anew from the log on each call and in log order, so callers can compare the whole
    // sequence as well as its size.
    QStringList eventNames() const
    {
        QStringList out;
        for (const auto &e : f.env.analytics->events)
            out << e.name;
        return out;
    }
    // Searches inside the current page's widget only, so a button of the same name on another page
    // is never returned. The result is null when the page lacks the button, but the page widget
    // itself must exist.
    VeltoTextButton *button(const QString &name) const
    {
        return tour->findChild<QWidget *>(QStringLiteral("tourPage%1").arg(tour->currentPage()))
            ->findChild<VeltoTextButton *>(name);
    }

    AccountFixture f;
    AppShell *shell = nullptr;
    Onboarding *tour = nullptr;
};

TEST_F(OnboardingTest, EventsPagesAndFinish)
{
    // The enter event is already logged by the setup, so every later count starts at one.
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("enter onboarding")});
    EXPECT_EQ(button(QStringLiteral("next")), nullptr); // page 0 has no "Next"
    QTest::mouseClick(button(QStringLiteral("takeTour")), Qt::LeftButton);
    EXPECT_EQ(tour->currentPage(), 1);
    QTest::mouseClick(button(QStringLiteral("previous")), Qt::LeftButton);
    EXPECT_EQ(tour->currentPage(), 0);
    // Neither call may log an event either, or the total below would be off.
    tour->goToPage(5); // out of range: nothing
    tour->goToPage(-1);
    for (int i = 1; i <= 4; ++i)
        tour->goToPage(i);
    // One enter event, two from the clicks to page 1 and back to 0, and four from the loop make 7.
    EXPECT_EQ(eventNames().size(), 7);
    QList<int> pages;
    // The property holds the page arrived at, so going back from page 1 is logged as 0.
    for (const auto &e : f.env.analytics->events)
        if (e.name == QStringLiteral("navigating onboarding"))
            pages << e.properties["onboarding page"].get<int>();
    EXPECT_EQ(pages, (QList<int>{1, 0, 1, 2, 3, 4}));

    // The two video pages start on Pro Tools and choose apart.
    ASSERT_TRUE(waitUntil([&] { return tour->video(3) && tour->video(3)->isReady(); }));
    tour->chooseDaw(3, true);
    EXPECT_TRUE(tour->logicChosen(3));
    EXPECT_FALSE(tour->logicChosen(4));
    // The match is case sensitive, and the two file names differ in the case of "onboarding".
    EXPECT_TRUE(tour->video(3)->url().toString().endsWith(QStringLiteral("/LogicPro_Import_onboarding.mp4")));
    EXPECT_TRUE(tour->video(4)->url().toString().endsWith(QStringLiteral("/ProTools_Export_Onboarding.mp4")));

    // The loop left the tour on page 4, the page on which this button is looked up.
    QTest::mouseClick(button(QStringLiteral("finish")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.topName() == QStringLiteral("AppShell") && f.nav.depth() == 1; }));
    const auto &last = f.env.analytics->events.last();
    EXPECT_EQ(last.name, QStringLiteral("exit onboarding"));
    // Nothing was downloaded and no module was picked, and both are reported in words instead of
    // being left out.
    EXPECT_EQ(last.properties, (Json{{"Demo session downloaded", "skipped"}, {"preferred module", "no choice"}}));
    // Always lands on Import, on a new shell.
    EXPECT_EQ(f.state.appModuleProvider().module(), AppModule::Import);
    // The choice has to reach the preferences as well as the live state.
    EXPECT_EQ(f.env.prefs.store().getString(QStringLiteral("currentModule")), QStringLiteral("Import"));
    // The old and the new shell share the name "AppShell", so only the pointer tells them apart.
    EXPECT_NE(f.nav.top().widget, static_cast<QWidget *>(shell));
}

TEST_F(OnboardingTest, TheDemoDownloadIsReportedOnlyWhenTheBrowserOpened)
{
    f.opener->accept = false;
    // The task is kept and not run to its end here, because the test must first close the notice
    // that it puts up.
    auto refused = tour->downloadDemo();
    // No browser: the address is shown to copy.
    ASSERT_TRUE(waitUntil([&] { return shownLinkNotice(f.nav).dialog != nullptr; }));
    EXPECT_TRUE(shownLinkNotice(f.nav).address.endsWith(QStringLiteral("/Test%20material.zip")));
    shownLinkNotice(f.nav).dialog->button(QStringLiteral("Close"))->click();
    ASSERT_TRUE(waitUntil([&] { return refused.isReady(); }));
    EXPECT_FALSE(tour->demoDownloaded());
    f.opener->accept = true;
    // Put in place after the refused attempt, so the single script counted below belongs to the
    // successful one.
    FakeTools tools{{kOsascript}};
    runTask(tour->downloadDemo());
    EXPECT_TRUE(tour->demoDownloaded());
    // The program is brought back to the front after the browser opened.
    const auto scripts = tools.callsOf(kOsascript);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].argv.value(1).contains(QStringLiteral(" to activate"))) << scripts[0].argv.value(1).toStdString();
    // The fully encoded form keeps the space as %20, which the expected ending relies on.
    EXPECT_TRUE(f.opener->opened.last().toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/Test%20material.zip")));
    runTask(tour->finishTour());
    EXPECT_EQ(f.env.analytics->events.last().properties["Demo session downloaded"], "yes");
}

// A video that fails, or never answers, gives way to a message; the tour's
// buttons go on working.
TEST_F(OnboardingTest, AVideoThatCannotLoadSaysSoAndTheTourGoesOn)
{
    // Declared outside the loop because the fake players are given a pointer to it.
    QList<QUrl> asked;
    for (const auto answer : {FakeVideoPlayer::Answer::fail, FakeVideoPlayer::Answer::silence}) {
        auto *again =
            new Onboarding(f.state, f.screens, *f.env.analytics, f.env.prefs.store(), *f.screens.processRunner,
                           *f.opener, [&asked, answer] { return std::make_unique<FakeVideoPlayer>(&asked, answer); });
        // A second tour over the fixture's own.
        f.nav.pushAgain(again, QStringLiteral("Onboarding"));
        // Jumps straight from page 0 to a video page, with no steps between.
        again->goToPage(3);
        OnboardingVideo *video = again->video(3);
        ASSERT_TRUE(video);
        // A silent player reports nothing, so in that round the video has to give up by itself
        // within the time waitUntil allows.
        ASSERT_TRUE(waitUntil([&] { return video->hasFailed(); }));
        EXPECT_FALSE(video->isReady());
        EXPECT_TRUE(video->message()->isVisible());
        EXPECT_EQ(video->message()->text(), QStringLiteral("The video could not be loaded. The tour goes on without it."));
        again->goToPage(4);
        EXPECT_EQ(again->currentPage(), 4);
        // Uncovers the fixture's own tour again before the next round puts another one over it.
        f.nav.pop();
    }
}

// Leaving through the navigation skips finishTour, so the log must hold no exit event afterwards.
TEST_F(OnboardingTest, ShowingAModuleClosesTheTourWithoutAnExitEvent)
{
    f.screens.navigation.showModule(AppModule::Import);
    EXPECT_EQ(f.topName(), QStringLiteral("AppShell"));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("exit onboarding")));
}

// A video taken away while it plays (another DAW chosen, the tour closed):
// its player still reports while it is taken down, and the page that showed
// it must not hear that half gone.
TEST_F(OnboardingTest, AVideoTakenAwayWhileItPlaysGoesQuietly)
{
    tour->goToPage(3);
    // A QPointer turns null when its object is deleted, so the test can watch for the end of a
    // video without touching freed memory.
    QPointer<OnboardingVideo> first = tour->video(3);
    ASSERT_TRUE(waitUntil([&] { return first && first->showsFrame(); }));
    // The "Logic Pro" toggle puts another video in its place.
    tour->chooseDaw(3, true);
    // Objects given to deleteLater wait for a DeferredDelete event, which a nested or manual event
    // loop may hold back, so it is sent by hand on each try.
    ASSERT_TRUE(waitUntil([&] {
        // The page goes as the event loop takes it down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));
    QPointer<OnboardingVideo> second = tour->video(3);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->url().toString().endsWith(QStringLiteral("/LogicPro_Import_onboarding.mp4")));
    // The replacement has to be showing frames too, or closing the tour would not interrupt a
    // playing video.
    ASSERT_TRUE(waitUntil([&] { return second && second->showsFrame(); }));

    // Next, then the tour is closed in the middle of both videos.
    tour->goToPage(4);
    QPointer<OnboardingVideo> last = tour->video(4);
    ASSERT_TRUE(waitUntil([&] { return last && last->showsFrame(); }));
    QPointer<Onboarding> closing = tour;
    f.screens.navigation.showModule(AppModule::Import);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tour and both of its videos must be gone, not merely hidden from the stack.
        return closing.isNull() && second.isNull() && last.isNull();
    }));
    EXPECT_EQ(f.topName(), QStringLiteral("AppShell"));
}

TEST_F(OnboardingTest, EveryPageOfTheTourHasNamedControls)
{
    for (int page = 0; page <= 4; ++page) {
        SCOPED_TRACE(page);
        tour->goToPage(page);
        // Comparing the joined text with an empty string makes a failure print the controls that
        // were found, while the trace gives the page.
        EXPECT_EQ(inaccessibleControls(&f.nav).join(u'\n').toStdString(), "");
    }
}


} // namespace
