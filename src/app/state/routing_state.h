#pragma once

#include "core/daw/pro_tools/pro_tools_routing.h"

#include <qcoro/qcorotask.h>

namespace velto {

class EngineServices;
class InstrumentNotifier;
class RouteOutputNotifier;

// Routes the import list's tracks in Pro Tools to their destinations, as
// their name fields read, until the import is stopped (`stop`, the run's
// token of the stop switch); through the engine's PTSL repository.
QCoro::Task<QList<RouteOutcome>> setRoutesNew(EngineServices &engine, const InstrumentNotifier &instruments,
                                              const RouteOutputNotifier &routing, StopToken stop);

} // namespace velto
