/*
 * Checks the track list of an import: its settings, selection and name editing, sorting, numbering
 * of repeated names, and the notifications that go with them. Tests build tracks with track(),
 * hand them to an InstrumentNotifier and read back order, names and marks. A track is known by its
 * key, which a copy keeps and a deep copy does not; updates, selection and editing rely on it.
 * Sorts and the duplicate check are compared with plain rewrites of their rules, and a sort that
 * places just what changed is compared with a sort of the whole list.
 */
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include "core/logging/print_route.h"
#include "core/utils/natural_order.h"
#include "support/change_counter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velto;

namespace {

// Builds a track whose name and oldName agree and whose file, unless a path is given, is named
// after it: track "b" has the file /in/b.wav, which the tests that remove by path rely on. Passing
// {} for the category gives an empty category, not the default "drums".
Instrument track(const QString &name, const QString &category = QStringLiteral("drums"),
                 const std::optional<QString> &instrumentType = std::nullopt,
                 const QString &path = QString())
{
    Instrument::Init init;
    init.name = name;
    init.oldName = name;
    init.type = category;
    init.file = AudioFile(FileEntry{path.isEmpty() ? QStringLiteral("/in/") + name + QStringLiteral(".wav") : path});
    Instrument t(std::move(init));
    t.instrumentType = instrumentType;
    return t;
}

QStringList names(const InstrumentList &tracks)
{
    QStringList out;
    for (const auto &t : tracks)
        out << t.name;
    return out;
}

InstrumentType type(const char *id)
{
    return InstrumentType(QString::fromUtf8(id), QString::fromUtf8(id));
}

TEST(InstrumentNotifierTest, AFreshHolderHasTheInitialSettings)
{
    InstrumentNotifier holder;
    EXPECT_TRUE(holder.tracks().isEmpty());
    EXPECT_FALSE(holder.presetName());
    EXPECT_FALSE(holder.exportPresetName());
    EXPECT_EQ(holder.renamingStyle(), QStringLiteral("3"));
    EXPECT_EQ(holder.importSettings(), AudioOperation::convertAudio);
    EXPECT_EQ(holder.importSettingsLogic(), LogicAudioOperation::convert);
    EXPECT_EQ(holder.clipRenameSettings(), RenameOption::noRename);
    EXPECT_EQ(holder.clipRenameSettingsLogic(), RenameOption::noRename);
    EXPECT_EQ(holder.trackRenameSettings(), TrackRenaming::useListName);
    EXPECT_EQ(holder.colorCodeSettings(), QStringLiteral("Color palette"));
    EXPECT_EQ(holder.colorCodeSettingsLogic(), QStringLiteral("Color palette"));
    EXPECT_EQ(holder.trackHeight(), 2);
    EXPECT_TRUE(holder.isStripSilenceActive());
    EXPECT_TRUE(holder.isStereoMonoActive());
    EXPECT_EQ(holder.stripThreshold(), -90);
    EXPECT_EQ(holder.stripDuration(), 4000);
    EXPECT_EQ(holder.clipStart(), 336);
    EXPECT_EQ(holder.clipEnd(), 336);
    // Logic has a strip threshold of its own with another default, so setting one must not be
    // expected to move the other.
    EXPECT_EQ(holder.stripThresholdLogic(), -80);
    EXPECT_EQ(holder.minimumTime(), 1.5);
    EXPECT_EQ(holder.preAttack(), 0.25);
    EXPECT_EQ(holder.postRelease(), 0.5);
    ASSERT_EQ(holder.stereoMono().size(), 3u);
    // Rows that all hold "2" are what getStereoMonoSettings() sums up as "all".
    for (const auto &row : holder.stereoMono())
        EXPECT_EQ(row["value"], "2");
    EXPECT_EQ(holder.undoJournal(), Json::array());
}

TEST(InstrumentNotifierTest, TheSettingsAreOneValueAndEachSetterNotifies)
{
    InstrumentNotifier holder;
    EXPECT_EQ(holder.settings(), ImportSettings());
    test::ChangeCounter counter(holder);
    // Each lambda sets a value other than the default, so its first call is a real change and its
    // second a plain repeat. All work on the one holder, so the values add up, and the checks on
    // the edited settings further down rely on that.
    const std::function<void()> setters[] = {
        [&] { holder.setPresetName(QStringLiteral("Drums first")); },
        [&] { holder.setExportPresetName(QStringLiteral("Stems")); },
        [&] { holder.setRenamingStyle(QStringLiteral("2")); },
        [&] { holder.setImportSettings(AudioOperation::copyAudio); },
        [&] { holder.setImportSettingsLogic(LogicAudioOperation::change); },
        [&] { holder.setClipRenameSettings(RenameOption::renameClip); },
        [&] { holder.setClipRenameSettingsLogic(RenameOption::renameClip); },
        [&] { holder.setTrackHeight(5); },
        [&] { holder.setTrackRenameSettings(TrackRenaming::keepFilename); },
        [&] { holder.setColorCodeSetting(QStringLiteral("None")); },
        [&] { holder.setColorCodeSettingLogic(QStringLiteral("Auto (24)")); },
        [&] { holder.setStripSilenceActive(false); },
        [&] { holder.setStereoMonoActive(false); },
        [&] { holder.setStripThreshold(-60); },
        [&] { holder.setStripDuration(100); },
        [&] { holder.setClipStart(1); },
        [&] { holder.setClipEnd(2); },
        [&] { holder.setStripThresholdLogic(-70); },
        [&] { holder.setMinimumTime(3); },
        [&] { holder.setPreAttack(0.5); },
        [&] { holder.setPostRelease(1); },
        [&] { holder.setStereoMono(Json::array()); },
    };
    const ImportSettings before = holder.settings();
    for (const auto &set : setters) {
        set();
        EXPECT_EQ(counter.take(), 1);
        set(); // the same value again still notifies
        EXPECT_EQ(counter.take(), 1);
    }
    // A value kept aside does not follow the holder.
    EXPECT_EQ(before, ImportSettings());
    const ImportSettings edited = holder.settings();
    EXPECT_EQ(edited.presetName, QStringLiteral("Drums first"));
    EXPECT_EQ(edited.trackHeight, 5);
    EXPECT_EQ(edited.stripThresholdLogic, -70);
    EXPECT_EQ(edited.stereoMono, Json::array());

    // The whole value at once: one notification; the track list and its
    // journal are not settings.
    holder.addInstrument(track(QStringLiteral("Kick")));
    // The journal gets an entry so that the last check can tell whether setSettings wiped it.
    holder.setUndoJournal(Json::array({Json{{"type", "rename"}}}));
    // Drops what the two lines above counted, so that the next count belongs to setSettings alone.
    counter.take();
    holder.setSettings(ImportSettings());
    EXPECT_EQ(counter.take(), 1);
    EXPECT_EQ(holder.settings(), ImportSettings());
    EXPECT_EQ(holder.tracks().size(), 1);
    EXPECT_EQ(holder.undoJournal().size(), 1u);
}

TEST(InstrumentNotifierTest, TrackListOperationsAndTheirNotifications)
{
    InstrumentNotifier holder;
    test::ChangeCounter counter(holder);
    QStringList log;
    // The sink is in place for a single addition and is reset straight after it. It refers to the
    // local log, so it must not stay installed beyond this test.
    setConsoleSink([&](const QString &l) { log << l; });
    holder.addInstrument(track(QStringLiteral("Kick")));
    resetConsoleSink();
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Added instrument: Kick")));
    holder.addInstrument(track(QStringLiteral("Snare")));
    // A second track on the file of "Snare", under another name, so that the removal by path below
    // has two tracks to take out.
    holder.addInstrument(
        track(QStringLiteral("Snare top"), QStringLiteral("drums"), {}, QStringLiteral("/in/Snare.wav")));
    EXPECT_EQ(counter.take(), 3);

    // Update by key: a copy of a listed track replaces it; a deep copy has a new key.
    Instrument edited = holder.tracks()[0];
    edited.name = QStringLiteral("Kick In");
    holder.updateInstrument(edited);
    EXPECT_EQ(holder.tracks()[0].name, QStringLiteral("Kick In"));
    EXPECT_EQ(counter.take(), 1);
    Instrument copy = holder.tracks()[1].deepCopy();
    copy.name = QStringLiteral("elsewhere");
    holder.updateInstrument(copy);
    EXPECT_EQ(counter.take(), 0);
    EXPECT_EQ(holder.tracks()[1].name, QStringLiteral("Snare"));

    holder.removeInstrument(QStringLiteral("/in/Snare.wav"));
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("Kick In")}));

    holder.removeSelectedInstruments(); // none selected: the list stays, listeners are told
    EXPECT_EQ(holder.tracks().size(), 1);
    // One for the removal by path, though it took out two tracks, and one for the removal that
    // found none selected.
    EXPECT_EQ(counter.take(), 2);
    holder.setTrackSelected(0, true);
    EXPECT_EQ(counter.take(), 1);
    holder.removeSelectedInstruments();
    EXPECT_TRUE(holder.tracks().isEmpty());

    holder.setCrossFade(true);
    // One for removing the selected track, one for the cross-fade setting.
    EXPECT_EQ(counter.take(), 2);
}

