/*
 * Runs the import screen's Home widget against scripted dialogs, a scripted shell runner, recorded
 * service calls and the fixture's fake server. The HomeTest constructor fills one HomeServices
 * value; a test adjusts that, the stored preferences or the state, and then builds the screen with
 * makeHome(). Drops, picks and refreshes run to their end through runTask(), while server polling
 * and classification are awaited with waitUntil(). Where widgets must reflect new state, a test
 * forces it with rebuildNow() or refreshNow(). A console line marks the end of classification, so
 * tests wait for it before they read tracks.
 */
#include "app/features/import/screen/home_fixture.h"

#include "core/models/daw.h"
#include "core/config/preference_keys.h"
#include "fakes/fake_audio_player.h"
#include "fakes/fake_companion.h"
#include "fakes/scripted_file_dialogs.h"
#include "support/keyboard_walk.h"
#include "fakes/scripted_process_runner.h"
#include "features/import/screen/imported_track_square.h"
#include "features/import/screen/track_row.h"
#include "shared/widgets/snack_bar.h"
#include "support/accessibility_audit.h"
#include "support/audio_file_bytes.h"
#include "support/closed_port.h"
#include "features/import/screen/home.h"
#include "features/import/processing/track_classifier.h"
#include "features/import/screen/wave_forms.h"
#include "platform/file_dialogs.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "support/temp_preference_store.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>

namespace velto::test {
namespace {

// A language check that answers once told to.
QCoro::Task<bool> waitForAnswer(std::shared_ptr<int> checks, std::shared_ptr<bool> answer)
{
    // Counted before the first suspension, so a check shows up in the count even while it is still
    // waiting. Both pointers are taken by value, which keeps copies in the coroutine's own frame.
    ++*checks;
    // Polls the flag; the fixture's pace of 0.001 shortens each pause.
    while (!*answer)
        co_await delay(1000);
    co_return true;
}

// The service callbacks capture this fixture and write to its counters, so a Home has to be gone
// before the fixture is. Tests keep theirs in a local unique_ptr, which sees to that.
class HomeTest : public HomeFixture {
protected:
    HomeTest()
    {
        services.processRunner = runner;
        services.audioPlayers = [](QObject *parent) { return std::make_unique<FakeAudioPlayer>(parent); };
        // The lambdas here return the task of a member coroutine instead of being coroutines
        // themselves. A coroutine lambda would reach its captures through the lambda object, which
        // may be gone by the time it resumes.
        services.showSettings = [this] { return recordSettings(); };
        services.getRunningDaw = [this] { return recordDetection(); };
        services.sessionChooserBatchImport = [this](QWidget *) { return recordChooser("batch"); };
        services.sessionChooserAll = [this](QWidget *) { return recordChooser("all"); };
        services.refreshOutputs = [this](QWidget *) { return recordRefresh(); };
        services.analytics = analytics;
        services.fileDialogs = dialogs;
        // The base class constructor has already started the server, so its address can be read
        // here.
        services.peers.localServer = server.baseUrl();
        services.preferences = prefs.shared();
    }
    QCoro::Task<bool> recordSettings()
    {
        ++settingsShown;
        // Read when the call happens, so a test can change the answer between two drops. False
        // stands for a page that could not be shown.
        co_return settingsPageExists;
    }
    QCoro::Task<void> recordDetection()
    {
        ++dawDetections;
        // detectedDaw is turned into a value at each detection, so a test sets the text before it
        // builds the Home that should find it.
        state.utilityStatesProvider().setDaw(runningDawFromText(detectedDaw));
        co_return;
    }
    // The name is taken by value so that the coroutine frame owns it; a reference to the caller's
    // temporary could dangle after a suspension.
    QCoro::Task<void> recordChooser(QString which)
    {
        choosers << which;
        co_return;
    }
    QCoro::Task<void> recordRefresh()
    {
        // Records how many outputs are left at the moment of the call, which shows whether the
        // list was emptied before or after the refresh.
        outputsWhenRefreshed = int(state.routeOutputProvider().outputs().size());
        co_return;
    }
    // Each Home built in a test shares the fixture's state and preferences, so a second one starts
    // from what the first left behind.
    std::unique_ptr<Home> makeHome(bool needImportDialog = false)
    {
        auto home = std::make_unique<Home>(state, services, needImportDialog);
        home->resize(771, 700);
        return home;
    }
    static void touch(const QString &path)
    {
        // Dropping the last segment gives the folder: "/x/sub/snare.WAV" needs "/x/sub" to exist
        // before the file can be opened for writing. The file itself stays empty.
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }

