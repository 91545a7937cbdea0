/*
 * Turns one poll of Pro Tools into the values to store, keeping no state itself: the caller passes
 * the miss count and path on to the next poll.
 */
#include "core/daw/session/pro_tools_poll.h"

namespace velto {

namespace {

std::optional<QString> optionalTextAt(const Json &info, const char *key)
{
    if (!info.is_object())
        return std::nullopt;
    const auto it = info.find(key);
    if (it == info.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Needs no object check, as it is called only after a path was found in the same map. A fractional
// number such as 48000.0 counts as missing.
std::optional<int> integerAt(const Json &info, const char *key)
{
    const auto it = info.find(key);
    if (it == info.end() || !it->is_number_integer())
        return std::nullopt;
    return json::asInt32(*it); // none when it does not fit

}

} // namespace

ProToolsPollResult evaluateProToolsPoll(bool isBatchRecalling, int missCount, const QString &lastPath,
                                        bool running, const Json &info)
{
    ProToolsPollResult result;
    if (!running) {
        // Coming in with 2 gives 3 and closes the session. A running Pro Tools resets the count to
        // 0, even without session facts.
        result.missCount = missCount + 1;
        if (result.missCount >= 3)
            result.sessionName = kProToolsClosed;
        return result;
    }
    const auto path = optionalTextAt(info, "session_path");
    const auto name = optionalTextAt(info, "session_name");
    if (!path || path->isEmpty() || !name)
        return result;
    result.sessionName = name;
    result.sessionPath = path;
    result.sessionPathForCheck = path;
    result.sampleRate = integerAt(info, "sample_rate");
    result.bitDepth = integerAt(info, "bit_depth");
    // An empty last path marks the first session seen, which is no change.
    result.pathChanged = !isBatchRecalling && !lastPath.isEmpty() && *path != lastPath;
    return result;
}

} // namespace velto
