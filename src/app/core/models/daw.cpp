#include "core/models/daw.h"

namespace velto {

QString dawName(Daw daw)
{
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

QString runningDawText(RunningDaw daw)
{
    switch (daw) {
    case RunningDaw::none:
        return QStringLiteral("none");
    case RunningDaw::logic:
        return QStringLiteral("logic");
    case RunningDaw::protools:
        return QStringLiteral("protools");
    case RunningDaw::all:
        return QStringLiteral("all");
    case RunningDaw::unknown:
        break;
    }
    return QString();
}

RunningDaw runningDawFromText(const QString &text)
{
    for (RunningDaw d : {RunningDaw::none, RunningDaw::logic, RunningDaw::protools, RunningDaw::all})
        if (runningDawText(d) == text)
            return d;
    return RunningDaw::unknown;
}

} // namespace velto
