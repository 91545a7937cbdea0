#pragma once

#include "core/utils/json.h"

#include <QString>
#include <optional>

namespace velto {

// The session name that tells the rest of the program no Pro Tools session
// is open.
inline const QString kProToolsClosed = QStringLiteral("@@@PROTOOLSCLOSED@@@");

// What one poll of the Pro Tools session watcher found. A field that is
// none means: keep the stored value.
struct ProToolsPollResult {
    int missCount = 0;
    std::optional<QString> sessionName{};
    std::optional<QString> sessionPath{};
    std::optional<QString> sessionPathForCheck{};
    std::optional<int> sampleRate{};
    std::optional<int> bitDepth{};
    bool pathChanged = false;

    bool operator==(const ProToolsPollResult &) const = default;
};

// One poll: `running` tells whether a Pro Tools process runs, `info` is the
// session information map (empty when not read), `missCount` and `lastPath`
// come from the previous poll (0 and empty at the start). Values of the
// wrong type count as missing; the third poll in a row without Pro Tools
// and every later one name the session closed.
ProToolsPollResult evaluateProToolsPoll(bool isBatchRecalling, int missCount, const QString &lastPath,
                                        bool running, const Json &info);

} // namespace velto