    TempPreferenceStore prefs;
    std::shared_ptr<ScriptedProcessRunner> runner = std::make_shared<ScriptedProcessRunner>();
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    HomeServices services;
    int settingsShown = 0;
    bool settingsPageExists = true;
    int dawDetections = 0;
    QString detectedDaw = "none";
    QStringList choosers;
    // Starts at -1 so that a refresh that never ran can be told from one that found no outputs,
    // which records 0.
    int outputsWhenRefreshed = -1;
};

TEST_F(HomeTest, FirstStartWritesTheTemplatesIndentedAndTheSettingsFlag)
{
    auto home = makeHome();
    const auto stored = prefs.store().value("classesConfigTest1");
    ASSERT_TRUE(stored && stored->is_string());
    const QString text = QString::fromStdString(stored->get<std::string>());
    EXPECT_TRUE(text.startsWith("[\n  {\n    \"id\"")) << text.left(40).toStdString();
    EXPECT_EQ(categories().categories().size(), 15);
    // The flag is stored as false, not left out, because no settings page has been shown yet; a
    // later drop is what turns it true.
    EXPECT_EQ(prefs.store().value("isPreferencesSetTest"), Json(false));
    EXPECT_EQ(dawDetections, 1);
}

TEST_F(HomeTest, UndecodableStoredValuesFallBackAndTheStartGoesOn)
{
    // Three kinds of stored value: text that is not JSON gives the 15 default categories, JSON
    // that is an object gives the default rows, and the renaming style "1" is kept as it is.
    // Detection still runs once after all of them.
    prefs.store().setValue("classesConfigTest1", "not json");
    prefs.store().setValue("stereoMono", "{\"a\": 1}");
    prefs.store().setValue("renamingStyle", "1");
    auto home = makeHome();
    EXPECT_EQ(categories().categories().size(), 15);
    EXPECT_EQ(tracks().stereoMono(), prefs::defaultStereoMonoRows());
    EXPECT_EQ(tracks().renamingStyle(), "1");
    EXPECT_EQ(dawDetections, 1);
}

TEST_F(HomeTest, SessionChooserOnStartByDetectedDaw)
{
    struct Case {
        bool need;
        const char *daw;
        QStringList opened;
    };
    // The first column says whether the chooser is wanted at all: "protools" opens the batch
    // chooser when it is true and nothing when it is false. "none" and "all" lead to the general
    // chooser, and "error" opens neither.
    const Case cases[] = {{true, "protools", {"batch"}}, {true, "logic", {"batch"}}, {true, "none", {"all"}},
                          {true, "all", {"all"}},        {true, "error", {}},         {false, "protools", {}}};
    for (const auto &c : cases) {
        // The list belongs to the fixture and outlives the round, so it is emptied before the next
        // Home adds to it.
        choosers.clear();
        detectedDaw = c.daw;
        auto home = makeHome(c.need);
        // Lets work queued by the start run before the choosers are compared; without it an empty
        // list could just mean "not yet".
        QCoreApplication::processEvents();
        EXPECT_EQ(choosers, c.opened) << c.daw << " " << c.need;
    }
}

TEST_F(HomeTest, LoadingUntilTheLocalServerAnswersThenTheImportButton)
{
    int probes = 0;
    runner->answer = [&](const QString &program, const QStringList &args) {
        ProcessResult r;
        EXPECT_EQ(program, "sh");
        EXPECT_EQ(args.value(0), "-c");
        EXPECT_TRUE(args.value(1).startsWith("nc -z 0.0.0.0 "));
        // Probes 1 and 2 return 1, which means not listening, and probe 3 returns 0. The screen
        // therefore passes through its loading state before it becomes ready, and the count must
        // stay at 3 afterwards.
        r.exitCode = ++probes < 3 ? 1 : 0;
        return r;
    };
    auto home = makeHome();
    EXPECT_FALSE(home->isServerReady());
    EXPECT_FALSE(home->loadingIndicator()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return home->isServerReady(); }));
    home->rebuildNow();
    EXPECT_TRUE(home->loadingIndicator()->isHidden());
    EXPECT_FALSE(home->importButton()->isHidden());
    EXPECT_TRUE(console.contains("Server is not running"));
    EXPECT_TRUE(console.contains("Server is running"));
    // No probe after the first success.
    QCoreApplication::processEvents();
    EXPECT_EQ(probes, 3);
}

