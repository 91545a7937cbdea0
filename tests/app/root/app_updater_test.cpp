/*
 * Runs the update check against a test backend whose release table each test fills, then reads the
 * outcome from the console, the notice on the window, the opened addresses and the number of table
 * requests. The application version and the pace of delays are process-wide, so they are set
 * before each test and reset after it. The updater gets its navigator through a callback, which
 * lets a test supply one while a failing check is still being retried.
 */
#include "root/app_updater.h"

#include "core/config/app_version.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "platform/backend_client.h"
#include "platform/http_backend_client.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/update_notice.h"

#include "support/test_backend.h"
#include "fakes/recording_url_opener.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Builds one table row in which only version, date and the installer name vary: "1.10.0" gives an
// installer ending in velto-1.10.0.pkg, which the download test expects to see opened.
Json release(const QString &version, const QString &date)
{
    return Json{{"release_date", date},
                {"version", version},
                {"changelog", "Faster prints"},
                {"download_base_url", "https://dl.example.com/"},
                {"mandatory_update", false},
                {"installer_url", "https://dl.example.com/velto-" + version.toStdString() + ".pkg"}};
}

class AppUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shrinks the waits by a factor of 1000, so a 300-second retry period passes in about 0.3
        // seconds.
        setDelayPace(0.001);
        setVersion(QStringLiteral("1.9.3"));
        window.resize(771, 823);
        // The window is the parent and deletes the navigator, so the raw pointer is valid only as
        // long as the window.
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        navigator->push(new QLabel(QStringLiteral("page")));
        window.show();
    }
    // Other tests in the same process would otherwise inherit the shortened delays and the made-up
    // version.
    void TearDown() override
    {
        setVersion(QString());
        setDelayPace(1.0);
    }
    // The order matters: initAppVersion comes second so that it works with the version just set.
    static void setVersion(const QString &v)
    {
        QCoreApplication::setApplicationVersion(v);
        initAppVersion();
    }
    // Counts the requests for the release table, which lets a test tell a retry from a check that
    // has stopped.
    int reads() const { return backend.server.requestsTo(QStringLiteral("/rest/v1/product_versions_logic")).size(); }
    bool printed(const QString &text) const { return env.console.contains(text); }

    test::AppEnvironment env;
    test::TestBackend backend;
    std::shared_ptr<test::RecordingUrlOpener> browser = std::make_shared<test::RecordingUrlOpener>();
    QWidget window;
    Navigator *navigator = nullptr;
    // The root navigator the updater finds: none until a test sets it.
    Navigator *root = nullptr;
    // The callback reads the member when it is called, not when it is created, so a navigator set
    // later is found by an updater that is already running. It captures the fixture and must not
    // outlive it.
    std::function<Navigator *()> rootGiver()
    {
        return [this] { return root; };
    }
};

TEST_F(AppUpdaterTest, AnEqualOrOlderReleaseShowsNothing)
{
    root = navigator;
    // Equal, older in the last part, and shorter: 1.9 has no third part and still must not count
    // as newer than 1.9.3.
    for (const char *remote : {"1.9.3", "1.9.2", "1.9"}) {
        // The second row has the higher version but the older date. If it were picked, the printed
        // version would be 9.9.9 and a notice would appear, so the test also proves that the date
        // decides.
        backend.server.setTable(QStringLiteral("product_versions_logic"),
                         Json::array({release(QString::fromLatin1(remote), "2026-01-01"),
                                      release(QStringLiteral("9.9.9"), "2025-01-01")}));
        // Clears the lines of the previous round, which would otherwise satisfy the "No updates
        // available" check.
        env.console.clear();
        test::runTask(appUpdaterProvider(rootGiver(), *backend.client, *browser)->init());
        EXPECT_TRUE(printed(QStringLiteral("Latest version: ") + QString::fromLatin1(remote))) << remote;
        EXPECT_TRUE(printed(QStringLiteral("No updates available"))) << remote;
        EXPECT_EQ(UpdateNotice::current(&window), nullptr);
    }
    // Sorting and limiting are left to the server: newest date first, rows without a date last,
    // and one row returned.
    const auto r = backend.server.requestsTo(QStringLiteral("/rest/v1/product_versions_logic")).last();
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("order")), QStringLiteral("release_date.desc.nullslast"));
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("1"));
}

