#include "state/export_session_state_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/state_container.h"

#include "support/change_counter.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

VeltoSessionImport importEntry(const char *name, const char *path)
{
    return VeltoSessionImport(Daw::protools, MultiTrackImportData::fromJson(Json{{"tracks", Json::array()}}),
                              QString::fromUtf8(name), QString::fromUtf8(path));
}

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
    queue.addSession(importEntry("B again", "/b.ptx"));
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("A"), QStringLiteral("B again"), QStringLiteral("C")}));
    EXPECT_EQ(counter.take(), 4);

    queue.removeAt(-1);
    queue.removeAt(3);
    EXPECT_EQ(queue.sessions().size(), 3);
    EXPECT_EQ(counter.take(), 0);
    queue.removeAt(0);
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("B again"), QStringLiteral("C")}));
    queue.clearSessions();
    EXPECT_TRUE(queue.sessions().isEmpty());
    EXPECT_EQ(counter.take(), 2);
}

TEST(SessionQueueTest, FinishedExportSessionsAreRemovedByPath)
{
    StateContainer state;
    auto &queue = state.exportSessionStateProvider();
    queue.addSession(VeltoSessionExport(Daw::logicpro, ExportDataModel(), QStringLiteral("A"), QStringLiteral("/a")));
    queue.addSession(VeltoSessionExport(Daw::logicpro, ExportDataModel(), QStringLiteral("B"), QStringLiteral("/b")));
    test::ChangeCounter counter(queue);
    queue.removeSession(QStringLiteral("/a"));
    EXPECT_EQ(names(queue), (QStringList{QStringLiteral("B")}));
    EXPECT_EQ(counter.count(), 1);
}

} // namespace
