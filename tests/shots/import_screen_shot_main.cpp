// Renders the import screen with a classified list into a PNG, for the
// project's documentation: `xvfb-run -a build/tests/import_screen_shot out.png`.
// The local server and the process runner are the tests' fakes.

#include "core/daw/engine_services.h"
#include "core/models/daw.h"
#include "core/repositories/local_server_repository.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "fakes/fake_audio_player.h"
#include "fakes/fake_local_server.h"
#include "fakes/scripted_process_runner.h"
#include "features/import/screen/home.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/wave_forms.h"
#include "platform/audio_player.h"
#include "shared/theme/velto_theme.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>

using namespace velto;

// Builds the import screen on fakes, drops six files on it, and runs the event loop by hand until
// they are classified. It then dresses the list through the state holders and the preview, and
// grabs the window. No app.exec() is called, so queued work advances only where events are
// processed explicitly.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installTheme(buildVeltoTheme());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("import-screen.png");

    test::TempPreferenceStore prefs;
    prefs.store().setValue(QStringLiteral("isPreferencesSetTest"), true);
    setDelayPace(0.01);

    test::FakeLocalServer server;
    // Started before its address is read: the screen's services and the engine below must both
    // point at this same server.
    server.start();
    // The screens ask the fake local server.
    HomeServices homeServices;
    homeServices.peers.localServer = server.baseUrl();
    homeServices.audioPlayers = [](QObject *parent) { return std::make_unique<test::FakeAudioPlayer>(parent); };
    // Commands answer as done (the screen probes its local server with one).
    homeServices.processRunner = std::make_shared<test::ScriptedProcessRunner>();
    const Json info = {{"duration", 40.0}, {"channels", 2}, {"sample_rate", 48000}, {"bit_depth", 24},
                       {"is_silence", "False"}};
    // One label fills both instrument and category; the audio details are the same for each reply.
    auto reply = [&](const char *label, const char *name) {
        return Json{{"instrument", {label}}, {"category", {label}}, {"name", name}, {"info", info}};
    };
    // Each key is a piece of a file name dropped below: "Kick" occurs in Song_Kick_In.wav.
    // Song_Room.wav contains none of the five, so no reply is set for it here.
    server.setInstrumentReply("Kick", reply("kick", "kick in"));
    server.setInstrumentReply("Snare", reply("snare", "snare top"));
    server.setInstrumentReply("Bass", reply("bass", "bass di"));
    server.setInstrumentReply("Vox", reply("vocal", "lead vox"));
    server.setInstrumentReply("Gtr", reply("electric guitar", "gtr left"));

    EngineServices engine;
    engine.setLocalServer(std::make_shared<LocalServerRepository>(server.baseUrl()));
    // Declared before the window, so it is destroyed after it and outlasts the screen that uses
    // it.
    StateContainer state(engine, nullptr, prefs.shared());
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    state.sessionInfoProvider().setSessionSampleRate(48000);
    state.sessionInfoProvider().setSessionBitDepth(24);
    state.instrumentNotifierProvider().setStereoMonoActive(false);

    QWidget window;
    window.resize(771, 823);
    window.setPalette(currentTheme().palette());
    window.setAutoFillBackground(true);
    homeServices.preferences = prefs.shared();
    auto *home = new Home(state, homeServices, false, &window);
    // Leaves a strip of 40 pixels at the top and fills the rest: 40 + 783 = 823, the window's
    // height.
    home->setGeometry(0, 40, 771, 783);
    window.show();

    QStringList paths;
    for (const char *name : {"Song_Kick_In.wav", "Song_Snare_Top.wav", "Song_Bass_DI.wav", "Song_Lead_Vox.wav",
                             "Song_Gtr_L.wav", "Song_Room.wav"})
        paths << QStringLiteral("/sessions/song/") + QString::fromLatin1(name);
    // Only starts the import; the loop below drives it on.
    spawnGuarded(home->handleDrop(paths), QStringLiteral("drop"));

    QDeadlineTimer deadline(20000);
    auto done = [&] {
        const auto &tracks = std::as_const(state.instrumentNotifierProvider()).tracks();
        // The size comes first: while the list is still empty, 0 == 6 fails and last() is not
        // reached.
        return tracks.size() == paths.size() && !state.importStateFlowProvider().isClassifying() &&
               !state.importStateFlowProvider().isConvertingToMono() && tracks.last().processed;
    };
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // One row expanded with its waveform, one selected.
    auto &holder = state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    QList<double> samples;
    for (const auto &v : test::FakeLocalServer::waveFor(600))
        samples << v.get<double>();
    // Samples are stored by track key, while the selection goes by position: 2 is the third row.
    holder.setSamples(tracks[0].key(), samples);
    holder.setTrackSelected(2, true);
    if (WaveForms *list = home->waveForms()) {
        // Open, paused at 0:14.
        TrackPreview &preview = list->controller().preview();
        // Row 0 is the track given samples above, so the opened row has a waveform to draw.
        velto::test::runTask(preview.toggleExpand(0));
        preview.pausePlayback(tracks[0].key());
        // The position is in milliseconds: 14000 is 0:14.
        preview.playbackSeeked(tracks[0].key(), 14000);
    }
    home->rebuildNow();
    // The list is asked for again, since the rebuild may have replaced it.
    if (WaveForms *list = home->waveForms())
        list->refreshNow();
    // Lets layout and paint events queued by the refresh run before the grab.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Without a format argument, Qt picks the image format from the file name's suffix.
    const bool saved = window.grab().save(out);
    return saved ? 0 : 1;
}
