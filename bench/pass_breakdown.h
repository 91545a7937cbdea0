#pragma once

// The passes of the GUI thread's event loop while a benchmark runs, told
// with what the deliveries in them took: set as the event observer (see
// event_timing.h), it sums the thread's time per kind of delivery (receiver
// class and event type) until the pass ends.

#include "event_timing.h"

#include <QMetaEnum>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace bench {

inline QString eventName(QEvent::Type type)
{
    const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(int(type));
    return name ? QString::fromLatin1(name) : QString::number(int(type));
}

// What the deliveries of one pass of the event loop took, by kind.
class PassBreakdown {
public:
    void add(QEvent::Type type, const char *receiverClass, qint64 wallNs, qint64 cpuNs)
    {
        Kind &kind = m_kinds[QString::fromLatin1(receiverClass) + u' ' + eventName(type)];
        ++kind.count;
        kind.wallMs += wallNs / 1e6;
        kind.cpuMs += cpuNs / 1e6;
        m_cpuMs += cpuNs / 1e6;
    }
    // The kinds that took most of the thread's time, and the time outside
    // any delivery, for a pass whose thread time was `passCpuMs`.
    QString describe(double passCpuMs) const
    {
        std::vector<std::pair<QString, Kind>> kinds(m_kinds.begin(), m_kinds.end());
        std::sort(kinds.begin(), kinds.end(),
                  [](const auto &a, const auto &b) { return a.second.cpuMs > b.second.cpuMs; });
        QStringList parts;
        for (size_t i = 0; i < kinds.size() && i < 3; ++i)
            parts << QStringLiteral("%1 ×%2 %3 ms (clock %4)")
                         .arg(kinds[i].first)
                         .arg(kinds[i].second.count)
                         .arg(kinds[i].second.cpuMs, 0, 'f', 1)
                         .arg(kinds[i].second.wallMs, 0, 'f', 1);
        parts << QStringLiteral("outside deliveries %1 ms").arg(std::max(0.0, passCpuMs - m_cpuMs), 0, 'f', 1);
        return parts.join(QStringLiteral("; "));
    }
    void clear()
    {
        m_kinds.clear();
        m_cpuMs = 0;
    }

private:
    struct Kind {
        int count = 0;
        double wallMs = 0;
        double cpuMs = 0;
    };
    std::map<QString, Kind> m_kinds;
    double m_cpuMs = 0;
};

} // namespace bench
