#pragma once

#include "core/config/preference_keys.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/import_options.h"
#include "core/models/instrument_type.h"
#include "state/state_holder.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

// The import track list with every import setting and the undo journal of
// the list. The holder reads and writes no storage: the screens load the
// stored settings into it and the settings page saves them.
class InstrumentNotifier : public StateHolder {
    Q_OBJECT
public:
    explicit InstrumentNotifier(QObject *parent = nullptr);

    // --- the track list ---------------------------------------------------
    const InstrumentList &tracks() const { return m_tracks; }
    // The track list for in-place edits of a track's fields; call
    // updateInstrument or a whole-list operation afterwards to notify.
    InstrumentList &tracks() { return m_tracks; }
    // The position of the track with the key in the list, or -1.
    qsizetype indexOfTrack(quint64 key) const;
    // The track with the key, or null. The pointer is good until the list
    // changes.
    const Instrument *track(quint64 key) const;
    Instrument *track(quint64 key);

    // The text of a track's name field: what the user sees and edits, which
    // can differ from the name while they type. A track whose field was
    // never set shows its name.
    QString nameText(const Instrument &track) const;
    // Typing in a name field; does not notify.
    void setNameText(const Instrument &track, const QString &text);

    void setInstruments(const InstrumentList &tracks);
    // Appends the track and logs "Added instrument: <name>".
    void addInstrument(const Instrument &track);
    // Removes every track whose file has the display path.
    void removeInstrument(const QString &filePath);
    // Puts the track in place of the first track with the same key; nothing
    // happens (and nobody is notified) when none has it.
    void updateInstrument(const Instrument &track);
    void removeSelectedInstruments();
    void clearInstruments();

    // Re-applies the naming style to every non-empty name and sets each name
    // field to the new name.
    void changeRenamingStyleToInstruments();
    // Gives every track the colour of its category (the category with its
    // first letter in upper case, as the colour pickers name it); a track
    // whose category has no colour in the map keeps its colour.
    void reColorInstruments(const QList<QPair<QString, quint32>> &colorsByCategory);
    // The name of the first category that holds the track's instrument type
    // (by type id or name), or whose own id is that type while it has member
    // types, ignoring case; "Others" when none does or the track has no type.
    static QString getInstrumentClass(const InstrumentClassList &categories, const Instrument &track);

    // Orders the tracks by the given type order, each group in natural name
    // order, tracks of no listed type last; then numbers repeated names
    // ("Bass", "Bass 2", ...). An empty type list or track list changes
    // nothing and notifies nobody. A type listed twice places its tracks once.
    void sortInstrumentByInstrumentTypes(const InstrumentTypeList &types);
    // Orders the tracks by category, in the given order with "Others" after
    // them unless listed, each group in natural name order; then the tracks
    // of a category not listed, then the "pending" ones. No track is dropped
    // or placed twice. Then re-applies the naming style (setCasingStyle).
    void sortInstrumentsByListOfStrings(const QStringList &categoryNames);
    // Every name := its name field's text in the naming style (an empty field
    // gives an empty name). The fields stay as they are.
    void setCasingStyle();
    // Numbers repeated names (three tracks "Kick" become "Kick 3", "Kick 2",
    // "Kick") and sets each name field to the name; an uncategorised track
    // (empty category, or "others" unless renaming) is named after its file
    // without ".wav".
    void checkDuplicates(bool isRenaming = false);
    // "all", "fake_stereo", "panning" or "none", from the conversion rows.
    QString getStereoMonoSettings() const;

    // --- settings -----------------------------------------------------------
    const std::optional<QString> &presetName() const { return m_presetName; }
    const std::optional<QString> &exportPresetName() const { return m_exportPresetName; }
    const QString &renamingStyle() const { return m_renamingStyle; }
    AudioOperation importSettings() const { return m_importSettings; }
    LogicAudioOperation importSettingsLogic() const { return m_importSettingsLogic; }
    RenameOption clipRenameSettings() const { return m_clipRenameSettings; }
    RenameOption clipRenameSettingsLogic() const { return m_clipRenameSettingsLogic; }
    int trackHeight() const { return m_trackHeight; }
    TrackRenaming trackRenameSettings() const { return m_trackRenameSettings; }
    const QString &colorCodeSettings() const { return m_colorCodeSettings; }
    const QString &colorCodeSettingsLogic() const { return m_colorCodeSettingsLogic; }
    bool isStripSilenceActive() const { return m_isStripSilenceActive; }
    bool isStereoMonoActive() const { return m_isStereoMonoActive; }
    double stripThreshold() const { return m_stripThreshold; }
    double stripDuration() const { return m_stripDuration; }
    double clipStart() const { return m_clipStart; }
    double clipEnd() const { return m_clipEnd; }
    double stripThresholdLogic() const { return m_stripThresholdLogic; }
    double minimumTime() const { return m_minimumTime; }
    double preAttack() const { return m_preAttack; }
    double postRelease() const { return m_postRelease; }
    // The three conversion rows: [{"title", "value", "options"}, ...].
    const Json &stereoMono() const { return m_stereoMono; }
    // The undo journal: rename {"id", "type": "rename", "old_name",
    // "new_name"} and move {"type": "move", "id", "old_type", "color"}.
    const Json &undoJournal() const { return m_undoJournal; }

