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
        for (const QChar c : lower)
            out += c + with;
        return out;
    }
    QString out = lower;
    return out.replace(needle, with);
}

void BatchRenameService::rename(Instrument &track, const QString &name)
{
    auto &holder = m_state.instrumentNotifierProvider();
    track.name = name;
    holder.setNameText(track, name);
    holder.updateInstrument(track);
}

void BatchRenameService::applyReplace(InstrumentList &tracks, const QString &find, const QString &replacement)
{
    for (auto &t : tracks)
        if (t.isSelected())
            rename(t, replaced(t.name, find, replacement));
    m_state.instrumentNotifierProvider().checkDuplicates(true);
}

void BatchRenameService::applyAdd(InstrumentList &tracks, const QString &text, bool after)
{
    for (auto &t : tracks)
        if (t.isSelected())
            rename(t, after ? t.name + text : text + t.name);
}

bool BatchRenameService::applyFormat(InstrumentList &tracks, const QString &base, const QString &start)
{
    bool ok = true;
    const qlonglong first = start.toLongLong(&ok);
    int k = 0;
    for (auto &t : tracks) {
        if (!t.isSelected())
            continue;
        if (!ok)
            return false;
        rename(t, base + QString::number(first + k++));
    }
    return true;
}

} // namespace velto
