#pragma once

#include "core/config/preference_keys.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/import_options.h"
#include "core/models/import_settings.h"
#include "core/models/instrument_type.h"
#include "state/state_holder.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <Qt>
#include <optional>
#include <vector>

namespace velto {

// The import track list with its undo journal, and the import settings (one
// ImportSettings value). The holder reads and writes no storage: the screens
// load the stored settings into it and the settings page saves them.
class InstrumentNotifier : public StateHolder {
    Q_OBJECT
public:
    explicit InstrumentNotifier(QObject *parent = nullptr);

    // --- the track list ---------------------------------------------------
    // Every change goes through the operations below, each of which
    // notifies; there is no mutable access to the tracks.
    const InstrumentList &tracks() const { return m_tracks; }
    // The position of the track with the key in the list, or -1.
    qsizetype indexOfTrack(quint64 key) const;
    // The track with the key, or null. The pointer is good until the list
    // changes.
    const Instrument *track(quint64 key) const;

    // The text of a track's name field: what the user sees and edits, which
    // can differ from the name while they type. A track whose field was
    // never set shows its name.
    QString nameText(const Instrument &track) const;
    // Typing in a name field; does not notify.
    void setNameText(const Instrument &track, const QString &text);

    // Replaces the list. Rows selected (or a name being edited) keep that
    // state when their track is still listed.
    void setInstruments(InstrumentList tracks);
    // Appends the track and logs "Added instrument: <name>".
    void addInstrument(const Instrument &track);
    // Removes every track whose file has the display path.
    void removeInstrument(const QString &filePath);
    // Puts the track in place of the first track with the same key; nothing
    // happens (and nobody is notified) when none has it.
    void updateInstrument(const Instrument &track);
    // Puts each track in place of the track with the same key, as
    // updateInstrument does; notifies once when any was listed.
    void updateInstruments(const InstrumentList &tracks);
    // Names the track with the key and sets its name field to the name;
    // notifies. False (nobody notified) when no track has the key.
    bool renameTrack(quint64 key, const QString &name);
    // The waveform of the track with the key; nothing happens (and nobody is
    // notified) when none has it.
    void setSamples(quint64 key, QList<double> samples);
    void removeSelectedInstruments();
    void clearInstruments();

    // --- the selection of the list's rows ----------------------------------
    // The selection belongs to the list, not to the tracks: a copy of a
    // track taken out of the list carries none. Each operation notifies when
    // a row's selection changed, and only then.
    bool isSelected(quint64 key) const { return m_selected.contains(key); }
    // The keys of the selected tracks, in list order.
    QList<quint64> selectedKeys() const;
    int selectedCount() const { return int(m_selected.size()); }
    // A click on the row at `index`: with Shift the rows from the first
    // selected one to it are selected (nothing happens when none is); with
    // Cmd the row's selection flips; otherwise the row's selection flips and
    // every other row is unselected. A row outside the list changes nothing.
    void clickTrack(int index, Qt::KeyboardModifiers modifiers);
    void setTrackSelected(int index, bool selected);
    void setAllSelected(bool selected);
    // No row selected and no name field being edited.
    void clearSelectionAndEditing();

    // --- the name field being edited -----------------------------------------
    // At most one track's name is edited at a time. Each operation notifies
    // when the edited track changed, and only then.
    bool isEditing(quint64 key) const { return m_editing == key; }
    // The position of the track whose name is being edited, or -1.
    int editingRow() const;
    // The name at `index` is being edited (and no other); a row outside the
    // list ends the editing.
    void editTrackName(int index);
    // No name is being edited.
    void stopEditing();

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
    // The holder remembers that the list is in this order: the next sort by
    // the same names and naming style only places the tracks added, updated
    // or renamed since (a classification sorts after every file), with the
    // same result as ordering the whole list again.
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
    // Every import setting as one value.
    const ImportSettings &settings() const { return m_settings; }
    // Replaces every setting at once; notifies once.
    void setSettings(const ImportSettings &value) { store(m_settings, value); }

    // The settings one by one.
    const std::optional<QString> &presetName() const { return m_settings.presetName; }
    const std::optional<QString> &exportPresetName() const { return m_settings.exportPresetName; }
    const QString &renamingStyle() const { return m_settings.renamingStyle; }
    AudioOperation importSettings() const { return m_settings.importSettings; }
    LogicAudioOperation importSettingsLogic() const { return m_settings.importSettingsLogic; }
    RenameOption clipRenameSettings() const { return m_settings.clipRenameSettings; }
    RenameOption clipRenameSettingsLogic() const { return m_settings.clipRenameSettingsLogic; }
    int trackHeight() const { return m_settings.trackHeight; }
    TrackRenaming trackRenameSettings() const { return m_settings.trackRenameSettings; }
    const QString &colorCodeSettings() const { return m_settings.colorCodeSettings; }
    const QString &colorCodeSettingsLogic() const { return m_settings.colorCodeSettingsLogic; }
    bool isStripSilenceActive() const { return m_settings.isStripSilenceActive; }
    bool isStereoMonoActive() const { return m_settings.isStereoMonoActive; }
    double stripThreshold() const { return m_settings.stripThreshold; }
    double stripDuration() const { return m_settings.stripDuration; }
    double clipStart() const { return m_settings.clipStart; }
    double clipEnd() const { return m_settings.clipEnd; }
    double stripThresholdLogic() const { return m_settings.stripThresholdLogic; }
    double minimumTime() const { return m_settings.minimumTime; }
    double preAttack() const { return m_settings.preAttack; }
    double postRelease() const { return m_settings.postRelease; }
    const Json &stereoMono() const { return m_settings.stereoMono; }
    // The undo journal of the track list: rename {"id", "type": "rename",
    // "old_name", "new_name"} and move {"type": "move", "id", "old_type",
    // "color"}.
    const Json &undoJournal() const { return m_undoJournal; }