// The selection and the name being edited change through the holder, which
// tells its listeners of every change and of nothing else; the waveform
// likewise.
TEST(InstrumentNotifierTest, SelectionAndWaveformChangesNotifyOnlyWhenSomethingChanged)
{
    InstrumentNotifier holder;
    for (const char *name : {"a", "b", "c"})
        holder.addInstrument(track(QString::fromLatin1(name)));
    test::ChangeCounter counter(holder);
    // x selected, e edited, X both.
    auto marks = [&] {
        QString out;
        for (const auto &t : holder.tracks()) {
            const bool selected = holder.isSelected(t.key());
            out += holder.isEditing(t.key()) ? (selected ? u'X' : u'e') : (selected ? u'x' : u'.');
        }
        return out;
    };
    // The field after holds one mark for each of the three rows. The field notified is what this
    // step alone adds, since take() starts the count again after each step.
    struct Step {
        const char *name;
        std::function<void()> act;
        const char *after;
        int notified;
    };
    // The steps run in order on one holder, each from the marks the step before left, so moving or
    // dropping one changes what the later ones must expect. A plain click on row 0 and a shift
    // click on row 2 select rows 0 to 2, and the control click on row 1 then takes that row out,
    // giving "x.x". Repeating a step that has had its effect gives 0 notifications. "Edit and
    // clear" makes two calls that both change something, hence its 2.
    const std::vector<Step> steps = {
        {"shift without a selection", [&] { holder.clickTrack(2, Qt::ShiftModifier); }, "...", 0},
        {"a row outside", [&] { holder.clickTrack(3, Qt::NoModifier); }, "...", 0},
        {"plain click", [&] { holder.clickTrack(0, Qt::NoModifier); }, "x..", 1},
        {"shift", [&] { holder.clickTrack(2, Qt::ShiftModifier); }, "xxx", 1},
        {"shift again", [&] { holder.clickTrack(2, Qt::ShiftModifier); }, "xxx", 0},
        {"cmd", [&] { holder.clickTrack(1, Qt::ControlModifier); }, "x.x", 1},
        {"one row off", [&] { holder.setTrackSelected(0, false); }, "..x", 1},
        {"already off", [&] { holder.setTrackSelected(0, false); }, "..x", 0},
        {"all", [&] { holder.setAllSelected(true); }, "xxx", 1},
        {"all again", [&] { holder.setAllSelected(true); }, "xxx", 0},
        {"clear", [&] { holder.clearSelectionAndEditing(); }, "...", 1},
        {"edit a name", [&] { holder.editTrackName(1); }, ".e.", 1},
        {"edit the same name", [&] { holder.editTrackName(1); }, ".e.", 0},
        {"select the edited row", [&] { holder.setTrackSelected(1, true); }, ".X.", 1},
        {"edit another name", [&] { holder.editTrackName(2); }, ".xe", 1},
        {"a plain click leaves the editing", [&] { holder.clickTrack(0, Qt::NoModifier); }, "x.e", 1},
        {"edit outside the list ends it", [&] { holder.editTrackName(3); }, "x..", 1},
        {"stop without editing", [&] { holder.stopEditing(); }, "x..", 0},
        {"edit again", [&] { holder.editTrackName(0); }, "X..", 1},
        {"stop", [&] { holder.stopEditing(); }, "x..", 1},
        {"edit and clear", [&] { holder.editTrackName(2); holder.clearSelectionAndEditing(); }, "...", 2},
        {"clear again", [&] { holder.clearSelectionAndEditing(); }, "...", 0},
    };
    for (const Step &step : steps) {
        // Puts the step's name into a failure message, as the marks alone do not tell which step
        // went wrong.
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(marks(), QString::fromLatin1(step.after));
        EXPECT_EQ(counter.take(), step.notified);
    }

    const quint64 key = holder.tracks()[1].key();
    holder.setSamples(key, {0.5, 0.25});
    EXPECT_EQ(holder.tracks()[1].samples, (QList<double>{0.5, 0.25}));
    EXPECT_EQ(counter.take(), 1);
    // A newly made track has a key that is not in the list, so the samples find no track and no
    // one is told.
    holder.setSamples(Instrument({.name = QStringLiteral("elsewhere")}).key(), {1.0});
    EXPECT_EQ(counter.take(), 0);
}

