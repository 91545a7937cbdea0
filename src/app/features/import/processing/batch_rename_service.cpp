/*
 * Computes new names for the selected tracks and writes them through the instrument notifier. The
 * apply methods differ in the function they hand to renameSelected, which walks the selection and
 * supplies each track's name and place. Only a replacement is followed by the duplicate check,
 * once all names are written.
 */
#include "features/import/processing/batch_rename_service.h"

#include "state/instrument_notifier.h"
#include "state/state_container.h"

namespace velto {

QString BatchRenameService::replaced(const QString &name, const QString &find, const QString &replacement)
{
    const QString lower = name.toLower();
    const QString needle = find.toLower();
    const QString with = replacement.toLower();
    if (needle.isEmpty()) {
        // An empty find text matches before each character and at the end.
        QString out = with;
        // With "ab" and the replacement "-" this gives "-a-b-"; an empty name gives just "-".
        for (const QChar c : lower)
            out += c + with;
        return out;
    }
    QString out = lower;
    return out.replace(needle, with);
}

void BatchRenameService::renameSelected(const std::function<QString(const QString &name, int position)> &newName)
{
    auto &holder = m_state.instrumentNotifierProvider();
    int position = 0;
    // A key without a track is skipped and uses up no position, so the numbering has no gaps.
    for (const quint64 key : holder.selectedKeys())
        if (const Instrument *t = std::as_const(holder).track(key))
            holder.renameTrack(key, newName(t->name, position++));
}

void BatchRenameService::applyReplace(const QString &find, const QString &replacement)
{
    renameSelected([&](const QString &name, int) { return replaced(name, find, replacement); });
    m_state.instrumentNotifierProvider().checkDuplicates(true);
}

void BatchRenameService::applyAdd(const QString &text, bool after)
{
    renameSelected([&](const QString &name, int) { return after ? name + text : text + name; });
}

bool BatchRenameService::applyFormat(const QString &base, const QString &start)
{
    bool ok = true;
    const qlonglong first = start.toLongLong(&ok);
    // Text such as "" or "1a" is a failure only if there was something to rename.
    if (!ok)
        return m_state.instrumentNotifierProvider().selectedCount() == 0;
    // The start is used as a number, so leading zeros go: base "Gtr " with start "08" gives "Gtr
    // 8", "Gtr 9".
    renameSelected([&](const QString &, int position) { return base + QString::number(first + position); });
    return true;
}

} // namespace velto
