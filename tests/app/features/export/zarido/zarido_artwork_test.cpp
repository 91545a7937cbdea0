/*
 * Drives ZaridoArtwork, which fetches pictures in the background and keeps them, against a fake
 * server. picture() returns a null pixmap until the picture is there and gets a fetch going where
 * one is due; status() tells how far an address has come. Answers marked as held stay at the
 * server until releaseHeld(), which lets a test look at the loading and waiting states or destroy
 * the owner in the middle of a fetch. The server's request counts show whether a picture came from
 * the network or was kept.
 */
#include "features/export/zarido/zarido_artwork.h"

#include "fakes/fake_zarido.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeResponse;
using velto::test::FakeZarido;
using Status = ZaridoArtwork::Status;

namespace {

class ZaridoArtworkTest : public ::testing::Test {
protected:
    // start() gives the port, with 0 for failure. The check sits in SetUp because a fatal
    // assertion there keeps the test body from running.
    void SetUp() override { ASSERT_NE(service.start(), 0); }
    QString address(const QString &name) const { return service.baseUrl() + FakeZarido::artworkPath(name); }
    // Asks for the picture until it has arrived (or its fetch failed).
    static bool settled(ZaridoArtwork &artwork, const QString &address)
    {
        // Polls status() without asking for the picture, so picture() has to be called first. A
        // failure ends the wait as well, so callers check afterwards which of the two it was;
        // waiting, loading and refused do not end it.
        return test::waitUntil([&] {
            const Status s = artwork.status(address);
            return s == Status::ready || s == Status::failed;
        });
    }

    test::AppEnvironment env;
    FakeZarido service;
};

TEST_F(ZaridoArtworkTest, EachAddressIsFetchedOnceAndTwoAsksWhileItLoadsShareTheFetch)
{
    FakeResponse red{200, FakeZarido::png(Qt::red, {300, 200}), "image/png", 0};
    red.held = true;
    service.serveArtwork(QStringLiteral("red.png"), red);
    ZaridoArtwork artwork;
    QSignalSpy arrived(&artwork, &ZaridoArtwork::arrived);
    const QString red1 = address(QStringLiteral("red.png"));

    EXPECT_TRUE(artwork.picture(red1).isNull());
    EXPECT_TRUE(artwork.picture(red1).isNull()) << "the second ask waits for the same fetch";
    // Once the server holds the answer, the fetch cannot finish by itself, so the loading state
    // can be checked without a race.
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    EXPECT_EQ(artwork.status(red1), Status::loading);
    EXPECT_TRUE(artwork.picture(red1).isNull());
    service.releaseHeld();
    ASSERT_TRUE(settled(artwork, red1));
    EXPECT_EQ(arrived.size(), 1);

    // Kept as shown: a square of the shown side, cut from the middle.
    const QPixmap kept = artwork.picture(red1);
    ASSERT_FALSE(kept.isNull());
    // The source is 300 × 200, so a square result shows that it was cropped. The size is compared
    // in device-independent units because a pixmap for a dense screen has more pixels than its
    // shown side.
    EXPECT_EQ(kept.deviceIndependentSize().toSize(), QSize(ZaridoArtwork::kShownSide, ZaridoArtwork::kShownSide));
    EXPECT_EQ(kept.toImage().pixelColor(kept.width() / 2, kept.height() / 2), QColor(Qt::red));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(artwork.picture(red1).isNull());
    artwork.forgetFailures();
    EXPECT_FALSE(artwork.picture(red1).isNull()) << "a kept picture is no failure";
    // Ten calls to picture() in this test, three before the arrival and seven after, made one
    // request.
    EXPECT_EQ(service.artworkRequests(QStringLiteral("red.png")), 1);
}

TEST_F(ZaridoArtworkTest, AFailedFetchIsNotRetriedUntilTheFailuresAreForgotten)
{
    // The first two fail by their status. The last two come with status 200 and an image type, so
    // only decoding can tell. The cut-off one keeps 40 bytes: the PNG signature and header chunk
    // take 33, so no pixel data is complete.
    const struct {
        const char *what;
        FakeResponse answer;
    } failures[] = {
        {"server error", FakeResponse::text("down", 500)},
        {"not found", FakeResponse{404, "Not Found", "text/plain", 0}},
        {"not a picture", FakeResponse{200, "<html>no picture</html>", "image/png", 0}},
        {"a cut-off picture", FakeResponse{200, FakeZarido::png(Qt::blue).left(40), "image/png", 0}},
    };
    int n = 0;
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        // A name of its own for each case, broken1.png to broken4.png, keeps the request counts
        // apart.
        const QString name = QStringLiteral("broken%1.png").arg(++n);
        service.serveArtwork(name, f.answer);
        ZaridoArtwork artwork;
        ASSERT_TRUE(artwork.picture(address(name)).isNull());
        ASSERT_TRUE(settled(artwork, address(name)));
        EXPECT_EQ(artwork.status(address(name)), Status::failed);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(artwork.picture(address(name)).isNull());
        EXPECT_EQ(artwork.status(address(name)), Status::failed) << "no new fetch while the failure is kept";

        // Tried again after forgetFailures; now the picture is there.
        service.serveArtwork(name, Qt::green);
        artwork.forgetFailures();
        EXPECT_TRUE(artwork.picture(address(name)).isNull());
        ASSERT_TRUE(settled(artwork, address(name)));
        EXPECT_EQ(artwork.status(address(name)), Status::ready);
        // Five asks, two requests: the one that failed and the one after forgetFailures().
        EXPECT_EQ(service.artworkRequests(name), 2);
    }

