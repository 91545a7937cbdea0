#pragma once

#include "core/models/enum_names.h"

#include <QString>
#include <optional>

namespace velto {

// The DAW a road (import, export, a queued session) goes through.
enum class Daw { protools, logicpro };

template <>
struct EnumNames<Daw> {
    static constexpr const char *type = "Daw";
    static constexpr std::array<const char *, 2> names{"protools", "logicpro"};
};

// The name the user and analytics see: "Pro Tools", "Logic Pro".
QString dawName(Daw daw);
std::optional<Daw> dawFromName(const QString &name);

// What the detection of running DAWs found; nothing yet before it ran.
enum class RunningDaw { unknown, none, logic, protools, all };

template <>
struct EnumNames<RunningDaw> {
    static constexpr const char *type = "RunningDaw";
    static constexpr std::array<const char *, 5> names{"", "none", "logic", "protools", "all"};
};

// Its text form: "", "none", "logic", "protools", "all"; any other text
// reads as unknown.
QString runningDawText(RunningDaw daw);
RunningDaw runningDawFromText(const QString &text);

} // namespace velto
