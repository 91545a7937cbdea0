#pragma once

#include "core/daw/stored_settings/settings_persistence.h"
#include "platform/preference_store.h"

namespace velto {

class InstrumentClassNotifier;
class InstrumentNotifier;
class RouteOutputNotifier;

// What the import and export screens do when they start: put the stored
// settings into the holders. A key that is absent, or whose value does not
// decode, leaves its setting at the holder's value (a value that does not
// decode is logged).

// Every stored import setting, through the holder's setters. The Logic Pro
// colour style is not read back (it returns only through import presets);
// a stored cross-fade switch is handed to setCrossFade.
void loadStoredImportSettings(InstrumentNotifier &holder, const PreferenceStore &store);

// The routing switch and the move-tracks switch.
void loadStoredRoutingSwitches(RouteOutputNotifier &holder, const PreferenceStore &store);

// The stored categories, in stored order and with their stored ids; a
// stored category that does not decode is logged and left out. Without
// stored categories the holder takes the templates, which are then stored;
// stored text that does not decode is left in place (the next save replaces
// it) and the holder takes the templates.
void loadStoredCategories(InstrumentClassNotifier &holder, PreferenceStore &store);

// The import settings of the holder as the settings page saves them
// (saveSettings).
ImportSettingsValues importSettingsValues(const InstrumentNotifier &holder);

} // namespace velto