    // No server at all.
    ZaridoArtwork artwork;
    // A loopback address passes the address check, so this fails at connecting and ends as failed,
    // not as refused.
    const QString closed = QStringLiteral("http://127.0.0.1:1/artwork/none.png");
    artwork.picture(closed);
    ASSERT_TRUE(settled(artwork, closed));
    EXPECT_EQ(artwork.status(closed), Status::failed);
}

TEST_F(ZaridoArtworkTest, OnlyWebAddressesAreFetched)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("art.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray png = FakeZarido::png(Qt::red);
    file.write(png);
    file.close();
    service.serveArtwork(QStringLiteral("art.png"), Qt::red);

    ZaridoArtwork artwork;
    // Addresses of other schemes, each naming a picture that would load.
    const QString refused[] = {QUrl::fromLocalFile(picture).toString(),
                               QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()),
                               QStringLiteral("ftp://127.0.0.1:%1/artwork/art.png").arg(service.port()),
                               QStringLiteral("http://192.0.2.1/artwork/art.png")};
    // The last address is http like the one that loads, but its host is not loopback, so the
    // scheme alone does not decide.
    for (const QString &a : refused)
        EXPECT_TRUE(artwork.picture(a).isNull());
    // The loopback stand-in of the picture host loads; once it has, the
    // others have long had their turn.
    artwork.picture(address(QStringLiteral("art.png")));
    ASSERT_TRUE(settled(artwork, address(QStringLiteral("art.png"))));
    EXPECT_EQ(artwork.status(address(QStringLiteral("art.png"))), Status::ready);
    for (const QString &a : refused) {
        // Cut to 40 characters because the data address carries the whole picture and would flood
        // the message.
        EXPECT_EQ(artwork.status(a), Status::refused) << a.left(40).toStdString();
        EXPECT_TRUE(artwork.picture(a).isNull());
    }
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(ZaridoArtworkTest, AtMostAFewFetchesRunAtOnceTheOthersWaitTheirTurn)
{
    // Two more than may run at once, so two are left waiting while the held answers occupy the
    // running fetches.
    const int count = ZaridoArtwork::kParallelFetches + 2;
    QStringList addresses;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("slow%1.png").arg(i);
        FakeResponse answer{200, FakeZarido::png(Qt::yellow), "image/png", 0};
        answer.held = true;
        service.serveArtwork(name, answer);
        addresses << address(name);
    }
    ZaridoArtwork artwork;
    for (const QString &a : addresses)
        artwork.picture(a);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == ZaridoArtwork::kParallelFetches; }));
    EXPECT_EQ(artwork.status(addresses.last()), Status::waiting);
    EXPECT_EQ(service.requests().size(), ZaridoArtwork::kParallelFetches);

    // Each answer lets a waiting one go.
    service.releaseHeld();
    // The first batch ends and the two waiting fetches start. Their answers are held anew, since
    // releaseHeld() lets go what is held at that moment; that is why it is called a second time.
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
    service.releaseHeld();
    for (const QString &a : addresses)
        ASSERT_TRUE(settled(artwork, a));
    for (const QString &a : addresses)
        EXPECT_EQ(artwork.status(a), Status::ready);
    EXPECT_EQ(service.requests().size(), count);
}