    // Each setter stores the value and notifies, every time.
    void setPresetName(const std::optional<QString> &value) { store(m_presetName, value); }
    void setExportPresetName(const std::optional<QString> &value) { store(m_exportPresetName, value); }
    // Names stay as they are until setCasingStyle or
    // changeRenamingStyleToInstruments applies the style.
    void setRenamingStyle(const QString &value) { store(m_renamingStyle, value); }
    void setImportSettings(AudioOperation value) { store(m_importSettings, value); }
    void setImportSettingsLogic(LogicAudioOperation value) { store(m_importSettingsLogic, value); }
    void setClipRenameSettings(RenameOption value) { store(m_clipRenameSettings, value); }
    void setClipRenameSettingsLogic(RenameOption value) { store(m_clipRenameSettingsLogic, value); }
    void setTrackHeight(int value) { store(m_trackHeight, value); }
    void setTrackRenameSettings(TrackRenaming value) { store(m_trackRenameSettings, value); }
    void setColorCodeSetting(const QString &value) { store(m_colorCodeSettings, value); }
    void setColorCodeSettingLogic(const QString &value) { store(m_colorCodeSettingsLogic, value); }
    void setStripSilenceActive(bool value) { store(m_isStripSilenceActive, value); }
    void setStereoMonoActive(bool value) { store(m_isStereoMonoActive, value); }
    void setStripThreshold(double value) { store(m_stripThreshold, value); }
    void setStripDuration(double value) { store(m_stripDuration, value); }
    void setClipStart(double value) { store(m_clipStart, value); }
    void setClipEnd(double value) { store(m_clipEnd, value); }
    void setStripThresholdLogic(double value) { store(m_stripThresholdLogic, value); }
    void setMinimumTime(double value) { store(m_minimumTime, value); }
    void setPreAttack(double value) { store(m_preAttack, value); }
    void setPostRelease(double value) { store(m_postRelease, value); }
    void setStereoMono(const Json &value) { store(m_stereoMono, value); }
    void setUndoJournal(const Json &value) { store(m_undoJournal, value); }
    // Only notifies: the cross-fade setting is not kept.
    void setCrossFade(bool value);

    // "Restore" of the settings page: the restored settings (Pro Tools strip
    // threshold -96 dB, track height 3, preset "Default", the others as
    // initially); the Logic Pro import and clip options and the conversion
    // rows stay. Notifies once. Nothing is stored.
    void restoreSettings();

private:
    // Names the track and sets its name field to the new name.
    void rename(Instrument &track, const QString &name);
    void adopt(const Instrument &track);
    // The tracks in the order of the groups of positions.
    void reorder(const std::vector<std::vector<qsizetype>> &groups);
    void pruneNameTexts();

    InstrumentList m_tracks;
    InstrumentList m_reorderBuffer;
    QHash<quint64, QString> m_nameTexts;
    std::optional<QString> m_presetName;
    std::optional<QString> m_exportPresetName;
    QString m_renamingStyle = prefs::initial(prefs::renamingStyle);
    AudioOperation m_importSettings = audioOperationFromSetting(prefs::initial(prefs::importSettings));
    LogicAudioOperation m_importSettingsLogic = logicAudioOperationFromSetting(prefs::initial(prefs::importSettingsLogic));
    RenameOption m_clipRenameSettings = renameOptionFromSetting(prefs::initial(prefs::clipRenameSettings));
    RenameOption m_clipRenameSettingsLogic = renameOptionFromSetting(prefs::initial(prefs::clipRenameSettingsLogic));
    int m_trackHeight = prefs::initial(prefs::trackHeight);
    TrackRenaming m_trackRenameSettings = trackRenamingFromSetting(prefs::initial(prefs::trackRenameSettings));
    QString m_colorCodeSettings = prefs::initial(prefs::colorCodeSettings);
    QString m_colorCodeSettingsLogic = prefs::initial(prefs::colorCodeSettingsLogic);
    bool m_isStripSilenceActive = prefs::initial(prefs::isStripSilenceActive);
    bool m_isStereoMonoActive = prefs::initial(prefs::isStereoMonoActive);
    double m_stripThreshold = prefs::initial(prefs::stripThreshold);
    double m_stripDuration = prefs::initial(prefs::stripDuration);
    double m_clipStart = prefs::initial(prefs::clipStart);
    double m_clipEnd = prefs::initial(prefs::clipEnd);
    double m_stripThresholdLogic = prefs::initial(prefs::stripThresholdLogic);
    double m_minimumTime = prefs::initial(prefs::minimumTime);
    double m_preAttack = prefs::initial(prefs::preAttack);
    double m_postRelease = prefs::initial(prefs::postRelease);
    Json m_stereoMono;
    Json m_undoJournal = Json::array();
};

} // namespace velto
