/*
 * Checks the queues of import and export sessions kept by a StateContainer: what adding an entry
 * does when a matching one is already queued, how entries are removed by index or by path, and how
 * often listeners are told. Order is checked through the session names, and the ChangeCounter is
 * emptied by take() between steps.
 */
#include "state/export_session_state_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/state_container.h"

#include "support/change_counter.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The DAW and the empty track list are fixed, so two entries can differ only in name and path.
VeltoSessionImport importEntry(const char *name, const char *path)
{
    return VeltoSessionImport(Daw::protools, MultiTrackImportData::fromJson(Json{{"tracks", Json::array()}}),
                              QString::fromUtf8(name), QString::fromUtf8(path));
}

// A template because the import and export queues are different types; it needs only sessions()
// and a sessionName in each element.
template <typename Queue>
QStringList names(const Queue &queue)
{
    QStringList out;
    for (const auto &e : queue.sessions())
        out << e.sessionName;
    return out;
}

TEST(SessionQueueTest, AnEntryForAQueuedPathTakesItsPlace)
{
    StateContainer state;
    auto &queue = state.importSessionStateProvider();
    test::ChangeCounter counter(queue);
    queue.addSession(importEntry("A", "/a.ptx"));
    queue.addSession(importEntry("B", "/b.ptx"));
    queue.addSession(importEntry("C", "/c.ptx"));
    // The same session again (DAW, path and name) takes its place; another
    // session under the same path (a path read from the wrong DAW) stays
    // beside it.
    queue.addSession(importEntry("B", "/b.ptx"));
    // The second B stays at index 1 instead of moving to the end.
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    queue.addSession(importEntry("B2", "/b.ptx"));
    EXPECT_EQ(names(queue),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("B2")}));
    EXPECT_EQ(counter.take(), 5);

    // With four entries the valid indices are 0 to 3; an index just outside on either side changes
    // nothing and notifies nobody.
    queue.removeAt(-1);
    queue.removeAt(4);
    EXPECT_EQ(queue.sessions().size(), 4);
    EXPECT_EQ(counter.take(), 0);
    // Index 3 is B2 and index 0 is A, which leaves B and C.
    queue.removeAt(3);
    queue.removeAt(0);
    EXPECT_EQ(counter.take(), 2);
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    queue.clearSessions();
    EXPECT_TRUE(queue.sessions().isEmpty());
    EXPECT_EQ(counter.take(), 1);
}

TEST(SessionQueueTest, FinishedExportSessionsAreRemovedByPath)
{
    StateContainer state;
    auto &queue = state.exportSessionStateProvider();
    queue.addSession(VeltoSessionExport(Daw::logicpro, ExportDataModel(), QStringLiteral("A"), QStringLiteral("/a")));
    queue.addSession(VeltoSessionExport(Daw::logicpro, ExportDataModel(), QStringLiteral("B"), QStringLiteral("/b")));
    // Attached after the two adds, so the count covers the removal alone.
    test::ChangeCounter counter(queue);
    queue.removeSession(QStringLiteral("/a"));
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("B")}));
    EXPECT_EQ(counter.count(), 1);
}

} // namespace
