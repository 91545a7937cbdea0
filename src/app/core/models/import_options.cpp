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

AudioOperation audioOperationFromSetting(const QString &setting)
{
    if (setting == QLatin1String("2"))
        return AudioOperation::copyAudio;
    if (setting == QLatin1String("3"))
        return AudioOperation::addAudio;
    return AudioOperation::convertAudio;
}

QString audioOperationSetting(AudioOperation operation)
{
    switch (operation) {
    case AudioOperation::copyAudio:
        return QStringLiteral("2");
    case AudioOperation::addAudio:
        return QStringLiteral("3");
    case AudioOperation::convertAudio:
        break;
    }
    return QStringLiteral("1");
}

RenameOption renameOptionFromSetting(const QString &setting)
{
    return renameOptionFromDigit(setting).value_or(RenameOption::noRename);
}

LogicAudioOperation logicAudioOperationFromSetting(const QString &setting)
{
    return setting == QLatin1String("2") ? LogicAudioOperation::change : LogicAudioOperation::convert;
}

QString logicAudioOperationSetting(LogicAudioOperation operation)
{
    return operation == LogicAudioOperation::change ? QStringLiteral("2") : QStringLiteral("1");
}

TrackRenaming trackRenamingFromSetting(const QString &setting)
{
    return setting == QLatin1String("2") ? TrackRenaming::keepFilename : TrackRenaming::useListName;
}

QString trackRenamingSetting(TrackRenaming renaming)
{
    return renaming == TrackRenaming::keepFilename ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace velto