TEST_F(HomeTest, WithoutNcTheLocalServerPortIsProbedDirectlyAndSaidOnce)
{
    // The shell's answer where nc is not installed.
    int shellRuns = 0;
    // Exit code 127 is how a shell reports a command it cannot find. It has to be told apart from
    // the code 1 of a closed port, since here the screen must go on to probe the port itself.
    runner->answer = [&](const QString &, const QStringList &) {
        ++shellRuns;
        ProcessResult r;
        r.exitCode = 127;
        r.stderrData = "sh: 1: nc: not found\n";
        return r;
    };
    // First a port where nothing listens: the screen keeps loading.
    const ClosedPort closed;
    const quint16 closedPort = closed.port();
    ASSERT_NE(closedPort, 0);
    services.peers.localServer = QStringLiteral("http://localhost:%1").arg(closedPort);
    {
        // The block destroys the first Home before the second is built, so its polling can't add
        // to the later counts.
        auto home = makeHome();
        // Waits for three failed probes, to show that polling goes on after nc has turned out to
        // be missing.
        ASSERT_TRUE(waitUntil([&] { return console.lines().count("Server is not running") >= 3; }));
        EXPECT_FALSE(home->isServerReady());
        EXPECT_FALSE(home->loadingIndicator()->isHidden());
    }
    // At least three probes but one shell run: after the first 127 this Home no longer tries nc.
    EXPECT_EQ(shellRuns, 1);
    const auto said = std::count_if(console.lines().begin(), console.lines().end(), [](const QString &line) {
        return line.contains("`nc` could not be run (sh: 1: nc: not found)");
    });
    EXPECT_EQ(said, 1);

    // Then the fake local server's port: the import button comes.
    services.peers.localServer = server.baseUrl();
    auto home = makeHome();
    ASSERT_TRUE(waitUntil([&] { return home->isServerReady(); }));
    home->rebuildNow();
    EXPECT_FALSE(home->importButton()->isHidden());
    // The second Home tried the shell once more for itself, which makes 1 + 1 = 2. What was
    // learned about nc is not carried from one Home to the next.
    EXPECT_EQ(shellRuns, 2);
}

TEST_F(HomeTest, OneLanguageCheckAtATimeAndItsAnswerShowsTheWarning)
{
    runner->answer = [](const QString &, const QStringList &) {
        ProcessResult r;
        r.exitCode = 0;
        return r;
    };
    // Shared with the checks: one may still wait when the test ends.
    auto checks = std::make_shared<int>(0);
    auto answer = std::make_shared<bool>(false);
    services.shouldWarnProToolsNotEnglish = [checks, answer] { return waitForAnswer(checks, answer); };
    auto home = makeHome();
    ASSERT_TRUE(waitUntil([&] { return home->isServerReady(); }));
    // Three rebuilds while the first check is still waiting; a check for each of them would push
    // the count past 1.
    home->rebuildNow();
    home->rebuildNow();
    home->rebuildNow();
    EXPECT_EQ(*checks, 1);
    QLabel *warning = nullptr;
    // The label exists from the start and is merely hidden, so it is found by its text and then
    // watched for becoming visible.
    for (auto *label : home->findChildren<QLabel *>())
        if (label->text().startsWith("Kestro requires Pro Tools"))
            warning = label;
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isHidden());
    *answer = true;
    ASSERT_TRUE(waitUntil([&] { return !warning->isHidden(); }));
    // Once it has answered, a later rebuild checks again.
    EXPECT_TRUE(waitUntil([&] {
        // The rebuild sits inside the wait because a rebuild is what starts a new check, and one
        // made while the earlier check is still finishing would start none.
        home->rebuildNow();
        return *checks >= 2;
    }));
}

