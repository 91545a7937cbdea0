/*
 * Checks the functions that turn a batch run's state into what a session card shows, then one real
 * card widget. The first two tests are tables: a row gives a state and the look that
 * sessionCardLook or printRowLook must return for it, and a scoped trace names the row that
 * failed. The third test covers the text helpers for format chips, the summary line and the bounce
 * folder. The last builds a completed card, checks that its texts can be drawn, and clicks its
 * folder button to see which path reaches the callback.
 */
#include "features/export/bounce/batch_session_card.h"

#include "core/models/export_data_model.h"
#include "shared/theme/velto_theme.h"
#include "support/drawable_texts.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// One row of the card table: index to failed are the inputs, chip to border the expected look. An
// empty opening means that no session is being opened, an empty border that the look must carry no
// border colour.
struct CardCase {
    const char *what;
    int index;
    int queueLength;
    std::optional<int> opening;
    QSet<int> done;
    QSet<int> failed;
    const char *chip;
    SessionCircle circle;
    QColor fill;
    std::optional<QColor> border;
};

// Takes the colour by value, so the constants in the test stay opaque and one base colour can
// serve as the border and, made translucent, as the fill.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

TEST(BatchSessionCardTest, ChipsCirclesAndColoursFollowTheSessionsState)
{
    const QColor red = argb(0xFFFF453A), green = argb(0xFF30D158), accent = currentTheme().primary;
    // Which card is active is not an input; it follows from the sessions that have ended. With
    // session 0 done or failed in a queue of three, index 1 is active and index 2 still queued, so
    // a failure moves the walk on just as a completion does. Setting opening to 1 turns that same
    // card from "Active" to "Opening..." and its fill from 0.3 to 0.5.
    const QList<CardCase> cases = {
        {"failed", 0, 3, std::nullopt, {}, {0}, "Failed", SessionCircle::failed, alpha(red, 0.2), red},
        {"completed", 0, 3, std::nullopt, {0}, {}, "Completed", SessionCircle::completed, alpha(green, 0.2), green},
        {"opening", 1, 3, 1, {0}, {}, "Opening...", SessionCircle::opening, alpha(accent, 0.5), accent},
        {"active", 1, 3, std::nullopt, {0}, {}, "Active", SessionCircle::numberActive, alpha(accent, 0.3), accent},
        {"active after a failure", 1, 3, std::nullopt, {}, {0}, "Active", SessionCircle::numberActive,
         alpha(accent, 0.3), accent},
        {"queued", 2, 3, std::nullopt, {0}, {}, "", SessionCircle::numberQueued, argb(0x66151515), std::nullopt},
        // Two sessions ended in a queue of two (the queue shrank under the
        // run): no card is active.
        {"all ended: none active", 2, 2, std::nullopt, {0}, {1}, "", SessionCircle::numberQueued, argb(0x66151515),
         std::nullopt},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.what);
        BatchSessionCardInputs in;
        in.index = c.index;
        in.queueLength = c.queueLength;
        in.openingSessionIndex = c.opening;
        in.doneSessions = c.done;
        in.failedSessions = c.failed;
        const SessionCardLook look = sessionCardLook(in);
        EXPECT_EQ(look.chip, QString::fromLatin1(c.chip));
        EXPECT_EQ(look.circle, c.circle);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.border, c.border);
    }
}

