#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include "core/logging/print_route.h"
#include "support/change_counter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velto;

namespace {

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
    EXPECT_EQ(holder.stripThresholdLogic(), -80);
    EXPECT_EQ(holder.minimumTime(), 1.5);
    EXPECT_EQ(holder.preAttack(), 0.25);
    EXPECT_EQ(holder.postRelease(), 0.5);
    ASSERT_EQ(holder.stereoMono().size(), 3u);
    for (const auto &row : holder.stereoMono())
        EXPECT_EQ(row["value"], "2");
    EXPECT_EQ(holder.undoJournal(), Json::array());
}

TEST(InstrumentNotifierTest, TheSettingsAreOneValueAndEachSetterNotifies)
{
    InstrumentNotifier holder;
    EXPECT_EQ(holder.settings(), ImportSettings());
    test::ChangeCounter counter(holder);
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
    holder.setUndoJournal(Json::array({Json{{"type", "rename"}}}));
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
    setConsoleSink([&](const QString &l) { log << l; });
    holder.addInstrument(track(QStringLiteral("Kick")));
    resetConsoleSink();
    EXPECT_TRUE(log.join('\n').contains(QStringLiteral("Added instrument: Kick")));
    holder.addInstrument(track(QStringLiteral("Snare")));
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
    EXPECT_EQ(counter.take(), 2);
    holder.tracks()[0].setIsSelected(true);
    holder.removeSelectedInstruments();
    EXPECT_TRUE(holder.tracks().isEmpty());

    holder.setCrossFade(true);
    EXPECT_EQ(counter.take(), 2);
}

TEST(InstrumentNotifierTest, SortByInstrumentTypesGroupsNumbersAndKeepsEveryTrack)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("Snare 2"), {}, QStringLiteral("Snare")),
                           track(QStringLiteral("Kick"), {}, QStringLiteral("Kick")),
                           track(QStringLiteral("Pad"), {}, QStringLiteral("Synth")),
                           track(QStringLiteral("Snare 10"), {}, QStringLiteral("Snare"))});
    test::ChangeCounter counter(holder);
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
    holder.sortInstrumentByInstrumentTypes({type("Bass"), type("Kick"), type("Bass")});
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("Bass"), QStringLiteral("Bass 2"),
                                                   QStringLiteral("Bass 2"), QStringLiteral("Bass 3"),
                                                   QStringLiteral("Vox")}));
    EXPECT_EQ(holder.nameText(holder.tracks()[3]), QStringLiteral("Bass 3"));

    counter.take();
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
    const QStringList callers = categories;
    test::ChangeCounter counter(holder);
    holder.sortInstrumentsByListOfStrings(categories);
    EXPECT_EQ(categories, callers);
    // Style "3" capitalises each name from its name field.
    EXPECT_EQ(names(holder.tracks()),
              (QStringList{QStringLiteral("Kick"), QStringLiteral("Snare"), QStringLiteral("Bass 2"),
                           QStringLiteral("Bass 10"), QStringLiteral("Fx"), QStringLiteral("Keys"),
                           QStringLiteral("Pending one")}));
    EXPECT_EQ(counter.count(), 2);
}

TEST(InstrumentNotifierTest, CasingComesFromTheNameFields)
{
    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("kick in")), track(QStringLiteral("snare"))});
    holder.setNameText(holder.tracks()[1], QString());
    holder.setNameText(holder.tracks()[0], QStringLiteral("kick out l"));
    holder.setRenamingStyle(QStringLiteral("2"));
    EXPECT_EQ(holder.tracks()[0].name, QStringLiteral("kick in")); // the style alone renames nothing
    holder.setCasingStyle();
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("KICK OUT L"), QString()}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("kick out l"));

    holder.setInstruments({track(QStringLiteral("gtr_l")), track(QString())});
    holder.changeRenamingStyleToInstruments();
    EXPECT_EQ(names(holder.tracks()), (QStringList{QStringLiteral("GTR_L"), QString()}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("GTR_L"));
}

TEST(InstrumentNotifierTest, CheckDuplicatesNumbersRepeatedNamesAndResetsUncategorisedTracks)
{
    InstrumentNotifier holder;
    const auto kick = QStringLiteral("Kick");
    holder.setInstruments({track(kick), track(kick), track(kick)});
    holder.checkDuplicates();
    EXPECT_EQ(names(holder.tracks()),
              (QStringList{QStringLiteral("Kick 3"), QStringLiteral("Kick 2"), QStringLiteral("Kick")}));
    EXPECT_EQ(holder.nameText(holder.tracks()[0]), QStringLiteral("Kick 3"));

    struct Case {
        const char *category;
        bool isRenaming;
        const char *expected;
    };
    const Case cases[] = {
        {"others", false, "take.one"}, {"others", true, "Typed"}, {"", true, "take.one"},
        {"Others", false, "Typed"},    {"drums", false, "Typed"},
    };
    for (const auto &c : cases) {
        InstrumentNotifier h;
        h.setInstruments({track(QStringLiteral("Typed"), QString::fromUtf8(c.category), {},
                                QStringLiteral("/a/b/take.wav.one.wav"))});
        h.checkDuplicates(c.isRenaming);
        EXPECT_EQ(h.tracks()[0].name, QString::fromUtf8(c.expected)) << c.category << c.isRenaming;
        EXPECT_EQ(h.nameText(h.tracks()[0]), QString::fromUtf8(c.expected));
    }
}

TEST(InstrumentNotifierTest, StereoMonoSummary)
{
    struct Case {
        const char *values[3];
        const char *expected;
    };
    const Case cases[] = {
        {{"2", "2", "2"}, "all"},         {{"2", "1", "1"}, "fake_stereo"}, {{"2", "2", "1"}, "fake_stereo"},
        {{"1", "2", "1"}, "panning"},     {{"1", "2", "2"}, "panning"},     {{"1", "1", "1"}, "none"},
    };
    for (const auto &c : cases) {
        InstrumentNotifier holder;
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
    EXPECT_EQ(categoryOf(QStringLiteral("kick")), QStringLiteral("Drums"));
    EXPECT_EQ(categoryOf(QStringLiteral("Flute")), QStringLiteral("Others"));
    EXPECT_EQ(categoryOf(std::nullopt), QStringLiteral("Others"));

    InstrumentNotifier holder;
    holder.setInstruments({track(QStringLiteral("k"), QStringLiteral("drums")),
                           track(QStringLiteral("x"), QStringLiteral("pending"))});
    holder.reColorInstruments({{QStringLiteral("Drums"), 0xFF00FF00}});
    EXPECT_EQ(holder.tracks()[0].color, 0xFF00FF00u);
    EXPECT_EQ(holder.tracks()[1].color, 0xFF000000u);
}

} // namespace