// The selection and the edited name are the list's, kept by key: a track put
// back from a copy taken earlier (as a classification does) keeps them, a
// deep copy added to the list brings none, and tracks that leave the list
// take theirs with them.
TEST(InstrumentNotifierTest, RowSelectionAndEditingBelongToTheListNotToTheTracks)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("a")), track(QStringLiteral("b")), track(QStringLiteral("c"))});
    const Instrument earlier = holder.tracks()[1];
    holder.setTrackSelected(1, true);
    holder.editTrackName(2);

    Instrument classified = earlier;
    classified.type = QStringLiteral("bass");
    holder.updateInstrument(classified);
    EXPECT_TRUE(holder.isSelected(earlier.key())) << "a copy taken before the click does not unselect the row";
    EXPECT_EQ(holder.editingRow(), 2);
    Instrument edited = holder.tracks()[2];
    edited.color = 0xFF112233;
    holder.updateInstruments({edited});
    EXPECT_EQ(holder.editingRow(), 2) << "an update does not end the editing";

    holder.addInstrument(holder.tracks()[1].deepCopy());
    EXPECT_EQ(holder.selectedKeys(), QList<quint64>{earlier.key()}) << "a deep copy is a new, unselected track";
    EXPECT_EQ(holder.selectedCount(), 1);

    // A sort moves the rows; the selection and the edited name go with them.
    holder.sortInstrumentsByListOfStrings({QStringLiteral("Bass"), QStringLiteral("Drums")});
    // The track at row 1 was reclassified to "bass" and Bass is listed first, so it moves to row
    // 0. Its deep copy is "bass" too and equal in name, so it follows right behind.
    EXPECT_EQ(holder.indexOfTrack(earlier.key()), 0);
    EXPECT_TRUE(holder.isSelected(holder.tracks()[0].key()));
    EXPECT_EQ(holder.tracks()[holder.editingRow()].key(), edited.key());

    // Replacing the list keeps the state of the tracks still listed.
    InstrumentList kept = holder.tracks();
    holder.setInstruments(kept);
    EXPECT_EQ(holder.selectedCount(), 1);
    EXPECT_EQ(holder.tracks()[holder.editingRow()].key(), edited.key());

    // The list is now b, its copy, a, c; the name of c is being edited.
    struct Case {
        const char *what;
        const char *selected;
        std::function<void()> remove;
        int selectedAfter;
        bool editingAfter;
    };
    // In the first case rows 0 and 2, b and a, are selected. The path /in/b.wav fits b and its
    // copy, so both go, a stays selected, and c at the end is still being edited. The second case
    // keeps the copy and a but leaves out c, which ends the editing. The third removes b alone, so
    // no selected row is left while the editing goes on.
    const std::vector<Case> cases = {
        {"removed by path", "x.x.", [&] { holder.removeInstrument(QStringLiteral("/in/b.wav")); }, 1, true},
        {"left out of a new list", "x.x.", [&] { holder.setInstruments({kept[1], kept[2]}); }, 1, false},
        {"removed as selected", "x...", [&] { holder.removeSelectedInstruments(); }, 0, true},
        {"cleared", "x.x.", [&] { holder.clearInstruments(); }, 0, false},
    };
    for (const auto &c : cases) {
        // A case may have taken rows out or left marks behind. Putting the four tracks back and
        // clearing the marks gives the next case the same start.
        holder.setInstruments(kept);
        holder.clearSelectionAndEditing();
        for (int i = 0; i < 4; ++i)
            holder.setTrackSelected(i, c.selected[i] == 'x');
        holder.editTrackName(3);
        c.remove();
        EXPECT_EQ(holder.selectedCount(), c.selectedAfter) << c.what;
        EXPECT_EQ(holder.selectedKeys().size(), c.selectedAfter) << c.what;
        // A negative row means that no name is being edited.
        EXPECT_EQ(holder.editingRow() >= 0, c.editingAfter) << c.what;
    }
}

// The operations that change tracks in the list notify once when a listed
// track changed, and not at all otherwise.
TEST(InstrumentNotifierTest, RenameAndBatchUpdateNotifyWhenATrackChanged)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("a")), track(QStringLiteral("b"))});
    const Instrument elsewhere = track(QStringLiteral("elsewhere"));
    test::ChangeCounter counter(holder);

    // The result tells whether the key was found; a key from outside the list gives false and no
    // notification.
    EXPECT_TRUE(holder.renameTrack(holder.tracks()[1].key(), QStringLiteral("Bass")));
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("a"), QStringLiteral("Bass")}));
    EXPECT_EQ(holder.nameText(holder.tracks()[1]), QStringLiteral("Bass")) << "the name field follows";
    EXPECT_EQ(counter.take(), 1);
    EXPECT_FALSE(holder.renameTrack(elsewhere.key(), QStringLiteral("x")));
    EXPECT_EQ(counter.take(), 0);

    Instrument a = holder.tracks()[0];
    Instrument b = holder.tracks()[1];
    a.routeSet = true;
    b.routeSet = true;
    // The unlisted track stands between two listed ones: it must be passed over without keeping b
    // from its update. Two changed tracks still make one notification.
    holder.updateInstruments({a, elsewhere, b});
    EXPECT_TRUE(holder.tracks()[0].routeSet && holder.tracks()[1].routeSet);
    EXPECT_EQ(counter.take(), 1);
    holder.updateInstruments({elsewhere});
    holder.updateInstruments({});
    EXPECT_EQ(counter.take(), 0);
}

