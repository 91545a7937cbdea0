#include "core/models/import_options.h"

namespace velto {

QString renameOptionDigit(RenameOption option)
{
    switch (option) {
    case RenameOption::noRename:
        return QStringLiteral("1");
    case RenameOption::renameClip:
        return QStringLiteral("2");
    case RenameOption::renameClipAndFile:
        return QStringLiteral("3");
    }
    return QStringLiteral("1");
}

std::optional<RenameOption> renameOptionFromDigit(const QString &digit)
{
    for (RenameOption o : {RenameOption::noRename, RenameOption::renameClip, RenameOption::renameClipAndFile})
        if (renameOptionDigit(o) == digit)
            return o;
    return std::nullopt;
}

} // namespace velto