TEST_F(AppUpdaterTest, ANewerReleaseShowsTheNoticeWhoseButtonsDismissOrDownload)
{
    root = navigator;
    // 1.10.0 is newer than 1.9.3 only if the parts are compared as numbers, 10 against 9. As text
    // it would sort before it.
    backend.server.setTable(QStringLiteral("product_versions_logic"), Json::array({release("1.10.0", "2026-02-01")}));
    test::runTask(appUpdaterProvider(rootGiver(), *backend.client, *browser)->init());
    for (const char *line : {"Current version: 1.9.3", "Latest version: 1.10.0", "Changelog: Faster prints",
                             "Download URL: https://dl.example.com/", "Is mandatory: false"})
        EXPECT_TRUE(printed(QString::fromUtf8(line))) << line;

    UpdateNotice *notice = UpdateNotice::current(&window);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // Collects the labels at any depth, so an additional label anywhere in the notice would fail
    // the comparison.
    QStringList texts;
    for (QLabel *l : notice->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("New update available!"),
                                  QStringLiteral("A new version is available. Download it now, or dismiss this "
                                                 "message.")}));
    // Bottom right: from 45 % of the width to 10 from the right, 10 above the bottom.
    EXPECT_EQ(notice->geometry().left(), int(771 * 0.45));
    EXPECT_EQ(notice->geometry().right(), 771 - 10 - 1);
    EXPECT_EQ(notice->geometry().bottom(), 823 - 10 - 1);
    // The notice has to follow the window while it is shown: 45 % of 1000 is 450, and its last row
    // becomes 889.
    window.resize(1000, 900);
    EXPECT_EQ(notice->geometry().left(), 450);
    EXPECT_EQ(notice->geometry().bottom(), 900 - 10 - 1);

    notice->downloadButton()->click();
    // Waits for both effects, since neither the opening nor the removal has to be complete when
    // click() returns.
    EXPECT_TRUE(test::waitUntil([&] { return !browser->opened.isEmpty() && !UpdateNotice::current(&window); }));
    EXPECT_EQ(browser->opened.value(0), QUrl(QStringLiteral("https://dl.example.com/velto-1.10.0.pkg")));

    // The updater is a temporary that is gone after this statement, so the notice and its buttons
    // have to work without it.
    VeltoUpdater(rootGiver(), *backend.client, *browser)
        .showManualUpdateSnackBar(QStringLiteral("https://x.example.com/i.pkg"));
    notice = UpdateNotice::current(&window);
    ASSERT_NE(notice, nullptr);
    notice->dismissButton()->click();
    EXPECT_TRUE(test::waitUntil([&] { return !UpdateNotice::current(&window); }));
    // Still the one address from the download above: dismissing opens nothing.
    EXPECT_EQ(browser->opened.size(), 1);
}

TEST_F(AppUpdaterTest, AFailedCheckIsRetriedEvery300SecondsUntilOnePasses)
{
    // No row yet, and no root navigator either.
    backend.server.setTable(QStringLiteral("product_versions_logic"), Json::array());
    bool done = false;
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would vanish with the temporary lambda while the check
    // is still suspended. The flag and the client are only borrowed and must outlive the task.
    spawnGuarded([](bool *flag, std::function<Navigator *()> root, BackendClient *client,
                    std::shared_ptr<UrlOpener> opener) -> QCoro::Task<void> {
        co_await VeltoUpdater(std::move(root), *client, *opener).checkForUpdates();
        *flag = true;
    }(&done, rootGiver(), backend.client.get(), browser), QStringLiteral("update check"));
    // A second read can only come from a retry, as the check was started once.
    EXPECT_TRUE(test::waitUntil([&] { return reads() >= 2; }));
    EXPECT_FALSE(done);
    EXPECT_TRUE(std::any_of(env.console.lines().cbegin(), env.console.lines().cend(), [](const QString &l) {
        return l.startsWith(QStringLiteral("Error checking for updates: "));
    }));

    // A row, but the window has no root navigator yet: still failing.
    backend.server.setTable(QStringLiteral("product_versions_logic"), Json::array({release("2.0.0", "2026-03-01")}));
    // Counted after the row is in place. Two more reads are needed: the first finds the row and
    // fails for want of a navigator, the second shows that this failure is retried too.
    const int before = reads();
    EXPECT_TRUE(test::waitUntil([&] { return reads() >= before + 2; }));
    EXPECT_FALSE(done);
    EXPECT_EQ(UpdateNotice::current(&window), nullptr);

    // The running check picks this up through the callback on its next attempt; no new updater is
    // started.
    root = navigator;
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_NE(UpdateNotice::current(&window), nullptr);
    // Taken once the check has passed, as the baseline for showing that the reads have stopped.
    const int final = reads();
    // Three retry periods at the test's pace: a retry after the passed check
    // would be due within the first and have read the table by the last.
    test::runTask(delay(3 * VeltoUpdater::kRetryMs));
    EXPECT_EQ(reads(), final) << "a passed check is not repeated";
}

} // namespace