TEST(InstrumentNotifierTest, SortByInstrumentTypesGroupsNumbersAndKeepsEveryTrack)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("Snare 2"), {}, QStringLiteral("Snare")),
                           track(QStringLiteral("Kick"), {}, QStringLiteral("Kick")),
                           track(QStringLiteral("Pad"), {}, QStringLiteral("Synth")),
                           track(QStringLiteral("Snare 10"), {}, QStringLiteral("Snare"))});
    test::ChangeCounter counter(holder);
    // "Snare 2" comes before "Snare 10" because digits compare as numbers; as plain text the 10
    // would come first. "Pad" has a type that is not listed and goes last.
    holder.sortInstrumentByInstrumentTypes({type("Kick"), type("Snare")});
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("Kick"), QStringLiteral("Snare 2"),
                                                   QStringLiteral("Snare 10"), QStringLiteral("Pad")}));
    EXPECT_EQ(counter.take(), 1);

    // Types match ignoring case; repeated names are numbered after sorting,
    // counted by their names before numbering (so "Bass 2" stays as it is);
    // a type listed twice and a track without a type keep every track once.
    holder.setInstruments({track(QStringLiteral("Bass"), {}, QStringLiteral("bass")),
                           track(QStringLiteral("Vox"), {}, std::nullopt),
                           track(QStringLiteral("Bass"), {}, QStringLiteral("Bass")),
                           track(QStringLiteral("Bass"), {}, QStringLiteral("Guitar")),
                           track(QStringLiteral("Bass 2"), {}, QStringLiteral("BASS"))});
    // The Bass group sorts to "Bass", "Bass", "Bass 2", and the tracks of no listed type follow as
    // "Bass", "Vox". Numbering then runs down the list: the second "Bass" becomes "Bass 2", the
    // real "Bass 2" is the first of its name and stays, and the third "Bass" becomes "Bass 3". Two
    // tracks called "Bass 2" are therefore the expected result.
    holder.sortInstrumentByInstrumentTypes({type("Bass"), type("Kick"), type("Bass")});
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("Bass"), QStringLiteral("Bass 2"),
                                                   QStringLiteral("Bass 2"), QStringLiteral("Bass 3"),
                                                   QStringLiteral("Vox")}));
    EXPECT_EQ(holder.nameText(holder.tracks()[3]), QStringLiteral("Bass 3"));

    counter.take();
    // With no types to sort by, or no tracks to sort, the call leaves without telling listeners.
    holder.sortInstrumentByInstrumentTypes({});
    InstrumentNotifier empty;
    test::ChangeCounter emptyCounter(empty);
    empty.sortInstrumentByInstrumentTypes({type("Kick")});
    EXPECT_EQ(counter.count() + emptyCounter.count(), 0);
}

TEST(InstrumentNotifierTest, SortByCategoryNamesKeepsUnlistedTracksAndLeavesTheCallersList)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("bass 2"), QStringLiteral("bass")),
                           track(QStringLiteral("pending one"), QStringLiteral("pending")),
                           track(QStringLiteral("keys"), QStringLiteral("keys")),
                           track(QStringLiteral("snare"), QStringLiteral("drums")),
                           track(QStringLiteral("fx"), QStringLiteral("others")),
                           track(QStringLiteral("kick"), QStringLiteral("Drums")),
                           track(QStringLiteral("bass 10"), QStringLiteral("bass"))});
    const QStringList categories{QStringLiteral("Drums"), QStringLiteral("Bass"), QStringLiteral("drums"),
                                 QStringLiteral("others")};
    // A copy to compare with afterwards, which catches a sort that changes the list it was given.
    const QStringList callers = categories;
    test::ChangeCounter counter(holder);
    // Listed categories come first, ignoring case: Drums with kick and snare, Bass with 2 before
    // 10, then others. The unlisted "keys" follows, and "pending" comes last, behind even the
    // unlisted ones. The second "drums" in the list adds nothing, as its tracks already have their
    // place.
    holder.sortInstrumentsByListOfStrings(categories);
    EXPECT_EQ(categories, callers);
    // Style "3" capitalises each name from its name field.
    EXPECT_EQ(names(holder.tracks()),
              (QStringList{QStringLiteral("Kick"), QStringLiteral("Snare"), QStringLiteral("Bass 2"),
                           QStringLiteral("Bass 10"), QStringLiteral("Fx"), QStringLiteral("Keys"),
                           QStringLiteral("Pending one")}));
    // This sort notifies twice, where the sort by instrument types notifies once.
    EXPECT_EQ(counter.count(), 2);
}

TEST(InstrumentNotifierTest, CasingComesFromTheNameFields)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("kick in")), track(QStringLiteral("snare"))});
    // An emptied name field counts as text: it gives the track an empty name below instead of
    // leaving "snare" in place.
    holder.setNameText(holder.tracks()[1], QString());
    holder.setNameText(holder.tracks()[0], QStringLiteral("kick out l"));
    holder.setRenamingStyle(QStringLiteral("2"));
    EXPECT_EQ(holder.tracks()[0].name, QStringLiteral("kick in")); // the style alone renames nothing
    // The casing starts from the fields, not from the track names: the track called "kick in"
    // becomes "KICK OUT L" after its field. The field itself keeps the text as it was typed.
    holder.setCasingStyle();
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("KICK OUT L"), QString()}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("kick out l"));

    holder.setInstruments({track(QStringLiteral("gtr_l")), track(QString())});
    // Unlike setCasingStyle(), this call also writes the result back, so the name field reads
    // "GTR_L" afterwards.
    holder.changeRenamingStyleToInstruments();
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("GTR_L"), QString()}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("GTR_L"));
}

