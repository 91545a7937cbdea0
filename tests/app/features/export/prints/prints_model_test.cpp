/*
 * Checks that the list model over the export data keeps its rows and their unfolded state tied to
 * the right prints while the list changes. Each test edits the data, not the model, and then
 * compares the log of model signals with the exact lines expected. The log is emptied on every
 * read, so a comparison covers only what happened since the last one. Unfolded state follows a
 * print's key, not its row number, and the tests compare both rows and keys to prove it.
 */
#include "features/export/prints/prints_model.h"

#include "prints_fixture.h"

#include <QAbstractItemModelTester>
#include <functional>

using namespace velto;
using velto::test::PrintsFixture;

namespace {

// Every signal of the model, in order, as one line each.
class ModelEvents : public QObject {
public:
    // Passing this as the context ends the connections when the log is destroyed. Signals are
    // written down as they arrive, so the order of lines is the order of emission.
    explicit ModelEvents(PrintsModel &model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            lines << QStringLiteral("inserted %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            lines << QStringLiteral("removed %1-%2").arg(first).arg(last);
        });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    lines << QStringLiteral("moved %1-%2 to %3").arg(first).arg(last).arg(to);
                });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this, &model](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                    // Role names are joined in the order the signal carries them, so expected
                    // texts such as "display,edit" depend on that order as well.
                    QStringList names;
                    for (int role : roles)
                        names << QString::fromUtf8(model.roleNames().value(role));
                    lines << QStringLiteral("changed %1-%2 %3")
                                 .arg(topLeft.row())
                                 .arg(bottomRight.row())
                                 .arg(names.join(QLatin1Char(',')));
                });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { lines << QStringLiteral("reset"); });
    }

    // Hands over the log and leaves it empty in one step. Call it before an action whose signals
    // are to be checked alone.
    QStringList take() { return std::exchange(lines, {}); }

    QStringList lines;
};

class PrintsModelTest : public PrintsFixture {
protected:
    void SetUp() override
    {
        PrintsFixture::SetUp();
        // Every print starts with only the first session track selected. The prints exist before
        // the model does, so the model has to pick up rows 0 to 2 when it is built.
        for (const char *name : {"A", "B", "C"})
            data().addPrint(print(name, {0}));
        model = std::make_unique<PrintsModel>(state.exportProvider());
        // Qt's own checks of every signal and answer the model gives.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Connected last, so the log starts empty and holds nothing from the setup.
        events = std::make_unique<ModelEvents>(*model);
    }

    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row).data().toString();
        return out;
    }
    QStringList unfolded() const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row).data(PrintsModel::UnfoldedRole).toBool())
                out << model->index(row).data().toString();
        return out;
    }
    // Looks the row up by name and takes the first match, so the name has to be in the list and
    // unique. The log is emptied afterwards, which also drops signals from anything done earlier
    // and not yet read.
    void unfold(const char *name)
    {
        model->setUnfolded(int(names().indexOf(QString::fromUtf8(name))), true);
        events->take();
    }

    // Destruction runs from the bottom up: the log and the tester go before the model they watch,
    // and all three go before the state in the base class.
    std::unique_ptr<PrintsModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<ModelEvents> events;
};

TEST_F(PrintsModelTest, ADeletedPrintTakesItsUnfoldedStateAlongAndTheNextStaysFolded)
{
    unfold("B");
    data().removePrintAt(1);
    EXPECT_EQ(events->take(), QStringList{QStringLiteral("removed 1-1")});
    // The extra parentheses are needed because the preprocessor does not see braces as grouping
    // and would split the arguments at the comma.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_TRUE(unfolded().isEmpty()) << "C took B's place in the list, not its state";
    EXPECT_TRUE(model->unfoldedKeys().isEmpty());

    unfold("A");
    unfold("C");
    // The list is A, C at this point, so D is inserted at row 2. Removing A then shifts C from row
    // 1 to row 0, and C must still be the one unfolded.
    data().addPrint(print("D", {1}));
    data().removePrintAt(0);
    EXPECT_EQ(events->take(), (QStringList{QStringLiteral("inserted 2-2"), QStringLiteral("removed 0-0")}));
    EXPECT_EQ(unfolded(), QStringList{QStringLiteral("C")});
}

