#pragma once

// Renames the selected tracks of the import list in one step: replace a
// text, add a text before or after the name, or number from a base name.

#include "core/models/instrument.h"

#include <QString>
#include <functional>

namespace velto {

class StateContainer;

class BatchRenameService {
public:
    explicit BatchRenameService(StateContainer &state) : m_state(state) {}

    // Every selected name lower-cased with each occurrence of the lower-cased
    // find text replaced; then repeated names are numbered.
    void applyReplace(const QString &find, const QString &replacement);
    // The text after (or before) each selected name.
    void applyAdd(const QString &text, bool after);
    // Base text followed by start, start + 1, ... over the selected tracks.
    // False (nothing renamed) when the start text is not a number and a
    // track is selected.
    bool applyFormat(const QString &base, const QString &start);

    // The names the Replace mode gives (exposed for its edge cases).
    static QString replaced(const QString &name, const QString &find, const QString &replacement);

private:
    // Renames each selected track, in list order, to newName(its name, its
    // place among the selected ones).
    void renameSelected(const std::function<QString(const QString &name, int position)> &newName);

    StateContainer &m_state;
};

} // namespace velto
