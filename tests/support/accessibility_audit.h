#pragma once

#include <QAccessible>
#include <QStringList>

class QWidget;

namespace velto::test {

// Walks the accessibility tree under `root` (as a screen reader or the
// end-to-end roads see it, once the widgets a layout took in are shown)
// through every node that is showing, and lists
// each control a user can operate that assistive technology could not
// name or operate:
// - an interactive node (button, check box, radio button, tab, edit field,
//   combo box, spin box, slider, menu item, link, or any node offering a
//   "Press" or "Toggle" action) without an accessible name;
// - a widget that shows the pointing hand (it takes clicks) but whose
//   accessible face is neither interactive nor holds an interactive child.
// Each entry names the role and the path of object names to the node.
QStringList inaccessibleControls(QWidget *root);

// The first showing node under `root` with that role and name, as
// assistive technology finds a control; nullptr when there is none.
QAccessibleInterface *findAccessible(QWidget *root, QAccessible::Role role, const QString &name);

// The names of the showing nodes with that role, for a failure's message.
QString accessibleNames(QWidget *root, QAccessible::Role role);

// Does what assistive technology does to press a control: its "Press"
// action (or "Toggle" where it has no "Press"). False: no such action.
bool pressAccessible(QAccessibleInterface *node);

// Replaces the whole text of an editable node as assistive technology does
// (AT-SPI's setTextContents: a screen reader, dictation, assistive typing).
// False: the node takes no text.
bool setAccessibleText(QAccessibleInterface *node, const QString &text);
// The same for the accessible face of a widget.
bool setAccessibleText(QWidget *field, const QString &text);

// Does one named action of a node ("Toggle", "Press", ...). False: the node
// does not offer it.
bool doAccessibleAction(QAccessibleInterface *node, const QString &action);

} // namespace velto::test
