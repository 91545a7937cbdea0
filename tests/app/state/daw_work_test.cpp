#include "state/daw_work.h"

#include "core/utils/delay.h"
#include "support/run_task.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace velto::test {
namespace {

TEST(DawWorkTest, OneWorkAtATimeAndTheClaimLetsGoWhereverItEnds)
{
    DawWork work;
    int notices = 0;
    QObject::connect(&work, &DawWork::changed, [&] { ++notices; });
    {
        DawWork::Claim first = work.claim(QStringLiteral("Printing"));
        ASSERT_TRUE(first);
        EXPECT_TRUE(work.runs(QStringLiteral("Printing")));
        const DawWork::Claim second = work.claim(QStringLiteral("Importing"));
        EXPECT_FALSE(second) << "a second work is refused while the first runs";
        EXPECT_EQ(work.refusal(),
                  "Printing is running. Wait for it to end, or stop it, before starting something else.");

        // The claim moves with its work (a run taking it over) and is let go
        // once, by its last holder.
        DawWork::Claim moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
        EXPECT_TRUE(work.busy());
    }
    EXPECT_FALSE(work.busy());
    EXPECT_TRUE(work.runningName().isEmpty());
    EXPECT_EQ(notices, 2) << "one notice when it starts, one when it ends";

    // A claim released by hand does not release a later work's claim.
    DawWork::Claim old = work.claim(QStringLiteral("Recalling a session"));
    old.release();
    const DawWork::Claim later = work.claim(QStringLiteral("Importing"));
    old.release();
    EXPECT_TRUE(work.runs(QStringLiteral("Importing")));
}

TEST(DawWorkTest, StopAndWaitEndsWhenTheWorkLetsGoOrAtItsBound)
{
    setDelayPace(0.001);
    DawWork work;
    {
        std::optional<DawWork::Claim> claim(work.claim(QStringLiteral("Printing")));
        int stops = 0;
        claim->onStop([&] {
            ++stops;
            // The work puts the session back, then lets go.
            QTimer::singleShot(10, &work, [&] { claim.reset(); });
        });
        EXPECT_TRUE(runTask(work.stopAndWait(30'000)));
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(work.busy());
    }
    {
        // A work that never lets go: the wait ends at its bound, and says so.
        const DawWork::Claim stuck = work.claim(QStringLiteral("Importing"));
        EXPECT_FALSE(runTask(work.stopAndWait(1'000)));
        EXPECT_TRUE(work.busy());
    }
    EXPECT_TRUE(runTask(work.stopAndWait(1'000))) << "nothing runs: nothing to wait for";
    setDelayPace(1.0);
}

} // namespace
} // namespace velto::test
