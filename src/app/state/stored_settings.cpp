/*
 * Moves import settings, routing switches and instrument categories from the preference store into
 * their state holders, and gathers the import settings into one record for saving. Plain settings
 * go through apply(); those stored as digit texts are converted to enumerations first. The
 * categories have their own path, with templates standing in when the stored list is absent or
 * unreadable, and that is the one load that can also write to the store.
 */
#include "state/stored_settings.h"

#include "core/config/preference_keys.h"
#include "core/utils/errors.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"

namespace velto {

namespace {

// Calls the setter with the stored value when there is one.
template <typename T, typename Holder, typename Setter>
void apply(const prefs::Key<T> &key, const PreferenceStore &store, Holder &holder, Setter setter)
{
    // The test is for presence, not for the value: a stored false still reaches the setter, while
    // an absent key leaves the holder alone.
    if (auto v = prefs::stored(key, store))
        (holder.*setter)(*v);
}

} // namespace

void loadStoredImportSettings(InstrumentNotifier &holder, const PreferenceStore &store)
{
    using H = InstrumentNotifier;
    apply(prefs::renamingStyle, store, holder, &H::setRenamingStyle);
    // The digit texts become the settings' enumerations here.
    if (auto v = prefs::stored(prefs::importSettings, store))
        holder.setImportSettings(audioOperationFromSetting(*v));
    if (auto v = prefs::stored(prefs::importSettingsLogic, store))
        holder.setImportSettingsLogic(logicAudioOperationFromSetting(*v));
    if (auto v = prefs::stored(prefs::clipRenameSettings, store))
        holder.setClipRenameSettings(renameOptionFromSetting(*v));
    if (auto v = prefs::stored(prefs::clipRenameSettingsLogic, store))
        holder.setClipRenameSettingsLogic(renameOptionFromSetting(*v));
    if (auto v = prefs::stored(prefs::trackRenameSettings, store))
        holder.setTrackRenameSettings(trackRenamingFromSetting(*v));
    apply(prefs::colorCodeSettings, store, holder, &H::setColorCodeSetting);
    apply(prefs::trackHeight, store, holder, &H::setTrackHeight);
    if (auto v = prefs::stored(prefs::presetName, store))
        holder.setPresetName(*v); // the empty text stays the empty text
    apply(prefs::isStripSilenceActive, store, holder, &H::setStripSilenceActive);
    apply(prefs::isStereoMonoActive, store, holder, &H::setStereoMonoActive);
    apply(prefs::stripThreshold, store, holder, &H::setStripThreshold);
    apply(prefs::stripDuration, store, holder, &H::setStripDuration);
    apply(prefs::clipStart, store, holder, &H::setClipStart);
    apply(prefs::clipEnd, store, holder, &H::setClipEnd);
    apply(prefs::stripThresholdLogic, store, holder, &H::setStripThresholdLogic);
    apply(prefs::minimumTime, store, holder, &H::setMinimumTime);
    apply(prefs::preAttack, store, holder, &H::setPreAttack);
    apply(prefs::postRelease, store, holder, &H::setPostRelease);
    // readStereoMono takes the whole store, so presence is tested separately; without the test its
    // result would be set even when nothing was stored.
    if (store.contains(prefs::stereoMono.name))
        holder.setStereoMono(prefs::readStereoMono(store));
    apply(prefs::crossFade, store, holder, &H::setCrossFade);
}

void loadStoredRoutingSwitches(RouteOutputNotifier &holder, const PreferenceStore &store)
{
    // Each setter notifies even for an equal value, so listeners can run twice here, the first
    // time with the old move-tracks value.
    apply(prefs::isRoutingActive, store, holder, &RouteOutputNotifier::setRoutingActive);
    apply(prefs::moveTracks, store, holder, &RouteOutputNotifier::setMoveTracksToFolder);
}

void loadStoredCategories(InstrumentClassNotifier &holder, PreferenceStore &store)
{
    if (!store.contains(prefs::classesConfigTest1.name)) {
        holder.addTemplateInstruments();
        // Runs after the templates are added, since it writes what the holder now contains; once
        // that is stored, the next start takes the reading path below.
        writeOrLog([&] { prefs::writeJson(prefs::classesConfigTest1, instrumentClassesToJson(holder.categories()), store); });
        return;
    }
    const auto stored = prefs::readJson(prefs::classesConfigTest1, store);
    if (!stored) {
        holder.addTemplateInstruments();
        return;
    }
    InstrumentClassList categories;
    for (const auto &element : *stored) {
        // The try sits inside the loop so that one bad element costs only itself: of three with a
        // bad second, the first and third are kept in that order.
        try {
            categories.append(InstrumentClass::fromJson(element));
        } catch (const std::exception &e) {
            prefs::logUndecodable(prefs::classesConfigTest1.name,
                                  QStringLiteral("left out a category: %1").arg(errorText(e)));
        }
    }
    // The list is handed over even when every element failed; the templates are not used on this
    // path.
    holder.loadInstruments(categories);
}

ImportSettingsValues importSettingsValues(const InstrumentNotifier &holder)
{
    ImportSettingsValues v;
    v.isStripSilenceActive = holder.isStripSilenceActive();
    v.isStereoMonoActive = holder.isStereoMonoActive();
    v.renamingStyle = holder.renamingStyle();
    v.importSettings = holder.importSettings();
    v.importSettingsLogic = holder.importSettingsLogic();
    v.clipRenameSettings = holder.clipRenameSettings();
    v.clipRenameSettingsLogic = holder.clipRenameSettingsLogic();
    v.trackRenameSettings = holder.trackRenameSettings();
    v.colorCodeSettings = holder.colorCodeSettings();
    // Saved although loadStoredImportSettings does not read it back.
    v.colorCodeSettingsLogic = holder.colorCodeSettingsLogic();
    v.trackHeight = holder.trackHeight();
    v.presetName = holder.presetName();
    return v;
}

} // namespace velto