TEST_F(ZaridoArtworkTest, KeepsPicturesUpToItsBoundTheLeastUsedGoFirst)
{
    // Pictures of 1024 × 1024 (4 MiB each): four fit, a fifth drops the one
    // asked for least recently.
    const int side = 1024;
    const qint64 each = qint64(side) * side * 4;
    const int fit = int(ZaridoArtwork::kKeptBytes / each);
    // The test keeps address 0 and expects address 1 to be dropped, so at least two pictures must
    // fit.
    ASSERT_GE(fit, 2);
    ZaridoArtwork artwork(side);
    QStringList addresses;
    for (int i = 0; i <= fit; ++i) {
        const QString name = QStringLiteral("big%1.png").arg(i);
        service.serveArtwork(name, Qt::cyan);
        addresses << address(name);
    }
    // Fetched one after the other, so that the order of use is the order of the list.
    for (int i = 0; i < fit; ++i) {
        artwork.picture(addresses[i]);
        ASSERT_TRUE(settled(artwork, addresses[i]));
    }
    // The first is used again: the second is now the least recent.
    EXPECT_FALSE(artwork.picture(addresses[0]).isNull());
    artwork.picture(addresses[fit]);
    ASSERT_TRUE(settled(artwork, addresses[fit]));
    EXPECT_EQ(artwork.status(addresses[0]), Status::ready);
    // A dropped picture leaves no trace: unknown, not failed, so the next ask fetches it without
    // forgetFailures().
    EXPECT_EQ(artwork.status(addresses[1]), Status::unknown);
    EXPECT_EQ(artwork.status(addresses[fit]), Status::ready);
    // Dropped, it is fetched again when asked for.
    EXPECT_TRUE(artwork.picture(addresses[1]).isNull());
    ASSERT_TRUE(settled(artwork, addresses[1]));
    EXPECT_EQ(service.requestsTo(FakeZarido::artworkPath(QStringLiteral("big1.png"))).size(), 2);
}

TEST_F(ZaridoArtworkTest, AnOwnerGoneWhileAFetchRunsIsNoCrash)
{
    FakeResponse held{200, FakeZarido::png(Qt::red), "image/png", 0};
    held.held = true;
    service.serveArtwork(QStringLiteral("late.png"), held);
    auto artwork = std::make_unique<ZaridoArtwork>();
    artwork->picture(address(QStringLiteral("late.png")));
    // Without this wait the owner could be gone before its request reached the server, and the
    // test would not cover a running fetch.
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    artwork.reset();
    service.releaseHeld();
    // The answer arrives with nobody to take it; another owner fetches anew.
    ZaridoArtwork next;
    service.serveArtwork(QStringLiteral("late.png"), Qt::red);
    next.picture(address(QStringLiteral("late.png")));
    ASSERT_TRUE(settled(next, address(QStringLiteral("late.png"))));
    EXPECT_EQ(next.status(address(QStringLiteral("late.png"))), Status::ready);
    // Pictures belong to the object that fetched them, so the second owner makes a request of its
    // own.
    EXPECT_EQ(service.artworkRequests(QStringLiteral("late.png")), 2);
}

} // namespace
