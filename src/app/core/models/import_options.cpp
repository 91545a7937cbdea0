#include "core/models/import_options.h"

namespace velto {

QString audioOperationName(AudioOperation op)
{
    switch (op) {
    case AudioOperation::addAudio:
        return QStringLiteral("addAudio");
    case AudioOperation::copyAudio:
        return QStringLiteral("copyAudio");
    case AudioOperation::convertAudio:
        return QStringLiteral("convertAudio");
    }
    return QStringLiteral("addAudio");
}

QString audioOperationText(AudioOperation op)
{
    return QStringLiteral("AudioOperation.") + audioOperationName(op);
}

QString renameOptionName(RenameOption option)
{
    switch (option) {
    case RenameOption::noRename:
        return QStringLiteral("noRename");
    case RenameOption::renameClip:
        return QStringLiteral("renameClip");
    case RenameOption::renameClipAndFile:
        return QStringLiteral("renameClipAndFile");
    }
    return QStringLiteral("noRename");
}

QString renameOptionText(RenameOption option)
{
    return QStringLiteral("RenameOption.") + renameOptionName(option);
}

} // namespace velto