TEST_F(HomeTest, FolderDropAddsAudioAtAnyDepthOnceAndOpensTheSettingsOnce)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("stems");
    touch(root + "/kick.wav");
    touch(root + "/readme.txt");
    touch(root + "/sub/deeper/snare.WAV");
    // The link points back at its own ancestor, so a walk that followed it without limit would go
    // through sub/back/sub/back and so on. The drop has to end and still list each stem once.
    QFile::link(root, root + "/sub/back");
    auto home = makeHome();

    // kick.wav is reached twice, through the folder and by its own path, and must be listed once.
    // snare.WAV checks that the extension is matched in any letter case.
    runTask(home->handleDrop({root, root + "/kick.wav"}));
    QStringList listed = listedPaths();
    // Sorted because the test does not depend on the order in which the folder is walked.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{root + "/kick.wav", root + "/sub/deeper/snare.WAV"}));
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(prefs.store().value("isPreferencesSetTest"), Json(true));

    // kick.wav is already listed and readme.txt is not audio, so the count stays at 2. The stored
    // flag is true by now, so the settings do not open again.
    runTask(home->handleDrop({root + "/kick.wav", root + "/readme.txt"}));
    EXPECT_EQ(listedPaths().size(), 2);
    EXPECT_EQ(settingsShown, 1);

    // The list takes over and classifies the drop in one run.
    home->rebuildNow();
    ASSERT_TRUE(home->waveForms());
    ASSERT_TRUE(waitUntil([&] { return console.contains("*** All instruments have been processed ***"); }));
    EXPECT_EQ(tracks().tracks().size(), 2);
    // Two stems, two requests: a second classification run over the same drop would raise this
    // number.
    EXPECT_EQ(server.requestsTo("/instrument").size(), 2);
}

TEST_F(HomeTest, EachStemShowsItsOwnFactsAndWhatIsNoAudioIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The rate, channels and bits given here come back in the row's text: 48000, 1 and 16 read
    // "Mono 48.0 kHz 16 bit". The two stems differ in all three, so facts swapped between rows
    // would show.
    const QString kick = write("kick.wav", wavBytes(48000, 1, 16, 4800));
    const QString bass = write("bass.aiff", aiffBytes(44100, 2, 24, 4410));
    // This file and notes.wav carry an audio extension, so they can be refused on their content
    // alone, each with its own reason.
    const QString empty = write("empty.wav", {});
    const QString notes = write("notes.wav", "These are notes, not a sound.\n");
    server.setReadsFiles(true);
    // With the flag already true, the drop does not stop for the first-run settings.
    prefs.store().setValue("isPreferencesSetTest", true);
    auto home = makeHome();
    home->resize(771, 800);
    home->show();

    runTask(home->handleDrop({kick, empty, bass, notes}));
    home->rebuildNow();
    ASSERT_TRUE(home->waveForms());
    ASSERT_TRUE(waitUntil([&] { return console.contains("*** All instruments have been processed ***"); }));
    // Compared unsorted: the accepted stems keep the order of the drop, with the refused ones left
    // out from between them.
    EXPECT_EQ(listedPaths(), (QStringList{kick, bass}));
    // Brings the rows up to date with the tracks before they are looked up by key below.
    home->waveForms()->refreshNow();
    QStringList facts;
    for (const auto &t : tracks().tracks()) {
        TrackRow *row = home->waveForms()->rowWidget(t.key());
        ASSERT_TRUE(row) << t.oldName.toStdString();
        facts << t.oldName + ": " + row->imported()->factsText();
    }
    facts.sort();
    EXPECT_EQ(facts, (QStringList{"bass.aiff: Stereo 44.1 kHz 24 bit", "kick.wav: Mono 48.0 kHz 16 bit"}));
    SnackBar *message = SnackBar::current(home.get());
    ASSERT_TRUE(message);
    // Both refusals share one message, one line per file in drop order. The escapes are curly
    // quotation marks.
    EXPECT_EQ(message->text(), "\u201Cempty.wav\u201D was not added: the file is empty.\n"
                               "\u201Cnotes.wav\u201D was not added: not an audio file (no WAV, AIFF or MP3 header).")
        << message->text().toStdString();
    EXPECT_EQ(message->tone(), SnackBar::Tone::failure);
}

TEST_F(HomeTest, UnsupportedDropStillOpensTheFirstRunSettings)
{
    auto home = makeHome();
    // The path is refused by its extension, yet the settings open: the first-run step belongs to
    // the drop, not to its outcome.
    runTask(home->handleDrop({"/nowhere/notes.txt"}));
    EXPECT_TRUE(files().files().isEmpty());
    EXPECT_EQ(settingsShown, 1);
}

// Without a settings page to show, the first-run check is not marked done:
// the next drop asks again, and the flag stays false.
TEST_F(HomeTest, TheFirstRunFlagIsWrittenOnlyAfterASettingsPageWasShown)
{
    settingsPageExists = false;
    auto home = makeHome();
    runTask(home->handleDrop({"/nowhere/notes.txt"}));
    runTask(home->handleDrop({"/nowhere/other.txt"}));
    EXPECT_EQ(settingsShown, 2);
    EXPECT_EQ(prefs.store().value("isPreferencesSetTest"), Json(false));
    settingsPageExists = true;
    // The third drop shows the page and stores true, so the fourth asks no more: the count ends at
    // 3, not 4.
    runTask(home->handleDrop({"/nowhere/third.txt"}));
    runTask(home->handleDrop({"/nowhere/fourth.txt"}));
    EXPECT_EQ(settingsShown, 3);
    EXPECT_EQ(prefs.store().value("isPreferencesSetTest"), Json(true));
}

