#pragma once

// What the import screen needs from its neighbours: the report services, the
// DAW detection, the settings page, the session choosers and the routing
// refresh. The composition root fills every entry with the program's own;
// tests give recording ones. The screen takes them in its constructor and
// hands them to its track list.

#include "core/models/instrument.h"
#include "platform/audio_player.h"
#include "platform/peer_addresses.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class AnalyticsClient;
class FileDialogs;
class ImportHandOverSteps;
class LocalServerApi;
class PreferenceStore;
class ProcessRunner;
class QueuePanelSteps;

struct HomeServices {
    // The machine's serial number; may throw.
    std::function<QCoro::Task<QString>()> macSerial{};
    // Inserts {"who", "old_name", "new_name"} into the backend's naming table.
    std::function<QCoro::Task<void>(QString oldName, QString newName)> insertNamingRow{};
    // Reports the classified tracks to the backend's instrument list.
    std::function<QCoro::Task<void>(InstrumentList tracks)> sendInstrumentsReport{};
    // Opens the settings page; completes with true once a settings page was
    // shown and closed, false when none could be shown.
    std::function<QCoro::Task<bool>()> showSettings{};
    // Detects the installed DAWs (the installed-DAW flags), then the running
    // one (UtilityStates.daw).
    std::function<QCoro::Task<void>()> getDawInstalled{};
    std::function<QCoro::Task<void>()> getRunningDaw{};
    // The chooser of the next session to queue ("protools"/"logic") and the
    // any-DAW chooser ("none"/"all").
    std::function<QCoro::Task<void>(QWidget *context)> sessionChooserBatchImport{};
    std::function<QCoro::Task<void>(QWidget *context)> sessionChooserAll{};
    // Starts the process-wide session watcher (a second call returns at once).
    std::function<void()> startSessionWatcher{};
    // Reads the DAW's outputs and buses again.
    std::function<QCoro::Task<void>(QWidget *context)> refreshOutputs{};
    // Whether Pro Tools runs in a language other than English.
    std::function<QCoro::Task<bool>()> shouldWarnProToolsNotEnglish{};
    // Where the bottom bar's buttons lead (without it they do nothing).
    std::shared_ptr<ImportHandOverSteps> handOver{};
    // What the queue panel over the screen does (no panel without it).
    std::shared_ptr<QueuePanelSteps> queuePanel{};
    // Product analytics: the screen view, the classified tracks (none
    // records nothing).
    std::shared_ptr<AnalyticsClient> analytics{};
    // The open dialog of "Import more" and the empty screen's picker (none
    // shows none).
    std::shared_ptr<FileDialogs> fileDialogs{};
    // Where the local server and the companion listen (the warm-up probe,
    // the module shown).
    PeerAddresses peers{};
    // The local server's client: the refresh of a track that matched a
    // custom type (none: the refresh fails and the match stands).
    std::shared_ptr<LocalServerApi> localServer{};
    // The stereo-to-mono converter (MachinePaths::monoConverter; empty: the
    // one among the program's resources).
    QString monoConverter{};
    // Runs the probe of the local server's port (none: the port is probed
    // directly) and the stereo-to-mono converter (none: no track is
    // converted).
    std::shared_ptr<ProcessRunner> processRunner{};
    // The stored settings the screen reads and writes.
    std::shared_ptr<PreferenceStore> preferences{};
    // Makes the preview's player (none: Qt Multimedia's).
    AudioPlayerFactory audioPlayers{};
};

} // namespace velto