TEST(InstrumentNotifierTest, CheckDuplicatesNumbersRepeatedNamesAndResetsUncategorisedTracks)
{
    InstrumentNotifier holder;
    const auto kick = QStringLiteral("Kick");
    holder.setInstruments({track(kick), track(kick), track(kick)});
    // Each track gets the number of tracks that bear its name at its turn. The first of three
    // becomes "Kick 3", which leaves two, so the next becomes "Kick 2", and the last is then alone
    // and stays "Kick". Numbers thus run down the list, opposite to those of the sort by type.
    holder.checkDuplicates();
    EXPECT_EQ(names(holder.tracks()),
              (QStringList{QStringLiteral("Kick 3"), QStringLiteral("Kick 2"), QStringLiteral("Kick")}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("Kick 3"));

    struct Case {
        const char *category;
        bool isRenaming;
        const char *expected;
    };
    // An empty category resets the name even while renaming; "others" does so just when not
    // renaming. The comparison is exact here, unlike in the sorts, so "Others" with a capital
    // keeps the typed name.
    const Case cases[] = {
        {"others", false, "take.one"}, {"others", true, "Typed"}, {"", true, "take.one"},
        {"Others", false, "Typed"},    {"drums", false, "Typed"},
    };
    for (const auto &c : cases) {
        InstrumentNotifier h;
        // The file name has ".wav" in the middle as well as at its end. Both are taken out, so
        // take.wav.one.wav gives "take.one".
        h.setInstruments({track(QStringLiteral("Typed"), QString::fromUtf8(c.category), {},
                                QStringLiteral("/a/b/take.wav.one.wav"))});
        h.checkDuplicates(c.isRenaming);
        EXPECT_EQ(h.tracks()[0].name, QString::fromUtf8(c.expected)) << c.category << c.isRenaming;
        EXPECT_EQ(h.nameText(h.tracks()[0]), QString::fromUtf8(c.expected));
    }
}

TEST(InstrumentNotifierTest, RepeatedNamesAreTheSameCodeUnitsCaseAndBlanksCount)
{
    // checkDuplicates and the numbering of sortInstrumentByInstrumentTypes
    // count names by their exact text.
    struct Case {
        QStringList names;
        QStringList checked;     // after checkDuplicates
        QStringList typeSorted;  // after the sort by type (all of one type)
    };
    // The third row shows how the two ways of counting differ. In the check, the first "Kick" sees
    // two of its name and becomes "Kick 2". That raises the count of "Kick 2" to two, so the last
    // track becomes "Kick 2 2". The sort counts the names as they were before numbering, so the
    // same tracks end as "Kick", "Kick 2", "Kick 2".
    const Case cases[] = {
        {{"Kick", "kick", "KICK"}, {"Kick", "kick", "KICK"}, {"KICK", "Kick", "kick"}},
        {{"Kick", "Kick ", " Kick"}, {"Kick", "Kick ", " Kick"}, {" Kick", "Kick", "Kick "}},
        {{"Kick", "Kick", "Kick 2"}, {"Kick 2", "Kick", "Kick 2 2"}, {"Kick", "Kick 2", "Kick 2"}},
        {{"Kick 2", "Kick", "Kick"}, {"Kick 2", "Kick 2", "Kick"}, {"Kick", "Kick 2", "Kick 2"}},
        {{"", "", "Snare"}, {" 2", "", "Snare"}, {"", " 2", "Snare"}},
        {{"Kick 7", "Kick 007", "Kick 7"}, {"Kick 7 2", "Kick 007", "Kick 7"}, {"Kick 7", "Kick 007", "Kick 7 2"}},
        {{"a", "b", "a", "b", "a"}, {"a 3", "b 2", "a 2", "b", "a"}, {"a", "a 2", "a 3", "b", "b 2"}},
    };
    for (const Case &c : cases) {
        InstrumentList tracks;
        for (const QString &name : c.names)
            tracks.append(track(name, QStringLiteral("drums"), QStringLiteral("Kick")));
        InstrumentNotifier checked;
        checked.setInstruments(tracks);
        checked.checkDuplicates();
        EXPECT_EQ(names(checked.tracks()), c.checked) << qPrintable(c.names.join(u'|'));
        for (const Instrument &t : checked.tracks())
            EXPECT_EQ(checked.nameText(t), t.name);
        // A second holder starts from the same unnumbered tracks, as the first has renamed its
        // own. In the row with "Kick 7" and "Kick 007" the two are equal in natural order and keep
        // their places, but differ as text, so just the repeated "Kick 7" gets a number.
        InstrumentNotifier sorted;
        sorted.setInstruments(tracks);
        sorted.sortInstrumentByInstrumentTypes({type("Kick")});
        EXPECT_EQ(names(sorted.tracks()), c.typeSorted) << qPrintable(c.names.join(u'|'));
    }
}

TEST(InstrumentNotifierTest, WholeListOperationsMatchTheirPlainDefinitionOnMixedLists)
{
    // Each operation beside a plain reading of its rule (a stable sort by
    // group and natural name, counts kept in a table of names), on lists
    // mixing case, blanks, numbers equal by value, empty names, types in
    // other cases, unlisted and pending categories.
    setConsoleSink([](const QString &) {});
    const QStringList words{"Kick", "kick", "Kick ", "Kick 2", "Kick 02", "Kick 10", "", "Snare", "snare 1",
                            "Bass", "Bass 2", "bass", "A", "a", "Z 9", "Z 10"};
    const QStringList typeIds{"Kick", "kick", "SNARE", "Bass", "Synth", ""};
    const QStringList categories{"drums", "Drums", "bass", "keys", "others", "pending", "Pending", "", "vox"};
    const InstrumentTypeList types{type("Kick"), type("Snare"), type("kick"), type("Bass")};
    const QStringList categoryOrder{QStringLiteral("Drums"), QStringLiteral("Bass"), QStringLiteral("drums")};
    // A fixed seed and a generator written out here give the same lists on every run, so a failing
    // round can be repeated. The unsigned product wraps around by definition. The shift drops the
    // low eight bits, which repeat in short cycles in a generator of this kind.
    quint32 seed = 777;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    for (int round = 0; round < 40; ++round) {
        InstrumentList tracks;
        const int size = 1 + next(30);
        for (int i = 0; i < size; ++i) {
            const QString typeId = typeIds[next(int(typeIds.size()))];
            // Names repeat on purpose, so each track gets a file of its own by its index; the
            // duplicate check can fall back to that file's name. An empty type id stands for a
            // track without a type.
            tracks.append(track(words[next(int(words.size()))], categories[next(int(categories.size()))],
                                typeId.isEmpty() ? std::nullopt : std::optional<QString>(typeId),
                                QStringLiteral("/in/f%1.wav").arg(i)));
        }

        // The sort by type: grouped by the listed types ignoring case, each
        // group in natural order (stable), numbered by the names before.
        {
            // The first listed type that fits decides, so the later "kick" in the list gets no
            // tracks. A track without a type, or with one that is not listed, such as "Synth",
            // falls into a last group numbered types.size().
            auto groupOf = [&](const Instrument &t) {
                for (qsizetype g = 0; g < types.size(); ++g)
                    if (t.instrumentType && t.instrumentType->toLower() == types[g].id.toLower())
                        return g;
                return types.size();
            };
            InstrumentList expected = tracks;
            // The sort has to be stable: "Kick 2" and "Kick 02" are equal in natural order and
            // must stay in the order of the list. A plain std::sort could swap them and the keys
            // would no longer match.
            std::stable_sort(expected.begin(), expected.end(), [&](const Instrument &a, const Instrument &b) {
                const qsizetype ga = groupOf(a), gb = groupOf(b);
                return ga != gb ? ga < gb : naturalLess(a.name, b.name);
            });
            QHash<QString, int> seen;
            // The count is taken from the name before the suffix goes on. A "Bass" that turns into
            // "Bass 2" here therefore does not count toward a "Bass 2" that was in the list
            // already.
            for (Instrument &t : expected)
                if (const int n = ++seen[t.name]; n > 1)
                    t.name += QStringLiteral(" %1").arg(n);
            InstrumentNotifier holder;
            holder.setInstruments(tracks);
            holder.sortInstrumentByInstrumentTypes(types);
            ASSERT_EQ(holder.tracks().size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                // Names repeat, so the key is what shows whether the right one of two tracks with
                // equal names stands here.
                EXPECT_EQ(holder.tracks()[i].key(), expected[i].key()) << "type sort, round " << round << ", " << i;
                EXPECT_EQ(holder.tracks()[i].name, expected[i].name) << "type sort, round " << round << ", " << i;
            }
        }

        // The sort by category: listed categories ignoring case (first place
        // wins, "Others" after them), then unlisted, then pending; each group
        // in natural order (stable); then the naming style.
        {
            // Lowered and without repeats, this becomes drums, bass, others, which are groups 0, 1
            // and 2. "Others" is appended before the repeats are dropped, so a caller who lists it
            // keeps the place given to it.
            QStringList listed;
            for (const QString &c : categoryOrder + QStringList{QStringLiteral("Others")})
                if (!listed.contains(c.toLower()))
                    listed << c.toLower();
            // With three listed names, unlisted categories form group 3 and pending ones group 4.
            // The list is searched first, so "pending" would keep its listed place if a caller
            // named it.
            auto groupOf = [&](const Instrument &t) {
                const qsizetype g = listed.indexOf(t.type.toLower());
                if (g >= 0)
                    return g;
                return t.type.toLower() == QStringLiteral("pending") ? listed.size() + 1 : listed.size();
            };
            InstrumentList expected = tracks;
            std::stable_sort(expected.begin(), expected.end(), [&](const Instrument &a, const Instrument &b) {
                const qsizetype ga = groupOf(a), gb = groupOf(b);
                return ga != gb ? ga < gb : naturalLess(a.name, b.name);
            });
            InstrumentNotifier holder;
            holder.setRenamingStyle(QStringLiteral("0"));
            holder.setInstruments(tracks);
            holder.sortInstrumentsByListOfStrings(categoryOrder);
            // Keys alone are compared here, as the order is the point; what a style does to the
            // names is checked in other tests.
            ASSERT_EQ(holder.tracks().size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i)
                EXPECT_EQ(holder.tracks()[i].key(), expected[i].key()) << "category sort, round " << round << ", " << i;
        }

        // The duplicate check: each track's count is that of the whole list
        // at its turn, renamed names counted at once.
        for (const bool isRenaming : {false, true}) {
            InstrumentList expected = tracks;
            // The counts cover the whole list before the first rename, so the first of several
            // equal names already sees them all.
            QHash<QString, int> count;
            for (const Instrument &t : expected)
                ++count[t.name];
            // Moves one track from its old name's count to the new one's, so that later tracks see
            // the list as it stands at their turn.
            auto renameTo = [&](Instrument &t, const QString &name) {
                --count[t.name];
                ++count[name];
                t.name = name;
            };
            // Numbering comes first and the reset second. Of two tracks "Kick", the first becomes
            // "Kick 2"; if its category is empty, it then takes its file's name, such as "f0", and
            // gives up its place in the count of "Kick 2". The second "Kick" is alone by then and
            // stays as it is.
            for (Instrument &t : expected) {
                if (const int n = count.value(t.name); n > 1)
                    renameTo(t, t.name + QStringLiteral(" %1").arg(n));
                if (t.type.isEmpty() || (!isRenaming && t.type == QStringLiteral("others")))
                    renameTo(t, fileDisplayName(*t.file).remove(QStringLiteral(".wav")));
            }
            InstrumentNotifier holder;
            holder.setInstruments(tracks);
            holder.checkDuplicates(isRenaming);
            EXPECT_EQ(names(holder.tracks()), names(expected)) << "check, round " << round;
        }
    }
    resetConsoleSink();
}

TEST(InstrumentNotifierTest, StereoMonoSummary)
{
    struct Case {
        const char *values[3];
        const char *expected;
    };
    // A "2" in the first row gives fake_stereo as soon as the last row is "1", whatever the second
    // holds. With "1" in the first row and "2" in the second the answer is panning, and the third
    // row makes no difference.
    const Case cases[] = {
        {{"2", "2", "2"}, "all"},         {{"2", "1", "1"}, "fake_stereo"}, {{"2", "2", "1"}, "fake_stereo"},
        {{"1", "2", "1"}, "panning"},     {{"1", "2", "2"}, "panning"},     {{"1", "1", "1"}, "none"},
    };
    for (const auto &c : cases) {
        InstrumentNotifier holder;
        // Starts from the holder's own rows and replaces just "value", so whatever else a row
        // holds stays in place.
        Json rows = holder.stereoMono();
        for (int i = 0; i < 3; ++i)
            rows[size_t(i)]["value"] = c.values[i];
        holder.setStereoMono(rows);
        EXPECT_EQ(holder.getStereoMonoSettings(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(InstrumentNotifierTest, CategoryOfATrackAndRecolouring)
{
    const InstrumentClassList categories{
        InstrumentClass(0xFF000001, QStringLiteral("Drums"), {type("Kick"), type("Snare")}),
        InstrumentClass(0xFF000002, QStringLiteral("Bass"), {type("Bass")}),
        InstrumentClass(0xFF000003, QStringLiteral("Flute"), {}),
    };
    auto categoryOf = [&](const std::optional<QString> &instrumentType) {
        return InstrumentNotifier::getInstrumentClass(categories, track(QStringLiteral("a"), {}, instrumentType));
    };
    // The type is looked up among the member types of each category, ignoring case. "Flute" is the
    // id of a category that lists no types, so it is not found and gives "Others", as does a track
    // without a type.
    EXPECT_EQ(categoryOf(QStringLiteral("kick")), QStringLiteral("Drums"));
    EXPECT_EQ(categoryOf(QStringLiteral("Flute")), QStringLiteral("Others"));
    EXPECT_EQ(categoryOf(std::nullopt), QStringLiteral("Others"));

    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("k"), QStringLiteral("drums")),
                           track(QStringLiteral("x"), QStringLiteral("pending"))});
    // The map's "Drums" reaches the track in "drums", so case does not count here either. The
    // "pending" track has no entry in the map and is expected at opaque black.
    holder.reColorInstruments({{QStringLiteral("Drums"), 0xFF00FF00}});
    EXPECT_EQ(holder.tracks()[0].color, 0xFF00FF00u);
    EXPECT_EQ(holder.tracks()[1].color, 0xFF000000u);
}

} // namespace

namespace {

// One change of the list, then (unless `sort` is false) a sort by category.
struct ListStep {
    // Takes the holder as an argument because each step is run on two holders.
    std::function<void(InstrumentNotifier &)> change;
    bool sort = true;
};

// What a classified file does: a new category and name, the name field set.
ListStep classified(quint64 key, const QString &category, const QString &name, bool sort = true)
{
    // Captures by value: the step runs long after this function has returned, when its reference
    // arguments may be gone.
    return {[=](InstrumentNotifier &h) {
                // Reads through a const view, so that the look-up does not pass for an edit in
                // place, which would make the next sort go over the whole list. The key must be in
                // the list when the step runs, as the result is dereferenced at once.
                Instrument t = *std::as_const(h).track(key);
                t.type = category;
                t.name = name;
                // The sort takes names from the name fields, so the field must change along with
                // the name; otherwise the style would bring the old text back.
                h.setNameText(t, name);
                h.updateInstrument(t);
            },
            sort};
}

// A silent file after its sort: "others", named after its file, unsorted.
ListStep silenced(quint64 key)
{
    // No sort follows this step, so the track waits at its old place with a new category and name.
    // The next step that sorts must still find it among the changed ones and move it.
    return {[=](InstrumentNotifier &h) {
                Instrument t = *std::as_const(h).track(key);
                t.type = QStringLiteral("others");
                t.name = t.oldName;
                h.setNameText(t, t.name);
                h.updateInstrument(t);
            },
            false};
}

// Takes both holders as const, so that reading the tracks does not count as an edit in place and
// the first holder can go on placing just what changed. A difference in length ends this function
// alone; the caller goes on with its next step.
void expectSameList(const InstrumentNotifier &kept, const InstrumentNotifier &whole, const std::string &where)
{
    ASSERT_EQ(kept.tracks().size(), whole.tracks().size()) << where;
    for (qsizetype i = 0; i < kept.tracks().size(); ++i) {
        EXPECT_EQ(kept.tracks()[i].key(), whole.tracks()[i].key()) << where << ", position " << i;
        EXPECT_EQ(kept.tracks()[i].name, whole.tracks()[i].name) << where << ", position " << i;
        // The name fields are compared too, because the next sort builds its names from them: a
        // difference here would show up as a wrong name one step later.
        EXPECT_EQ(kept.nameText(kept.tracks()[i]), whole.nameText(whole.tracks()[i])) << where << ", position " << i;
    }
}

// Runs the steps on two holders: one keeps its order between sorts (and
// places only what changed), the other sorts the whole list every time.
void expectKeptOrderSortsAsTheWholeList(const char *what, const QString &style, const QStringList &categories,
                                        const InstrumentList &start, const std::vector<ListStep> &steps)
{
    InstrumentNotifier kept;
    InstrumentNotifier whole;
    // Both holders get the same tracks with the same keys, so a step can name a track by key and
    // reach it in either one.
    for (InstrumentNotifier *h : {&kept, &whole}) {
        h->setRenamingStyle(style);
        h->setInstruments(start);
        h->sortInstrumentsByListOfStrings(categories);
    }
    expectSameList(kept, whole, std::string(what) + ", first sort");
    for (size_t n = 0; n < steps.size(); ++n) {
        for (InstrumentNotifier *h : {&kept, &whole}) {
            steps[n].change(*h);
            // Goes on to the next holder, not to the next step: the lists are still compared
            // afterwards, so both must agree while a change waits for its sort.
            if (!steps[n].sort)
                continue;
            // Without this access both holders would sort in the same short way, and a mistake in
            // it would appear on both sides and go unseen.
            if (h == &whole)
                (void)whole.tracks(); // an edit in place: the whole list is sorted again
            h->sortInstrumentsByListOfStrings(categories);
        }
        // Steps are counted from 1 in messages. Comparing after each one names the first step at
        // which the lists part, before later sorts can hide it.
        expectSameList(kept, whole, std::string(what) + ", step " + std::to_string(n + 1));
    }
}

} // namespace

TEST(InstrumentNotifierTest, SortingWhatChangedSinceTheLastSortGivesTheWholeListsOrder)
{
    auto pending = [](const char *file) {
        return track(QString::fromUtf8(file), QStringLiteral("pending"), std::nullopt,
                     QStringLiteral("/in/") + QString::fromUtf8(file));
    };
    // Several names differ just in case, such as "Kick_a" and "kick_A", or in leading zeros, such
    // as 007 and 7, so the result hangs on how near-equal names are ordered.
    const InstrumentList drop{pending("snare_b.wav"), pending("Kick_a.wav"), pending("kick_A.wav"),
                              pending("bass 10.wav"), pending("bass 9.wav"), pending("Bass 9.wav"),
                              pending("Kick 007.wav"), pending("Kick 7.wav")};
    // The number is the place in this list, not the current row: key(3) still means "bass 10.wav"
    // after sorts have moved it.
    auto key = [&](int i) { return drop[i].key(); };
    // Tracks added during the run, the same ones (the same keys) on both holders.
    const Instrument added = pending("Added.wav");
    const Instrument addedLater = pending("aaa.wav");
    const QStringList categories{QStringLiteral("Drums"), QStringLiteral("Bass")};
    // "drums" and "DRUMS" are one category to the sort. "Pending" is named here, so its tracks
    // take the listed place instead of going behind the unlisted ones.
    const QStringList unusual{QStringLiteral("drums"), QStringLiteral("Others"), QStringLiteral("DRUMS"),
                              QStringLiteral("pending")};

    struct Case {
        const char *what;
        QString style;
        QStringList categories;
        std::vector<ListStep> steps;
    };
    // Each case aims at one way the kept order could go stale. Where files are added, "aaa.wav"
    // comes in without a sort, so the sort of the next step has two things to place at once: that
    // track and the newly classified "Added.wav". The style case changes how names are written
    // between two sorts, which touches tracks that no step has edited. The lambdas refer to locals
    // of this test, so the cases must be run before it ends.
    const std::vector<Case> cases = {
        {"files classified one by one, equal names keep their places",
         QStringLiteral("1"),
         categories,
         {classified(key(1), "drums", "Kick"), classified(key(0), "drums", "Snare"), classified(key(2), "drums", "Kick"),
          classified(key(4), "bass", "Bass 9"), classified(key(3), "bass", "Bass 10"),
          classified(key(5), "keys", "Keys"), classified(key(6), "others", "fx"), classified(key(7), "drums", "Kick")}},
        {"names equal by their numbers (007 and 7)",
         QStringLiteral("0"),
         categories,
         {classified(key(7), "drums", "Kick 7"), classified(key(6), "drums", "Kick 007"),
          classified(key(2), "drums", "Kick 07"), classified(key(1), "drums", "Kick 7")}},
        {"the style reorders names (capitals sort first)",
         QStringLiteral("1"),
         categories,
         {classified(key(0), "drums", "b"), classified(key(1), "drums", "A"), classified(key(2), "drums", "a"),
          classified(key(3), "drums", "B b"), classified(key(4), "drums", "a A")}},
        {"upper case and lower case styles",
         QStringLiteral("4"),
         categories,
         {classified(key(0), "bass", "Zed"), classified(key(1), "bass", "alpha"), classified(key(2), "bass", "ALPHA"),
          classified(key(3), "drums", "Mid")}},
        {"a silent file turned to others after its sort",
         QStringLiteral("1"),
         categories,
         {classified(key(0), "drums", "Snare"), silenced(key(0)), classified(key(1), "drums", "Kick"), silenced(key(1)),
          silenced(key(3)), classified(key(2), "bass", "Bass")}},
        {"files added and taken off meanwhile",
         QStringLiteral("3"),
         categories,
         {classified(key(0), "drums", "snare"),
          {[&](InstrumentNotifier &h) { h.addInstrument(added); }},
          {[&](InstrumentNotifier &h) { h.addInstrument(addedLater); }, false},
          classified(added.key(), "drums", "Added"),
          classified(key(1), "drums", "kick"),
          {[&](InstrumentNotifier &h) { h.removeInstrument(QStringLiteral("/in/bass 10.wav")); }},
          classified(key(4), "bass", "bass")}},
        {"an emptied name field and a renamed one",
         QStringLiteral("2"),
         categories,
         {classified(key(0), "drums", "snare"), classified(key(1), "drums", "kick"),
          {[&](InstrumentNotifier &h) { h.setNameText(*std::as_const(h).track(key(0)), QString()); }},
          {[&](InstrumentNotifier &h) { h.setNameText(*std::as_const(h).track(key(1)), QStringLiteral("a kick")); }}}},
        {"a category listed twice, Others and pending listed",
         QStringLiteral("1"),
         unusual,
         {classified(key(0), "others", "fx"), classified(key(1), "Drums", "Kick"), classified(key(2), "keys", "Keys"),
          classified(key(3), "drums", "Kick")}},
        {"the style changed between two sorts",
         QStringLiteral("1"),
         categories,
         {classified(key(0), "drums", "snare top"),
          {[](InstrumentNotifier &h) { h.setRenamingStyle(QStringLiteral("2")); }},
          classified(key(1), "drums", "kick in")}},
        {"recoloured and selected tracks",
         QStringLiteral("1"),
         categories,
         {classified(key(0), "drums", "Snare"),
          {[](InstrumentNotifier &h) { h.reColorInstruments({{QStringLiteral("Drums"), 0xFF112233}}); }},
          {[&](InstrumentNotifier &h) { h.setTrackSelected(0, true); }},
          {[&](InstrumentNotifier &h) { h.editTrackName(1); }},
          classified(key(1), "drums", "Kick")}},
    };
    for (const auto &c : cases)
        expectKeptOrderSortsAsTheWholeList(c.what, c.style, c.categories, drop, c.steps);
}

TEST(InstrumentNotifierTest, SortingWhatChangedGivesTheWholeListsOrderOverALongRun)
{
    // A fixed walk over the operations a classification and the user mix.
    setConsoleSink([](const QString &) {}); // every added track is logged
    InstrumentList start;
    for (int i = 0; i < 60; ++i)
        start.append(track(QStringLiteral("file %1.wav").arg(i), QStringLiteral("pending"), std::nullopt,
                           QStringLiteral("/in/%1.wav").arg(i)));
    // "drums" and "Drums" fall into one group of the sort although their text differs, so a track
    // can change its category without changing its group.
    const QStringList types{"drums", "bass", "keys", "others", "pending", "Drums"};
    // Includes names equal by number, "bass 02" and "Bass 2" apart from case, and an empty one, so
    // that equal and near-equal names meet often.
    const QStringList words{"Kick", "kick", "Snare 2", "snare 10", "Bass", "bass 02", "Bass 2", "Vox", "a", "B", ""};
    std::vector<ListStep> steps;
    // The seed is fixed, so a failure at a given step comes back at the same step. Adding,
    // dropping or reordering calls of next() changes the whole walk after that point.
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int n = 0; n < 400; ++n) {
        // Keys are drawn from the start list and stay valid for the whole run, as no step here
        // adds or removes a track.
        const quint64 key = start[int(next(quint32(start.size())))].key();
        const QString type = types[int(next(quint32(types.size())))];
        const QString word = words[int(next(quint32(words.size())))];
        // Of six values, one silences a track, one changes just its name field, and the other four
        // classify it anew.
        switch (next(6)) {
        case 0:
            steps.push_back(silenced(key));
            break;
        case 1:
            // key and word belong to this turn of the loop, so the step has to keep copies. It
            // changes the field without touching the track, and the sort that follows must notice
            // that as well.
            steps.push_back({[key, word](InstrumentNotifier &h) {
                if (const Instrument *t = std::as_const(h).track(key))
                    h.setNameText(*t, word);
            }});
            break;
        default:
            steps.push_back({[key, type, word](InstrumentNotifier &h) {
                                 if (!std::as_const(h).track(key))
                                     return;
                                 Instrument t = *std::as_const(h).track(key);
                                 t.type = type;
                                 t.name = word;
                                 h.setNameText(t, word);
                                 h.updateInstrument(t);
                             },
                             next(4) != 0});
        }
    }
    expectKeptOrderSortsAsTheWholeList("long run", QStringLiteral("1"),
                                       {QStringLiteral("Drums"), QStringLiteral("Bass"), QStringLiteral("Keys")}, start,
                                       steps);
    resetConsoleSink();
}