TEST_F(HomeTest, FilePickerAsksForTheAudioExtensionsAndListsThePicks)
{
    prefs.store().setValue("isPreferencesSetTest", true);
    auto home = makeHome();
    // One answer per dialog: the same path picked twice, then nullopt for a cancelled dialog.
    // Unlike a drop, the picker lists a repeated path twice, and cancelling leaves those two
    // entries alone.
    dialogs->manyAnswers = {QStringList{"/a/Kick.wav", "/a/Kick.wav"}, std::nullopt};
    runTask(home->handleFilePicker());
    EXPECT_EQ(settingsShown, 0);
    ASSERT_EQ(dialogs->asks.size(), 1);
    EXPECT_EQ(dialogs->asks.first().kind, "pickMany");
    EXPECT_EQ(dialogs->asks.first().extensions, (QStringList{"wav", "aif", "aiff", "mp3"}));
    EXPECT_EQ(listedPaths(), (QStringList{"/a/Kick.wav", "/a/Kick.wav"}));
    runTask(home->handleFilePicker()); // cancelled
    EXPECT_EQ(listedPaths().size(), 2);
}

// "Import audio files" from the keyboard: Tab reaches it and Return opens
// the file dialog, as Space does.
TEST_F(HomeTest, TabAndReturnOpenTheFileDialog)
{
    prefs.store().setValue("isPreferencesSetTest", true);
    auto home = makeHome();
    // The import button is hidden until the server is ready, and a hidden widget cannot be reached
    // with Tab.
    ASSERT_TRUE(waitUntil([&] { return home->isServerReady(); }));
    home->rebuildNow();
    ASSERT_TRUE(showActive(home.get()));
    ASSERT_EQ(tabUntil([&](QWidget *w) { return w == home->importButton(); }), home->importButton());
    // One cancelled answer for each of the two keys, so that no files arrive between them and the
    // screen stays as it is.
    dialogs->manyAnswers = {std::nullopt, std::nullopt};
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        // Comparing with the count before the key press ties each new dialog to its own key.
        const qsizetype before = dialogs->asks.size();
        typeKey(key);
        ASSERT_TRUE(waitUntil([&] { return dialogs->asks.size() == before + 1; })) << key;
        EXPECT_EQ(dialogs->asks.last().kind, "pickMany");
    }
}

TEST_F(HomeTest, SessionChangedCard)
{
    auto home = makeHome();
    // Gives the list one entry, so that finding 0 at the refresh proves that it was emptied.
    state.routeOutputProvider().addRouteOutput(RouteOutput("Out 1-2", "out"));
    state.sessionInfoProvider().setChangedSession(true);
    home->rebuildNow();
    EXPECT_FALSE(home->sessionChangedCard()->isHidden());
    runTask(home->refreshRouting());
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
    // The old outputs are cleared before the refresh service is called; 1 here would mean that the
    // service ran while they were still listed.
    EXPECT_EQ(outputsWhenRefreshed, 0);
    home->rebuildNow();
    EXPECT_TRUE(home->sessionChangedCard()->isHidden());
    state.sessionInfoProvider().setChangedSession(true);
    home->dismissSessionChanged();
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
}

// Escape answers "Session Changed" like "Dismiss": the card takes the
// keyboard when it shows, and Escape from elsewhere on the screen reaches it.
TEST_F(HomeTest, EscapeDismissesTheSessionChangedCard)
{
    auto home = makeHome();
    home->show();
    QWidget *card = home->sessionChangedCard();
    // An ASSERT that fails inside this lambda returns from the lambda alone, and the test body
    // carries on.
    const auto ask = [&] {
        state.sessionInfoProvider().setChangedSession(true);
        home->rebuildNow();
        ASSERT_TRUE(card->isVisible());
    };
    ask();
    // Home's own focusWidget() is asked, which names the focused child even when the window is not
    // active. The wait allows for the focus moving after the card has been shown.
    ASSERT_TRUE(waitUntil([&] { return home->focusWidget() == card; }));
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
    home->rebuildNow();
    EXPECT_FALSE(card->isVisible());

    // The keyboard on a control behind the card.
    ask();
    auto *behind = home->findChild<QPushButton *>();
    ASSERT_NE(behind, nullptr);
    // Makes sure that the key press starts outside the card; a button on the card would not test
    // the way there from elsewhere.
    ASSERT_FALSE(card->isAncestorOf(behind));
    QTest::keyClick(behind, Qt::Key_Escape);
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());

    // No card: Escape changes nothing.
    home->rebuildNow();
    ASSERT_FALSE(card->isVisible());
    state.sessionInfoProvider().setChangedSession(false);
    QTest::keyClick(home.get(), Qt::Key_Escape);
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
}

