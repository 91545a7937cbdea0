/*
 * Keeps one deadline per kind of browser link: expect sets it, take checks and removes it.
 */
#include "core/services/link_requests.h"

namespace velto {

namespace {
qint64 windowOf(LinkRequest request)
{
    return request == LinkRequest::zaridoLogin ? kZaridoLoginWindowMs : kBrowserSignInWindowMs;
}
} // namespace

LinkRequests::LinkRequests(std::function<qint64()> clock) : m_clock(std::move(clock)) { m_steady.start(); }

qint64 LinkRequests::now() const { return m_clock ? m_clock() : m_steady.elapsed(); }

// Asking again replaces the deadline: requests at 0 and 60000 ms let a zaridoLogin link in until
// 960000 ms.
void LinkRequests::expect(LinkRequest request) { m_deadlines[int(request)] = now() + windowOf(request); }

bool LinkRequests::take(LinkRequest request)
{
    const auto it = m_deadlines.constFind(int(request));
    if (it == m_deadlines.constEnd())
        return false;
    const bool inTime = now() <= *it;
    // Removed even when late, so each link needs its own expect.
    m_deadlines.erase(it);
    return inTime;
}

void LinkRequests::clear() { m_deadlines.clear(); }

} // namespace velto
