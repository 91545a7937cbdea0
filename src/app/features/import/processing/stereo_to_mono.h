#pragma once

// Offers classified tracks to the stereo-to-mono converter and puts the
// mono file it writes in the place of the dropped one.

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;

// Where the converter is: the one set with setConverterPath, else "vm" in
// the program's resources (Contents/Resources of a bundle, else the
// "Resources" folder beside the program's folder or the program's own
// folder).
QString converterPath();
void setConverterPath(const QString &path); // empty: back to the search

// How long one converter run may take before it is killed (unpaced ms).
constexpr int kConverterLimitMs = 120000;

// Runs the converter over the tracks with these keys, in the list's order,
// leaving out silent tracks and tracks converted before. Every way out
// leaves ImportStateFlowNotifier.isConvertingToMono false.
QCoro::Task<void> convertTracksToMono(StateContainer &state, QList<quint64> trackKeys);

} // namespace velto
