#pragma once

// Offers classified tracks to the stereo-to-mono converter and puts the
// mono file it writes in the place of the dropped one.

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;
class StateContainer;

// Where the converter is: `configured` (MachinePaths::monoConverter) unless
// empty, else "vm" in the program's resources (Contents/Resources of a
// bundle, else the "Resources" folder beside the program's folder or the
// program's own folder).
QString converterPath(const QString &configured);

// How long one converter run may take before it is killed (unpaced ms).
constexpr int kConverterLimitMs = 120000;

// Runs the converter over the tracks with these keys, in the list's order,
// leaving out silent tracks and tracks converted before, on `runner`.
// Every way out leaves ImportStateFlowNotifier.isConvertingToMono false.
// `converter` is the configured converter (see converterPath).
QCoro::Task<void> convertTracksToMono(StateContainer &state, ProcessRunner &runner, QList<quint64> trackKeys,
                                      QString converter);

} // namespace velto