TEST_F(PrintsModelTest, AGrowingListKeepsEveryUnfoldedPrintWithoutTouchingItsRow)
{
    unfold("A");
    unfold("C");
    // Enough prints for the list to move its elements to new memory.
    for (int i = 0; i < 40; ++i)
        data().addPrint(print("More", {2}));
    QStringList expected;
    // Both %1 markers are replaced by the one arg call. Rows 0 to 2 are taken, so the lines run
    // from "inserted 3-3" to "inserted 42-42", with no change or reset between them.
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("inserted %1-%1").arg(3 + i);
    EXPECT_EQ(events->take(), expected);
    EXPECT_EQ(unfolded(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(PrintsModelTest, AChangeOfOnePrintIsReportedForItsRowAloneWithTheRolesThatChanged)
{
    // Each change touches one aspect of B, and the expected line lists all roles that depend on
    // it. Selecting track 3 as well alters content and tracks; deselecting track 0, the only
    // selected one, also alters printable. A null expectation means that no signal at all may
    // come.
    const struct {
        const char *what;
        std::function<void(PrintModel &)> change;
        const char *expected;
    } cases[] = {
        {"rename", [](PrintModel &p) { p.name = QStringLiteral("Renamed"); }, "changed 1-1 display,edit"},
        {"select", [](PrintModel &p) { p.selected = true; }, "changed 1-1 checkState"},
        {"mute", [](PrintModel &p) { p.isSetSoloExport = false; }, "changed 1-1 solo"},
        {"individual", [](PrintModel &p) { p.format.individualTracks = true; }, "changed 1-1 individual"},
        {"mono", [](PrintModel &p) { p.format.channel = Channel::mono; }, "changed 1-1 format"},
        {"favourite", [](PrintModel &p) { p.favorite = true; }, "changed 1-1 favorite"},
        {"one more track", [](PrintModel &p) { p.tracks[3].selected = true; }, "changed 1-1 content,tracks"},
        {"no track", [](PrintModel &p) { p.tracks[0].selected = false; },
         "changed 1-1 content,printable,tracks"},
        {"a category", [](PrintModel &p) {
             p.addCategory(category("Kicks", "KickBus"));
             p.category(0).selected = true;
         },
         "changed 1-1 categorized"},
        {"a bounced file (not shown)", [](PrintModel &p) { p.paths << QStringLiteral("/tmp/B.wav"); }, nullptr},
    };
    for (const auto &c : cases) {
        // Fresh prints for every case keep one change from leaking into the next. The signals of
        // this replacement are dropped by the unfold call below.
        data().setPrints({print("A", {0}), print("B", {0}), print("C", {0})});
        unfold("B");
        PrintModel &b = data().print(1);
        c.change(b);
        // The edit goes straight into the print's fields, and the notification comes from that
        // print, not from the whole export data.
        b.notifyListeners();
        EXPECT_EQ(events->take(), c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList{}) << c.what;
        // The set must hold B's key and nothing else, so a key left unfolded by an earlier case
        // would show up here too.
        EXPECT_EQ(model->unfoldedKeys(), QSet<quint64>{data().prints()[1].key()}) << c.what;
    }
}

TEST_F(PrintsModelTest, ThePrintPutBackByTheEditorIsTheSameRow)
{
    unfold("B");
    // The copy is taken before the edit, so it still has the old name when it is put back.
    PrintModel backup = data().prints()[1].copyWith();
    data().print(1).name = QStringLiteral("Changed");
    data().notifyListeners();
    // Drops the signal of the rename, so the next check sees only the way back from "Changed" to
    // "B".
    events->take();
    // Cancel puts the copy back; Save puts a print of the same key.
    data().updatePrint(1, backup);
    EXPECT_EQ(events->take(), QStringList{QStringLiteral("changed 1-1 display,edit")});
    // A print made anew in B's place is still B's row.
    data().updatePrint(1, print("Fresh", {0}));
    EXPECT_EQ(events->take(), QStringList{QStringLiteral("changed 1-1 display,edit")});
    // Still unfolded although the name is new: replacing a print in its place keeps the row's
    // state. Fresh selects the same track as B, which is why only the name roles were reported.
    EXPECT_EQ(unfolded(), QStringList{QStringLiteral("Fresh")});
}

TEST_F(PrintsModelTest, ReorderedPrintsMoveTheirRowsWithTheirState)
{
    unfold("A");
    PrintList reversed;
    // The index is signed, so it can fall to -1 and end the loop.
    for (qsizetype i = data().prints().size() - 1; i >= 0; --i)
        reversed.push_back(data().prints()[i]);
    data().setPrints(reversed);
    // Traced from A, B, C: moving row 2 to 0 gives C, A, B, and moving row 2 to 1 gives C, B, A.
    // Rows are moved, not removed and inserted, so A arrives at row 2 still unfolded.
    EXPECT_EQ(events->take(), (QStringList{QStringLiteral("moved 2-2 to 0"), QStringLiteral("moved 2-2 to 1")}));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(unfolded(), QStringList{QStringLiteral("A")});
}

TEST_F(PrintsModelTest, ACopyAddedBesideItsPrintIsAPrintOfItsOwn)
{
    unfold("A");
    data().addPrint(data().prints()[0]);
    EXPECT_EQ(events->take(), QStringList{QStringLiteral("inserted 3-3")});
    // addPrint gives the copy a key of its own. With a shared key, unfolding one of the two would
    // unfold both.
    EXPECT_NE(model->keyAt(3), model->keyAt(0));
    EXPECT_EQ(unfolded(), QStringList{QStringLiteral("A")}) << "the copy is folded";

    // Prints cleared without a word and read again are new rows.
    data().clearPrintsQuietly();
    data().setPrints({print("X", {0})});
    // The clearing gives no signal by itself, so the model catches up during setPrints: all four
    // old rows go in one removal, then X comes in. X stands at row 0 but does not inherit the
    // unfolded state A had there.
    EXPECT_EQ(events->take(), (QStringList{QStringLiteral("removed 0-3"), QStringLiteral("inserted 0-0")}));
    EXPECT_TRUE(model->unfoldedKeys().isEmpty());
}

TEST_F(PrintsModelTest, TheWholeExportDataReplacedKeepsTheRowsOfItsPrints)
{
    unfold("C");
    // A copy of the whole data keeps the keys of its prints, unlike a print copied in through
    // addPrint. The model can therefore match old and new rows, and reports only the renamed row 0
    // instead of a reset.
    ExportDataModel copy = data();
    copy.print(0).name = QStringLiteral("A2");
    state.exportProvider().set(copy);
    EXPECT_EQ(events->take(), QStringList{QStringLiteral("changed 0-0 display,edit")});
    EXPECT_EQ(unfolded(), QStringList{QStringLiteral("C")});
}

} // namespace
