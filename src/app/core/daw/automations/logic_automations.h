#pragma once

#include "core/daw/automations/automations.h"
#include "core/daw/logic/logic_bounce_windows.h"
#include "core/daw/logic/logic_process.h"
#include "core/models/multiple_audio_format_model.h"

#include <QString>
#include <memory>
#include <vector>

namespace velto {


// Logic Pro: prints through the Bounce window (with the master) or the
// export of the selected tracks (without it), driven by AppleScript (run on
// `runner`) and the local server. Holds only the local server's address and
// the runner; every operation starts from scratch.
class LogicAutomations : public Automations {
public:
    // `localServer` is the local server's base address.
    LogicAutomations(QString localServer, LogicProcess logic)
        : m_localServer(std::move(localServer)), m_logic(logic)
    {
    }

    struct FormatEntry {
        MultipleAudioFormatModel format;
        QString suffix; // appended to the file name; "" for none
    };

    // With the master, one bounce per audio format and per print or, for
    // individual tracks, per selected track, skipping the parts named by
    // the print's completed bounce keys. Without the master, one export of
    // the print's selected tracks. An unselected print is skipped.
    //
    // A failure ends the print as failed with its text; solos, mutes and
    // the Click mute already set are released first. A stop is read
    // between formats, between tracks and while a bounce runs; the print
    // then ends as cancelled. The result carries the completed keys (none
    // after a run to the end) and, when resuming, the print's earlier paths.
    QCoro::Task<PrintBounceResult> bounceMix(ExportDataModel exportData, PrintModel print, StopToken stop) override;

    QCoro::Task<TrackList> getSelectedTracks() override;

    // The formats of a print with the master: the export data's own
    // formats (the first without a suffix unless usePrefixSampleRate is on),
    // or one made from the export data's fields.
    static std::vector<FormatEntry> formatEntries(const ExportDataModel &exportData);
    // The settings one bounce reads: the run's fields from the export data,
    // the audio fields from the format.
    static ExportDataModel perFormatData(const ExportDataModel &exportData, const MultipleAudioFormatModel &format);
    // The bounce file name: "<name>" when free in the folder, else
    // "<name>_1", "<name>_2", ... Names already there are compared without
    // their extension and split-channel mark (".L"), ignoring case.
    static QString freeFileName(const QString &folder, const QString &name);
    // The path the bounce of `name` writes in `folder` for the format.
    static QString bouncePath(const QString &folder, const QString &name, AudioFormat format);

    // How one bounce ended.
    struct BounceOutcome {
        bool cancelled = false;
        QString path;
    };
    // The channel labels of a print's selected tracks, looked up once for all
    // its bounces.
    struct PrintLabels {
        bool resolved = false;
        TrackList tracks;
    };
    // One bounce of the given tracks in one format. Without `labels` (or
    // before they are resolved) the labels of the print's selected tracks
    // are looked up and kept there.
    QCoro::Task<BounceOutcome> bounceWithFormat(ExportDataModel exportData, PrintModel print, TrackList tracks,
                                                MultipleAudioFormatModel format, QString suffix, StopToken stop,
                                                std::shared_ptr<PrintLabels> labels = nullptr);
    // The export of the selected tracks without the master.
    QCoro::Task<PrintBounceResult> bounceWithoutMaster(ExportDataModel exportData, PrintModel print,
                                                       TrackList tracks, StopToken stop);

    // The limit of the wait for a bounce to end; tests shorten it.
    void setBounceLimitMs(int ms) { m_bounceLimitMs = ms; }

private:
    int m_bounceLimitMs = kLogicBounceLimitMs;
    QString m_localServer;
    LogicProcess m_logic;
};

} // namespace velto
