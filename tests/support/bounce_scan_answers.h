#pragma once

// What the fake osascript answers to Pro Tools' bounce-window scan: a window
// counting down ("0:15" left), or no bounce window at all.

#include "core/daw/scripts/pro_tools_bounce_scripts.h"

#include <QString>

namespace velto::test {

// A text that only the scan script holds, for a rule that answers the scans
// and no other script.
inline const QString kBounceScanMark = QStringLiteral("Time Remaining");

inline QString scanBouncing(const QString &timeLeft)
{
    return QString::fromUtf16(scripts::kBouncingMarker) + QStringLiteral("Bouncing to disk... Time Remaining ")
        + timeLeft + u'\n';
}

inline QString scanDone() { return QString::fromUtf16(scripts::kBounceDoneMarker) + u'\n'; }

} // namespace velto::test
