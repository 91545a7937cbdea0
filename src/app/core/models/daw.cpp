/*
 * Converts the two DAW enumerations to text and back, matching names exactly.
 */
#include "core/models/daw.h"

namespace velto {

QString dawName(Daw daw)
{
    // Every value but logicpro gives "Pro Tools", so a further Daw needs its own case here.
    return daw == Daw::logicpro ? QStringLiteral("Logic Pro") : QStringLiteral("Pro Tools");
}

std::optional<Daw> dawFromName(const QString &name)
{
    if (name == u"Logic Pro")
        return Daw::logicpro;
    if (name == u"Pro Tools")
        return Daw::protools;
    return std::nullopt;
}

QString runningDawText(RunningDaw daw) { return enumName(daw); }

RunningDaw runningDawFromText(const QString &text)
{
    return enumFromName<RunningDaw>(text).value_or(RunningDaw::unknown);
}

} // namespace velto
