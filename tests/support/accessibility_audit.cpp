/*
 * Walks Qt's accessibility tree depth first to audit controls, find one by role and name, or list
 * names, and operates nodes through their action and text interfaces. The walks skip an invisible
 * or invalid node with everything below it and stop below depth 60. The audit and the search first
 * let pending events run, so that newly laid out widgets count as showing. The operating functions
 * accept a null node and return false, so a search result can be passed straight on.
 */
#include "support/accessibility_audit.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QWidget>

namespace velto::test {

namespace {

// Roles that count as operable by themselves. A node with another role can still count through
// offersPress().
bool interactiveRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    default:
        return false;
    }
}

bool offersPress(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction()) ||
           names.contains(QAccessibleActionInterface::toggleAction());
}

bool interactive(QAccessibleInterface *node) { return interactiveRole(node->role()) || offersPress(node); }

// Looks for an operable descendant, at most four levels down: the call at depth 0 checks the
// children and the one at depth 3 the fourth level. An invisible child is skipped with its
// subtree.
bool holdsInteractive(QAccessibleInterface *node, int depth = 0)
{
    if (depth > 3)
        return false;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *c = node->child(i);
        if (c && !c->state().invisible && (interactive(c) || holdsInteractive(c, depth + 1)))
            return true;
    }
    return false;
}

// Gives the role, then the class and "#objectName" where there are any, such as "push button
// QPushButton#save".
QString describe(QAccessibleInterface *node)
{
    QString text = QString::fromLatin1(qAccessibleRoleString(node->role()));
    if (QObject *o = node->object())
        text += u' ' + QString::fromLatin1(o->metaObject()->className()) +
                (o->objectName().isEmpty() ? QString() : u'#' + o->objectName());
    return text;
}

// The path is taken by value, so each branch extends its own copy and siblings do not see each
// other's entries.
void walk(QAccessibleInterface *node, QStringList path, QStringList &found, int depth)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 60)
        return;
    path << describe(node);
    // The nearest ancestors are enough to find the control.
    const QString here = path.mid(std::max<qsizetype>(0, path.size() - 4)).join(QStringLiteral(" > "));
    // Trimmed, so a name made only of spaces counts as missing.
    const QString name = node->text(QAccessible::Name).trimmed();
    if (interactive(node) && name.isEmpty())
        found << QStringLiteral("no name: ") + here;
    // WA_SetCursor is set only on a widget given a cursor of its own, so a child that merely
    // inherits the hand from its parent is not reported. Disabled widgets are left out, and so is
    // a clickable frame around a real button, since it holds an operable child.
    if (auto *w = qobject_cast<QWidget *>(node->object());
        w && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor &&
        w->isEnabled() && !interactive(node) && !holdsInteractive(node))
        found << QStringLiteral("takes clicks but offers no action: ") + here;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), path, found, depth + 1);
}

// Returns the first match in depth-first order, a parent before its children. The name must match
// exactly and is not trimmed, unlike in the audit.
QAccessibleInterface *findIn(QAccessibleInterface *node, QAccessible::Role role, const QString &name, int depth)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 60)
        return nullptr;
    if (node->role() == role && node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *found = findIn(node->child(i), role, name, depth + 1))
            return found;
    return nullptr;
}

} // namespace

QStringList inaccessibleControls(QWidget *root)
{
    // Widgets a layout took in show at the next turn of the event loop.
    QCoreApplication::processEvents();
    QStringList found;
    walk(QAccessible::queryAccessibleInterface(root), {}, found, 0);
    return found;
}

// The returned interface belongs to Qt's accessibility cache: callers must not delete it, and it
// stops being valid when its widget is destroyed.
QAccessibleInterface *findAccessible(QWidget *root, QAccessible::Role role, const QString &name)
{
    QCoreApplication::processEvents();
    return findIn(QAccessible::queryAccessibleInterface(root), role, name, 0);
}

namespace {
void collectNames(QAccessibleInterface *node, QAccessible::Role role, QStringList &names, int depth)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 60)
        return;
    // The quotes keep an empty name visible in the list, as "".
    if (node->role() == role)
        names << u'"' + node->text(QAccessible::Name) + u'"';
    for (int i = 0; i < node->childCount(); ++i)
        collectNames(node->child(i), role, names, depth + 1);
}
} // namespace

// Does not run pending events first, so it lists what is showing at the moment of the call.
QString accessibleNames(QWidget *root, QAccessible::Role role)
{
    QStringList names;
    collectNames(QAccessible::queryAccessibleInterface(root), role, names, 0);
    return names.join(QStringLiteral(", "));
}

bool pressAccessible(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    // The order matters: a node that offers both actions gets only "Press", because the first
    // match returns.
    for (const QString &action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        if (names.contains(action)) {
            actions->doAction(action);
            return true;
        }
    }
    return false;
}

bool setAccessibleText(QAccessibleInterface *node, const QString &text)
{
    // Both interfaces are needed: one replaces the text, the other tells how long the present text
    // is.
    QAccessibleEditableTextInterface *editable = node ? node->editableTextInterface() : nullptr;
    QAccessibleTextInterface *shown = node ? node->textInterface() : nullptr;
    if (!editable || !shown)
        return false;
    // The end offset is exclusive, so 0 to characterCount() covers the whole text; for an empty
    // field this becomes a plain insertion.
    editable->replaceText(0, shown->characterCount(), text);
    return true;
}

bool setAccessibleText(QWidget *field, const QString &text)
{
    return setAccessibleText(QAccessible::queryAccessibleInterface(field), text);
}

bool doAccessibleAction(QAccessibleInterface *node, const QString &action)
{
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    // True means that the action was offered and requested, not that it had an effect.
    actions->doAction(action);
    return true;
}

} // namespace velto::test