    // Each setter stores the value and notifies, every time.
    void setPresetName(const std::optional<QString> &value) { store(m_settings.presetName, value); }
    void setExportPresetName(const std::optional<QString> &value) { store(m_settings.exportPresetName, value); }
    // Names stay as they are until setCasingStyle or
    // changeRenamingStyleToInstruments applies the style.
    void setRenamingStyle(const QString &value) { store(m_settings.renamingStyle, value); }
    void setImportSettings(AudioOperation value) { store(m_settings.importSettings, value); }
    void setImportSettingsLogic(LogicAudioOperation value) { store(m_settings.importSettingsLogic, value); }
    void setClipRenameSettings(RenameOption value) { store(m_settings.clipRenameSettings, value); }
    void setClipRenameSettingsLogic(RenameOption value) { store(m_settings.clipRenameSettingsLogic, value); }
    void setTrackHeight(int value) { store(m_settings.trackHeight, value); }
    void setTrackRenameSettings(TrackRenaming value) { store(m_settings.trackRenameSettings, value); }
    void setColorCodeSetting(const QString &value) { store(m_settings.colorCodeSettings, value); }
    void setColorCodeSettingLogic(const QString &value) { store(m_settings.colorCodeSettingsLogic, value); }
    void setStripSilenceActive(bool value) { store(m_settings.isStripSilenceActive, value); }
    void setStereoMonoActive(bool value) { store(m_settings.isStereoMonoActive, value); }
    void setStripThreshold(double value) { store(m_settings.stripThreshold, value); }
    void setStripDuration(double value) { store(m_settings.stripDuration, value); }
    void setClipStart(double value) { store(m_settings.clipStart, value); }
    void setClipEnd(double value) { store(m_settings.clipEnd, value); }
    void setStripThresholdLogic(double value) { store(m_settings.stripThresholdLogic, value); }
    void setMinimumTime(double value) { store(m_settings.minimumTime, value); }
    void setPreAttack(double value) { store(m_settings.preAttack, value); }
    void setPostRelease(double value) { store(m_settings.postRelease, value); }
    void setStereoMono(const Json &value) { store(m_settings.stereoMono, value); }
    void setUndoJournal(const Json &value) { store(m_undoJournal, value); }
    // Only notifies: the cross-fade setting is not kept.
    void setCrossFade(bool value);

    // "Restore" of the settings page: the settings := settings().restored().
    // Notifies once. Nothing is stored.
    void restoreSettings();

private:
    // Names the track and sets its name field to the new name.
    void rename(Instrument &track, const QString &name);
    void adopt(const Instrument &track);
    // The tracks in the order of the positions: `order[k]` is the position
    // of the track that goes to k.
    void reorder(const std::vector<qsizetype> &order);
    // Forgets the name fields, the selection and the editing of tracks no
    // longer listed.
    void pruneRowState();
    // Selects or unselects the row; true when that changed it.
    bool select(const Instrument &track, bool selected);
    // The order kept by sortInstrumentsByListOfStrings: valid while every
    // track outside `unsorted` is in that order and already in the naming
    // style.
    struct CategoryOrder {
        bool valid = false;
        QStringList categoryNames;
        QString renamingStyle;
        QSet<quint64> unsorted;
    };
    void forgetOrder() { m_order.valid = false; }
    void markUnsorted(quint64 key);
    // Places the tracks of m_order.unsorted into the ordered rest; false
    // when the order is not known for these names and style.
    bool placeUnsorted(const QStringList &categoryNames);
    // Puts each name in the naming style; the tracks whose name changed
    // may now be out of order and are remembered as unsorted.
    void caseAndRemember(const std::vector<qsizetype> &positions);

    InstrumentList m_tracks;
    InstrumentList m_reorderBuffer;
    CategoryOrder m_order;
    QHash<quint64, QString> m_nameTexts;
    QSet<quint64> m_selected;
    std::optional<quint64> m_editing;
    ImportSettings m_settings;
    Json m_undoJournal = Json::array();
};

} // namespace velto
