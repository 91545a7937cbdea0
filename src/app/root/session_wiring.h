#pragma once

// Installs the sessions and routing module in the program: the session
// choosers, the session watcher and the routing page.

#include <QWidget>

namespace velto {

class EngineServices;
class StateContainer;

// Builds the program's one sessions module over the state container and the
// engine's presenter and hands its choosers and watcher to the shell and
// the import screen.
void installSessionScreens(StateContainer &state, EngineServices &engine);

// The routing page of the Import module, with the shell's side bar and top
// bar. Needs installSessionScreens first.
QWidget *makeRoutingPage(StateContainer &state);

} // namespace velto
