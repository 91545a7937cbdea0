#pragma once

#include <functional>
#include <memory>

namespace velto {

class PreferenceStore;

// What the prints table, the print editor and its picker open in other
// parts of the program; the export screen fills these when it makes the
// table.
struct PrintsSeams {
    // Empties the session's tracks, prints and export outputs and starts a
    // fresh export screen that opens the print editor for a new print.
    std::function<void()> refreshExportSession{};
    // Opens the export categories page.
    std::function<void()> showExportSettings{};
    // The session chooser shown when no DAW is detected.
    std::function<void()> sessionDialogNone{};
    // Where the favourite prints are stored.
    std::shared_ptr<PreferenceStore> preferences{};
};

} // namespace velto
