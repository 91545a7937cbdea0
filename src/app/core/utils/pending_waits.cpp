#include "core/utils/pending_waits.h"

#include <QCoreApplication>

#include <map>
#include <vector>

namespace velto {

namespace {
std::map<unsigned long long, std::function<void()>> &marks()
{
    static std::map<unsigned long long, std::function<void()>> all;
    return all;
}
unsigned long long g_nextMark = 1;
} // namespace

PendingWaitMark::PendingWaitMark(std::function<void()> end) : m_id(g_nextMark++)
{
    marks().emplace(m_id, std::move(end));
}

PendingWaitMark::~PendingWaitMark() { marks().erase(m_id); }

bool endPendingWaits()
{
    std::vector<unsigned long long> ids;
    for (const auto &[id, end] : marks())
        ids.push_back(id);
    for (const unsigned long long id : ids) {
        // An earlier ending may have let this wait go already.
        const auto it = marks().find(id);
        if (it == marks().end())
            continue;
        const std::function<void()> end = std::move(it->second);
        marks().erase(it);
        end();
    }
    // A waiter resumed through a queued connection (a signal awaited with
    // qCoro) runs now, while what it uses still exists.
    if (!ids.empty() && QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
    return !ids.empty();
}

} // namespace velto
