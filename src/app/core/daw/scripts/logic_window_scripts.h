#pragma once

#include "core/models/export_enums.h"
#include "core/models/format_model.h"

#include <QString>
#include <QStringList>
#include <utility>

// Scripts that drive Logic Pro's own windows through System Events: the
// Tracks area (selection, reading), the Project Settings, the Bounce window
// with its save panel and go-to sheet, the mixer's Click strip and Deselect
// All, and the export dialog of selected tracks. They only build text;
// callers run them with LogicProcess::runScript, which points "Logic Pro" at the
// running process. Every name and folder is inserted through
// appleScriptString; numbers are inserted as decimal digits.
namespace velto::scripts {

// Menu positions and control texts the scripts choose.
int logicMethodItem(Method method);          // auto 1, offline 2, online 3
int logicNormalizeItem(Normalize normalize); // off 1, overload 2, on 3
QString logicBitDepthText(int bitDepth);     // first two digits: "24", "32"
QString logicSampleRateText(int sampleRate); // first two digits: "44", "17"
QString logicFileTypeText(AudioFormat format); // "AIFF", "WAVE" (mp3: "WAVE")
QString logicChannelFormatText(Channel channel); // "Interleaved", "Split"
// Stereo and mono bit rates: high 320/160, medium 192/96, low 128/64.
std::pair<QString, QString> logicMp3BitRates(MP3Quality quality);

// Logs two lists of the Tracks area, joined by the unit separator (see
// listJoinHandler): the track names, then their selected flags.
QString logicSelectedTracksScript();

// Opens File > Project Settings > Audio…, logs the sample-rate pop-up's
// value and closes the dialog.
QString logicSampleRateScript();

// Bounce window: PCM destination only, mode item, second-cycle value,
// audio tail value (tempo information always on), normalize item.
QString buildOpenBouncePcmScript(int modeItem, int secondCycle, int audioTail, int normalizeItem);

// Bounce window PCM settings: file type, bit-depth text, sample-rate text,
// channel format text, add-to-project value.
QString buildSetPcmParamsScript(const QString &fileType, const QString &bitDepth, const QString &sampleRate,
                                const QString &format, int addToProject);

// Bounce window with MP3 as the only destination and the given bit rates.
QString buildSetMp3ParametersScript(const QString &monoRate, const QString &stereoRate);

// Moves on to the save panel, names the file, goes to the folder through
// the go-to sheet and starts the bounce.
QString buildStartBounceScript(const QString &fileName, const QString &folder);

// One look at Logic's windows during a bounce: logs kBouncingMarker
// ("@@@BOUNCING@@@", pro_tools_bounce_scripts.h) while a window whose name
// contains "Logic Pro" is there, kBounceDoneMarker ("@@@DONE@@@") once the
// lookup fails.
QString logicBounceProbeScript();

// Sets the mute button of the mixer's Click strip on (true) or off.
QString buildClickStripMuteScript(bool muted);

// The mixer's Edit > Deselect All.
QString logicDeselectAllScript();

// Selects exactly the named tracks in the Tracks area (track stacks
// expanded first).
QString buildSelectTracksScript(const QStringList &names);

// Opens the export dialog: File > Export > Selection as Audio File…
// (multi), or Command-E in the Tracks window (single).
QString logicOpenExportMultiScript();
QString logicOpenExportSingleScript();

// What the export dialog of selected tracks is filled with.
struct ExportWithoutMasterValues {
    QString fileType;   // "AIFF" or "WAVE"
    QString bitDepth;   // text the bit-depth item contains
    int bypassEffects = 0;
    int audioTail = 0;
    int automation = 0;
    int normalizeItem = 1;
    int addToProject = 0;
    QString customText; // the file name's custom text
    QString folder;
};
QString buildExportWithoutMasterScript(const ExportWithoutMasterValues &values);

} // namespace velto::scripts
