// The export source pickers read the sources when opened; a reading that
// fails is said in the error panel with its reason and Retry reads again.

#include "features/routing/destination_picker.h"

#include "core/models/export_category.h"
#include "core/utils/errors.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "fakes/recording_engine_presenter.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>
#include <memory>

namespace velto::test {
namespace {

// Both pickers go through the same four-way table, so the mix source and the category source are
// held to one behaviour.
TEST(DestinationReadingTest, AFailedReadingOfTheSourcesIsSaidWithItsReasonAndRetryReadsAgain)
{
    struct Case {
        const char *name;
        bool mixSource;      // the prints' mix source, else a category's routing source
        // Used up as the panels are answered, so an empty list later means the question was put
        // and answered.
        QList<bool> answers; // the error panel's answers: true is Retry
        int reads;
        bool sourcesShown;
    };
    const QList<Case> cases{
        {"category, retried", false, {true}, 2, true},
        {"category, let be", false, {false}, 1, false},
        {"mix source, retried", true, {true}, 2, true},
        {"mix source, let be", true, {false}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = std::make_shared<RecordingEnginePresenter>();
        presenter->errorAnswers = c.answers;
        TempPreferenceStore prefs;
        StateContainer state(nullptr, prefs.shared());
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        ExportCategory category;
        // Counts the readings begun, the failed one included. The reader holds it by reference, so
        // it has to outlive the picker.
        int reads = 0;
        ExportDestinationsReader read = [&reads]() -> QCoro::Task<RouteOutputList> {
            // Only the first reading fails. After Retry the count is 2 and the reader returns one
            // bus, which is why a retried case expects two readings and a filled list.
            if (++reads == 1)
                throw VeltoError(QStringLiteral("Failed to read Pro Tools I/O Export Setup: no window"));
            co_return RouteOutputList{RouteOutput(QStringLiteral("Bus 1"), QStringLiteral("bus"))};
        };
        // The picker is declared last and so destroyed first, while the state, category and
        // presenter it was made with still exist.
        std::unique_ptr<DestinationPicker> picker(c.mixSource
                                                      ? selectMixSourcePrint(state, {}, read, presenter.get())
                                                      : selectOutputCategory(state, category, {}, read, presenter.get()));
        picker->openMenu();
        ASSERT_TRUE(waitUntil([&] { return !presenter->calls.isEmpty() && reads == c.reads; }));
        ASSERT_TRUE(waitUntil([&] { return presenter->errorAnswers.isEmpty(); }));
        // One more turn of the event loop lets an unwanted further reading start, so that the
        // count checked below would show it.
        QCoreApplication::processEvents();
        EXPECT_EQ(presenter->calls.first().dialog, QStringLiteral("error"));
        // The panel's text is a general heading, a line break and then the message of the thrown
        // error unchanged.
        EXPECT_EQ(presenter->calls.first().text,
                  QStringLiteral("Failed to read the export sources\nFailed to read Pro Tools I/O Export Setup: no window"));
        EXPECT_EQ(reads, c.reads);
        // The sources reach the shared state only from a reading that succeeded, so giving up
        // leaves the list empty.
        EXPECT_EQ(!state.routeOutputProvider().exportOutputs().isEmpty(), c.sourcesShown);
    }
}

} // namespace
} // namespace velto::test