TEST(BatchSessionCardTest, PrintRowsByCardAndPrintState)
{
    SessionCardLook active;
    active.active = true;
    SessionCardLook completed;
    completed.completed = true;
    SessionCardLook failed;
    failed.failed = true;
    // The flags add up as a print advances: the third value stays true in the done and failed
    // states, so printRowLook has to rank the flags and cannot go by a single one.
    PrintStates fresh;
    PrintStates bouncing{0, "A", true, false, false, false, {}};
    PrintStates uploading{0, "A", true, false, true, false, {}};
    PrintStates done{0, "A", true, true, false, false, {}};
    PrintStates uploadFailed{0, "A", true, true, false, true, "no upload token"};
    struct Row {
        const char *what;
        SessionCardLook card;
        PrintStates state;
        bool stopped;
        PrintRowIcon icon;
        const char *chip;
    };
    // The rows fix that ranking. A failed upload wins even on a completed card, a completed card
    // needs no print state to show its check, and a card that is neither active nor completed
    // reads "Queued" even for a done print. A stop takes a bouncing print back to "Queued".
    const QList<Row> rows = {
        {"completed card", completed, fresh, false, PrintRowIcon::check, "Completed"},
        {"uploading", active, uploading, false, PrintRowIcon::spinner, "Uploading..."},
        {"bouncing", active, bouncing, false, PrintRowIcon::spinner, "Bouncing..."},
        {"bouncing but stopped", active, bouncing, true, PrintRowIcon::empty, "Queued"},
        {"not active", failed, done, false, PrintRowIcon::empty, "Queued"},
        {"done", active, done, false, PrintRowIcon::check, "Done"},
        {"upload failed", active, uploadFailed, false, PrintRowIcon::cross, "Upload failed"},
        {"upload failed, completed", completed, uploadFailed, false, PrintRowIcon::cross, "Upload failed"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const PrintRowLook look = printRowLook(r.card, r.state, r.stopped);
        EXPECT_EQ(look.icon, r.icon);
        EXPECT_EQ(look.chip, QString::fromLatin1(r.chip));
    }

    // Two prints of one name share the first matching state.
    PrintStateList states{{0, "Same", true, true, false, false, {}}, {1, "Same", false, false, false, false, {}}};
    // The two entries differ in done, so true can come from the first alone. A name without an
    // entry yields a state that is not bouncing.
    EXPECT_TRUE(printStateFor(&states, "Same").done);
    EXPECT_FALSE(printStateFor(&states, "Other").bouncing);
}

TEST(BatchSessionCardTest, FormatChipsTheSummaryLineAndTheFolder)
{
    ExportDataModel live;
    EXPECT_EQ(printFormatChips(true, live), QStringList{"Individual"});
    // Five formats meet room for three chips: the first three are written out and 5 - 3 = 2 become
    // "+2". The order is that of insertion, so 88200 is folded away although it is lower than
    // 96000.
    for (int rate : {44100, 48000, 96000, 88200, 192000}) {
        MultipleAudioFormatModel::Init init;
        init.sampleRate = rate;
        init.bitDepth = 24;
        live.multipleAudioFormats.push_back(MultipleAudioFormatModel(init));
    }
    EXPECT_EQ(printFormatChips(false, live),
              (QStringList{"Grouped", "44.1kHz  24Bit", "48.0kHz  24Bit", "96.0kHz  24Bit", "+2"}));

    ExportDataModel data;
    PrintModel::Init a;
    a.name = "A";
    a.selected = true;
    data.addPrint(PrintModel(a));
    // The second print differs in being unselected, so a count of 1 shows that unselected prints
    // are left out.
    a.selected = false;
    data.addPrint(PrintModel(a));
    EXPECT_EQ(sessionSummaryLine(data), "1 prints • N/A");
    // The "Active. " prefix must not reach the line: "Active. Mix Bus" is shown as "Mix Bus".
    data.routeOutput = RouteOutput("Active. Mix Bus", "bus");
    EXPECT_EQ(sessionSummaryLine(data), "1 prints • Mix Bus");

    // Without a custom location the folder is derived from the session file: its directory
    // /Users/a/S plus "Bounced Files".
    VeltoSessionExport session(Daw::protools, data, "S", "/Users/a/S/S.ptx");
    EXPECT_EQ(sessionBounceFolder(session), "/Users/a/S/Bounced Files");
    session.exportData.location = LocationModel(true, "/Volumes/Out");
    EXPECT_EQ(sessionBounceFolder(session), "/Volumes/Out") << "the custom folder, whatever the session flag";
}

TEST(BatchSessionCardTest, ACompletedCardDrawsEveryTextAndItsFolderButtonWithTheFontsAtHand)
{
    ExportDataModel data;
    PrintModel::Init a;
    a.name = "Mix";
    a.selected = true;
    data.addPrint(PrintModel(a));
    const VeltoSessionExport session(Daw::protools, data, "S", "/Users/a/S/S.ptx");
    BatchSessionCardInputs in;
    in.index = 0;
    in.queueLength = 1;
    in.doneSessions = {0};
    in.expandedSessions = {0};
    // Declared before the card because the callback holds a reference to it, and locals are
    // destroyed in reverse order.
    QString opened;
    BatchSessionCard card(in, session, data, [] {}, [&opened](const QString &folder) { opened = folder; });
    ASSERT_TRUE(card.look().completed);
    const QStringList undrawable = velto::test::undrawableTexts(&card);
    EXPECT_TRUE(undrawable.isEmpty()) << undrawable.join(u'|').toStdString();
    auto *folder = card.findChild<QToolButton *>(QStringLiteral("openFolder"));
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->icon().isNull());
    folder->click();
    EXPECT_EQ(opened, "/Users/a/S/Bounced Files");
}

} // namespace
