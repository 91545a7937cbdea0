#pragma once

class QWidget;

namespace velto {

class StateContainer;

// The Import module's first page: the import screen under the top bar. The
// bar becomes ready once the screen's local server has answered.
QWidget *makeImportPage(StateContainer &state, bool needImportDialog);

} // namespace velto
