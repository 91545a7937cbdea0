/*
 * Turns print, format and location values into the short texts of the export screens, and checks
 * or completes what the user types or picks there. The functions leave their arguments untouched
 * and do not depend on each other's calls, so they can run in any order. The Shift range and the
 * Logic Pro position return an empty optional for input they can't use, while the timecode rule
 * builds a full timecode from any text.
 */
#include "features/export/prints/print_texts.h"

#include "core/utils/text_utils.h"

#include <QRegularExpression>
#include <QStringList>

namespace velto {

QString printContentText(const PrintModel &print)
{
    qsizetype selected = 0;
    qsizetype folders = 0;
    for (const TrackModel &t : print.tracks) {
        if (!t.selected)
            continue;
        ++selected;
        if (t.type == TrackType::routingFolder)
            ++folders;
    }
    // Folders count as selected too, so one folder and two other tracks read "3 tracks". With
    // nothing selected both counts are 0 and the next test gives "0 folders".
    if (selected == 1 && folders == 1)
        return QStringLiteral("1 folder");
    if (folders == selected)
        return QString::number(folders) + QStringLiteral(" folders");
    if (selected == 1)
        return QStringLiteral("1 track");
    return QString::number(selected) + QStringLiteral(" tracks");
}

QString channelText(Channel channel)
{
    return channel == Channel::stereo ? QStringLiteral("Interleaved") : QStringLiteral("Mono");
}

QString modeText(bool solo)
{
    return solo ? QStringLiteral("Solo") : QStringLiteral("Mute");
}

QString printTypeText(const FormatModel &format)
{
    const QString files = format.individualTracks ? QStringLiteral("Individual files") : QStringLiteral("1 file");
    return files + QStringLiteral(" (") + channelText(format.channel) + QStringLiteral(")");
}

QString selectedTracksText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Selected: 1 track");
    return QStringLiteral("Selected: ") + QString::number(count) + QStringLiteral(" tracks");
}

QString newPrintName(qsizetype printCount)
{
    return QStringLiteral("Print ") + QString::number(printCount + 1);
}

std::optional<std::pair<qsizetype, qsizetype>> shiftRange(const QList<bool> &selected, qsizetype tapped)
{
    if (tapped < 0 || tapped >= selected.size())
        return std::nullopt;
    // The range starts at the topmost selected item even when the tap is above it: with items 2
    // and 4 selected, a tap on 0 gives 0 to 2.
    const qsizetype first = selected.indexOf(true);
    if (first < 0)
        return std::nullopt;
    return std::make_pair(std::min(first, tapped), std::max(first, tapped));
}

QString formatTimecodeEdit(const QString &newText)
{
    QString kept;
    for (QChar c : newText)
        if ((c >= u'0' && c <= u'9') || c == u':')
            kept += c;
    const QStringList groups = kept.split(u':');
    QStringList taken;
    // Groups are taken from the right, so a fifth one on the left is lost. "1:75:3:456" becomes
    // "01:59:03:56": each group keeps its last two digits, and all but the rightmost are capped at
    // 59.
    for (qsizetype i = groups.size() - 1, n = 0; i >= 0 && n < 4; --i, ++n) {
        QString group = groups[i];
        if (group.size() > 2)
            group = group.right(2);
        if (n > 0 && !group.isEmpty() && group.toInt() > 59)
            group = QStringLiteral("59");
        // An emptied group becomes "00", so clearing the field yields "00:00:00:00".
        group = group.rightJustified(2, u'0');
        taken.prepend(group);
    }
    while (taken.size() < 4)
        taken.prepend(QStringLiteral("00"));
    return taken.join(u':');
}

std::optional<QString> normalizeLogicPosition(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QStringList groups = trimmed.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        bool ok = false;
        // A group too long for 64 bits fails here although it matches the pattern.
        const qlonglong value = groups[i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        if (i == 0 ? value <= 0 : value < 1)
            return std::nullopt;
    }
    while (groups.size() < 4)
        groups << QStringLiteral("1");
    return groups.join(u'.');
}

LocationBoxText locationBoxText(const std::optional<LocationModel> &location)
{
    if (!location || (!location->isSessionFolder && location->customDirectory.isEmpty()))
        return {QStringLiteral("No output folder selected"), true};
    if (location->isSessionFolder)
        return {QStringLiteral("Bounced Files"), false};
    QString folder = location->customDirectory;
    // Removed before the cut, so the 48 characters go to the part of the path that is shown.
    folder.remove(QStringLiteral("/Volumes/Macintosh HD"));
    return {shortenStringBackward(folder, 48), false};
}

LocationModel locationForChosenFolder(const QString &chosen, bool proTools, const QString &sessionPath)
{
    if (proTools) {
        // For "/a/Song/Song.ptx" this is "/a/Song". Without a slash the clamp gives an empty
        // folder, because left() with -1 would return the whole path.
        const QString sessionFolder = sessionPath.left(std::max<qsizetype>(0, sessionPath.lastIndexOf(u'/')));
        if (chosen == sessionFolder + QStringLiteral("/Bounced Files"))
            return LocationModel(true, chosen);
    }
    return LocationModel(false, chosen);
}

QString zaridoButtonText(const std::optional<QString> &projectId, const std::optional<QString> &projectName)
{
    if (!projectId)
        return QStringLiteral("Open library");
    return shortenStringBackward(projectName.value_or(QString()), 32);
}

} // namespace velto
