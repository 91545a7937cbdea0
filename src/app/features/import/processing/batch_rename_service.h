#pragma once

// Renames the selected tracks of the import list in one step: replace a
// text, add a text before or after the name, or number from a base name.

#include "core/models/instrument.h"

#include <QString>

namespace velto {

class StateContainer;

class BatchRenameService {
public:
    explicit BatchRenameService(StateContainer &state) : m_state(state) {}

    // Every selected name lower-cased with each occurrence of the lower-cased
    // find text replaced; then repeated names are numbered.
    void applyReplace(InstrumentList &tracks, const QString &find, const QString &replacement);
    // The text after (or before) each selected name.
    void applyAdd(InstrumentList &tracks, const QString &text, bool after);
    // Base text followed by start, start + 1, ... over the selected tracks.
    // False (nothing renamed) when the start text is not a number and a
    // track is selected.
    bool applyFormat(InstrumentList &tracks, const QString &base, const QString &start);

    // The names the Replace mode gives (exposed for its edge cases).
    static QString replaced(const QString &name, const QString &find, const QString &replacement);

private:
    void rename(Instrument &track, const QString &name);

    StateContainer &m_state;
};

} // namespace velto