TEST_F(HomeTest, ScreenViewAndModuleMessageAfterFiveSeconds)
{
    // The companion must be running, and its address stored in the services, before the Home that
    // will call it is built.
    FakeCompanion companion;
    companion.start();
    services.peers.companion = companion.baseUrl();
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    auto home = makeHome();
    // The message is sent after a pause, which the fixture's pace shortens, so the test waits for
    // one request to arrive instead of for a fixed time.
    ASSERT_TRUE(companion.waitForRequests(1));
    EXPECT_EQ(companion.requests().first().query.queryItemValue("module"), "import");
    EXPECT_EQ(analytics->screens, QStringList{"Import Screen"});
}


TEST_F(HomeTest, EveryControlOfTheImportScreenHasANameBeforeAndAfterTheStemsArrive)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString kick = write("Kick_In.wav", wavBytes(48000, 1, 16, 4800));
    const QString bass = write("Bass_DI.aiff", aiffBytes(44100, 2, 24, 4410));
    server.setReadsFiles(true);
    prefs.store().setValue("isPreferencesSetTest", true);
    auto home = makeHome();
    home->resize(771, 783);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return home->isServerReady(); }));
    home->rebuildNow();
    // The names of offending controls are joined into one string, so a failure prints them instead
    // of just a count.
    EXPECT_EQ(inaccessibleControls(home.get()).join(u'\n').toStdString(), "");
    EXPECT_TRUE(findAccessible(home.get(), QAccessible::Button, "Import audio files"));

    runTask(home->handleDrop({kick, bass}));
    ASSERT_TRUE(waitUntil([&] { return console.contains("*** All instruments have been processed ***"); }));
    home->rebuildNow();
    ASSERT_TRUE(home->waveForms());
    // The rows that came with the stems are brought up to date first, so the second audit covers
    // them as well.
    home->waveForms()->refreshNow();
    EXPECT_EQ(inaccessibleControls(home.get()).join(u'\n').toStdString(), "");
}

TEST_F(HomeTest, TheStandInClassifierFilesCommonStemNamesUnderTheirCategories)
{
    QTemporaryDir dir;
    // Pairs of file name and expected category. The names mix separators, abbreviations and side
    // or number endings, and "Mystery" matches none of the others and must end up in "others".
    const QList<std::pair<QString, QString>> stems{
        {"Lead Vox.wav", "vocals"}, {"Hi-Hat.wav", "drums"},   {"OH L.wav", "drums"},   {"Gtr L.wav", "guitars"},
        {"Kick_In.wav", "drums"},   {"Bass_DI.wav", "bass"},   {"Keys 2.wav", "keyboards"},
        {"BVs.wav", "backing vocal"}, {"Riser FX.wav", "sfx"}, {"Mystery.wav", "others"}};
    QStringList paths;
    for (const auto &[name, category] : stems) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every stem gets the same bytes, so the name is the one thing that can tell the
        // categories apart.
        f.write(wavBytes(48000, 1, 16, 4800));
        paths << f.fileName();
    }
    server.setReadsFiles(true);
    prefs.store().setValue("isPreferencesSetTest", true);
    auto home = makeHome();
    runTask(home->handleDrop(paths));
    ASSERT_TRUE(waitUntil([&] { return console.contains("*** All instruments have been processed ***"); }));
    // Each entry joins name and category, so sorting both lists removes the order of
    // classification but still catches a category given to the wrong stem.
    QStringList filed, expected;
    for (const auto &t : tracks().tracks())
        filed << t.oldName + ": " + t.type;
    for (const auto &[name, category] : stems)
        expected << name + ": " + category;
    filed.sort();
    expected.sort();
    EXPECT_EQ(filed, expected);
}

} // namespace
} // namespace velto::test
