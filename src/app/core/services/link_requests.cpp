#include "core/services/link_requests.h"

#include <QElapsedTimer>
#include <QHash>

namespace velto {

namespace {
struct Requests {
    QHash<int, qint64> deadlines;
    std::function<qint64()> clock;
};

Requests &requests()
{
    static Requests r;
    return r;
}

qint64 now()
{
    if (requests().clock)
        return requests().clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

qint64 windowOf(LinkRequest request)
{
    return request == LinkRequest::zaridoLogin ? kZaridoLoginWindowMs : kBrowserSignInWindowMs;
}
} // namespace

void expectLink(LinkRequest request) { requests().deadlines[int(request)] = now() + windowOf(request); }

bool takeExpectedLink(LinkRequest request)
{
    const auto it = requests().deadlines.constFind(int(request));
    if (it == requests().deadlines.constEnd())
        return false;
    const bool inTime = now() <= *it;
    requests().deadlines.erase(it);
    return inTime;
}

void clearExpectedLinks() { requests().deadlines.clear(); }

void setLinkRequestClock(std::function<qint64()> clock) { requests().clock = std::move(clock); }

} // namespace velto
