/*
 * Translates between the holders and the DAW engine. In one direction it copies settings into
 * plain value structs, so that an engine operation works on what was set when it started. In the
 * other it writes renamed, updated or recoloured tracks back, finding them by key. Most settings
 * functions come in pairs: the overload for a holder passes its ImportSettings to the overload for
 * a value, so both give the same result.
 */
#include "state/engine_values.h"

#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/utility_states.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/json.h"

#include <algorithm>
#include <limits>

namespace velto {

ImportBatchSettings importBatchSettings(const InstrumentNotifier &settings, const RouteOutputNotifier &routing)
{
    return importBatchSettings(settings.settings(), routing.routing(), routing.moveTracks());
}

ImportBatchSettings importBatchSettings(const ImportSettings &settings, bool routing, bool moveTracks)
{
    ImportBatchSettings s;
    s.audioOperation = settings.importSettings;
    s.clipRename = settings.clipRenameSettings;
    s.keepFilename = settings.trackRenameSettings == TrackRenaming::keepFilename;
    s.colorCodeSetting = settings.colorCodeSettings;
    // Folders need both switches: with moveTracks on but routing off the result is false.
    s.moveIntoFolders = moveTracks && routing;
    return s;
}

// Works on a copy, so the holder's own tracks keep their names.
InstrumentList tracksAsNamed(const InstrumentNotifier &settings)
{
    InstrumentList tracks = settings.tracks();
    for (auto &t : tracks)
        t.name = settings.nameText(t);
    return tracks;
}

void applyTrackRenames(InstrumentNotifier &settings, const QList<TrackRename> &renamed)
{
    // The list is searched again for each rename because the update at the end of the previous
    // round may have changed it.
    for (const auto &[key, newName] : renamed) {
        const auto &current = settings.tracks();
        // The key is captured by a copy under its own name because C++17 lambdas cannot capture a
        // structured binding directly.
        const auto it = std::find_if(current.cbegin(), current.cend(),
                                     [key = key](const Instrument &t) { return t.key() == key; });
        // The track may have left the list since the engine started; its rename is then dropped.
        if (it == current.cend())
            continue;
        // A copy is edited, as the holder gives out its list read-only and takes changes through
        // its setters.
        Instrument track = *it;
        track.name = newName;
        settings.setNameText(track, newName);
        settings.updateInstrument(track);
    }
}

// Unlike applyTrackRenames, this does not call updateInstrument; tracksAsNamed picks up the new
// names from the fields.
void applyNameFields(InstrumentNotifier &settings, const QList<TrackRename> &renamed)
{
    for (const auto &[key, newName] : renamed)
        for (const auto &t : settings.tracks())
            if (t.key() == key)
                settings.setNameText(t, newName);
}

void applyTrackUpdates(InstrumentNotifier &settings, const InstrumentList &tracks)
{
    for (const Instrument &track : tracks)
        settings.updateInstrument(track);
}

void recolorImportList(InstrumentNotifier &settings, const InstrumentClassNotifier &categories,
                       const UtilityStates &utility)
{
    const bool logic = utility.daw() == RunningDaw::logic;
    const QString &setting = logic ? settings.colorCodeSettingsLogic() : settings.colorCodeSettings();
    // The recoloured list is complete before the first update reaches the holder, so the tracks
    // are all coloured from the same state.
    applyTrackUpdates(settings, recolorTracks(settings.tracks(), categories.categories(), setting, logic));
}

LogicStripSettings logicStripSettings(const InstrumentNotifier &settings)
{
    return logicStripSettings(settings.settings());
}

LogicStripSettings logicStripSettings(const ImportSettings &settings)
{
    // The values are matched by position, so their order must follow the members of
    // LogicStripSettings.
    return LogicStripSettings{settings.stripThresholdLogic, settings.minimumTime, settings.preAttack,
                              settings.postRelease};
}

namespace {

// A strip-silence setting cut to a whole number (towards zero). The value
// may come from the preference file or an import preset: one that no int
// holds (or NaN) takes the setting's default instead, with a log line.
int wholeSetting(double value, const prefs::DoubleKey &key)
{
    const std::optional<qint64> whole = json::integerOf(value);
    // A value can fit 64 bits and still be too large for int: 3000000000 is above 2147483647 and
    // takes the default.
    if (whole && *whole >= std::numeric_limits<int>::min() && *whole <= std::numeric_limits<int>::max())
        return static_cast<int>(*whole);
    const double fallback = prefs::initial(key);
    logDebug(QStringLiteral("%1 %2 is out of range; using %3").arg(key.name).arg(value).arg(fallback));
    // The default is cast without a range check, so a key used here needs an initial value that
    // fits an int.
    return static_cast<int>(fallback);
}

} // namespace

StripSilenceSettings proToolsStripSettings(const InstrumentNotifier &settings)
{
    return proToolsStripSettings(settings.settings());
}

StripSilenceSettings proToolsStripSettings(const ImportSettings &settings)
{
    // Each value goes with its own preference key, which supplies both the fallback and the name
    // in the log line.
    return StripSilenceSettings{wholeSetting(settings.stripThreshold, prefs::stripThreshold),
                                wholeSetting(settings.stripDuration, prefs::stripDuration),
                                wholeSetting(settings.clipStart, prefs::clipStart),
                                wholeSetting(settings.clipEnd, prefs::clipEnd)};
}

LogicImportSettings logicImportSettings(const InstrumentNotifier &settings)
{
    return logicImportSettings(settings.settings());
}

LogicImportSettings logicImportSettings(const ImportSettings &settings)
{
    LogicImportSettings s;
    s.importSettingsLogic = settings.importSettingsLogic;
    s.colorCodeSettingsLogic = settings.colorCodeSettingsLogic;
    s.clipRenameSettingsLogic = settings.clipRenameSettingsLogic;
    s.isStripSilenceActive = settings.isStripSilenceActive;
    // Logic's strip values are passed on as they are, without the cut to whole numbers that Pro
    // Tools' get.
    s.strip = logicStripSettings(settings);
    return s;
}

} // namespace velto
