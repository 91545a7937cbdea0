#!/usr/bin/python3
"""Drives the program through its accessibility tree (AT-SPI), as a screen
reader or a user of assistive technology would: finds a control by its role
and name, presses it through its action, types into a text field through
its editable text, and waits, with a bounded poll, for a control to appear,
to go or to change its state. The end-to-end kit (lib.sh) runs one command
per call:

  atspi_driver.py COMMAND ARGS... [--seconds S] [--app NAME]

  wait-app                      the application is on the bus with a window
  find ROLE NAME                a showing control; prints its x y width height
  press ROLE NAME               its "Press" (or "Toggle", "Click") action; the
                                control must be enabled and lie inside its
                                window
  click ROLE NAME               a mouse click at the centre of a control that
                                offers no action (inside its window as well)
  double-click ROLE NAME        a double click of the mouse at the centre of
                                an enabled control inside its window, as a
                                hasty user gives a button
  type ROLE NAME TEXT           the text of an editable field, replaced
  text ROLE NAME                prints the text a control holds
  state ROLE NAME STATE [no]    waits until the control has (no: lacks) the
                                state ("checked", "selected", "enabled", ...)
  gone ROLE NAME                waits until no such control is showing
  names ROLE                    prints the names of the showing controls of
                                that role, one a line
  focused                       prints "ROLE: NAME" of the showing control
                                that has the keyboard focus (none: nothing)
  window-size                   prints the width and height of the
                                application's main window
  dump [ROLE NAME]              prints the showing tree (under the control)

ROLE is AT-SPI's role name ("push button", "check box", "text", "page tab",
"radio button", "list item", "menu item", "combo box", ...) or "*" for any;
NAME is the accessible name, exactly, or a shell pattern when it holds "*"
or "?". Every command waits at most --seconds (default 20) for its control
and fails with status 1 and a message, with the names of the showing
controls of the role asked for, when it is not there in time.

Needs Debian's python3 with pyatspi (python3-pyatspi, gir1.2-atspi-2.0) and
an accessibility bus (at-spi-bus-launcher) in the D-Bus session the program
runs in; lib.sh sets both up.
"""

import fnmatch
import sys
import time

import pyatspi
from gi.repository import Atspi

POLL = 0.1
ACTIONS = ("Press", "Toggle", "Click", "press", "toggle", "click")


class Failure(Exception):
    pass


def fresh(node):
    # The tree changes under us: read every property from the program.
    try:
        node.clear_cache()
    except Exception:
        pass
    return node


def states(node):
    try:
        return fresh(node).getState()
    except Exception:
        return None


def showing(node):
    st = states(node)
    return st is not None and st.contains(pyatspi.STATE_SHOWING) and st.contains(pyatspi.STATE_VISIBLE)


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def description_of(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def name_matches(pattern, name):
    if any(c in pattern for c in "*?"):
        return fnmatch.fnmatchcase(name, pattern)
    return name == pattern


def application(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
        except Exception:
            continue
        if app is not None and name_of(app) == app_name:
            return app
    return None


def windows(app):
    out = []
    for i in range(app.childCount):
        try:
            w = app.getChildAtIndex(i)
        except Exception:
            continue
        if w is not None and showing(w):
            out.append(w)
    return out


def walk(node, depth=0):
    """The showing nodes under node (node included), depth first."""
    if depth > 80 or not showing(node):
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def find_all(app, role, name):
    found = []
    for window in windows(app):
        for node in walk(window):
            if role != "*" and role_of(node) != role:
                continue
            # Qt names a combo box by its current text on Linux; the program
            # gives it its label as the description too.
            if name_matches(name, name_of(node)) or (
                    role_of(node) == "combo box" and name_matches(name, description_of(node))):
                found.append((node, window))
    return found


def wait_for(what, test, seconds):
    deadline = time.monotonic() + seconds
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {seconds:g} s")
        time.sleep(POLL)


def the_app(args):
    return wait_for(f'the application "{args.app}" on the accessibility bus',
                    lambda: application(args.app), args.seconds)


def shown_names(app, role):
    names = []
    for window in windows(app):
        for node in walk(window):
            if role == "*" or role_of(node) == role:
                n = name_of(node)
                names.append(f"{role_of(node)}: {n!r}" if role == "*" else repr(n))
    return names


def find_one(args, app, role, name):
    def look():
        hits = find_all(app, role, name)
        return hits[0] if hits else None
    try:
        return wait_for(f'no showing {role} named "{name}"', look, args.seconds)
    except Failure as e:
        names = shown_names(app, role)
        raise Failure(f"{e}; showing {role} controls: " + (", ".join(names[:60]) or "none"))


def extents(node):
    return fresh(node).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def in_drop_down(node, window):
    """Whether node sits in a combo box's drop-down list: a pop-up of its own
    that the desktop may place past the edge of the program's window."""
    try:
        parent = node.parent
        for _ in range(20):
            if parent is None or parent == window:
                return False
            if role_of(parent) == "combo box":
                return True
            parent = parent.parent
    except Exception:
        pass
    return False


def check_inside(node, window, role, name):
    e = extents(node)
    if in_drop_down(node, window):
        # The pop-up may pass the window's edge; it only has to be on screen.
        if e.x < 0 or e.y < 0 or e.width <= 0 or e.height <= 0:
            raise Failure(f'the {role} "{name}" of a drop-down list is not on screen: at {e.x},{e.y} '
                          f"{e.width}x{e.height}")
        return
    w = extents(window)
    inside = (e.x >= w.x and e.y >= w.y and e.x + e.width <= w.x + w.width and e.y + e.height <= w.y + w.height)
    if not inside or e.width <= 0 or e.height <= 0:
        raise Failure(f'the {role} "{name}" lies outside its window: at {e.x},{e.y} {e.width}x{e.height}, '
                      f"the window at {w.x},{w.y} {w.width}x{w.height}")


def action_index(node):
    try:
        actions = fresh(node).queryAction()
    except NotImplementedError:
        return None, None
    names = [actions.getName(i) for i in range(actions.nActions)]
    for wanted in ACTIONS:
        if wanted in names:
            return actions, names.index(wanted)
    return None, names


def press(args, app, role, name):
    def ready():
        hits = find_all(app, role, name)
        for node, window in hits:
            st = states(node)
            if st is not None and st.contains(pyatspi.STATE_ENABLED):
                actions, index = action_index(node)
                if actions is not None:
                    return node, window, actions, index
        return None
    try:
        node, window, actions, index = wait_for(f'no enabled {role} named "{name}" with a press action', ready,
                                                args.seconds)
    except Failure as e:
        hits = find_all(app, role, name)
        detail = ""
        if hits:
            node = hits[0][0]
            detail = f" (it is there: states {states(node).getStates()}, actions {action_index(node)[1]})"
        else:
            detail = "; showing: " + (", ".join(shown_names(app, role)[:60]) or "none")
        raise Failure(str(e) + detail)
    check_inside(node, window, role, name)
    actions.doAction(index)


def click(args, app, role, name):
    node, window = find_one(args, app, role, name)
    check_inside(node, window, role, name)
    e = extents(node)
    pyatspi.Registry.generateMouseEvent(e.x + e.width // 2, e.y + e.height // 2, pyatspi.MOUSE_B1C)


def double_click(args, app, role, name):
    def ready():
        for node, window in find_all(app, role, name):
            st = states(node)
            if st is not None and st.contains(pyatspi.STATE_ENABLED):
                return node, window
        return None
    node, window = wait_for(f'no enabled {role} named "{name}"', ready, args.seconds)
    check_inside(node, window, role, name)
    e = extents(node)
    pyatspi.Registry.generateMouseEvent(e.x + e.width // 2, e.y + e.height // 2, pyatspi.MOUSE_B1D)


def type_text(args, app, role, name, text):
    node, window = find_one(args, app, role, name)
    check_inside(node, window, role, name)
    try:
        editable = fresh(node).queryEditableText()
    except NotImplementedError:
        raise Failure(f'the {role} "{name}" takes no text')
    if not editable.setTextContents(text):
        raise Failure(f'the {role} "{name}" refused the text')


def text_of(node):
    try:
        t = fresh(node).queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return name_of(node)


STATE_NAMES = {n[len("STATE_"):].lower(): getattr(pyatspi, n) for n in dir(pyatspi) if n.startswith("STATE_")}


def wait_state(args, app, role, name, state, wanted=True):
    if state not in STATE_NAMES:
        raise Failure(f"no state {state!r}; states: {', '.join(sorted(STATE_NAMES))}")
    code = STATE_NAMES[state]

    def holds():
        for node, _ in find_all(app, role, name):
            st = states(node)
            if st is not None and st.contains(code) == wanted:
                return True
        return False
    wait_for(f'the {role} "{name}" {"is" if wanted else "is not"} {state}', holds, args.seconds)


def dump(node, depth=0, out=None):
    out = out if out is not None else []
    for n in walk(node):
        out.append(f"{role_of(n)}: {name_of(n)!r}")
    return out


def main(argv):
    import argparse
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command")
    parser.add_argument("rest", nargs="*")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--app", default="Velto")
    args = parser.parse_args(argv)
    c, rest = args.command, args.rest

    def need(n):
        if len(rest) < n:
            raise Failure(f"{c} needs {n} arguments")

    app = the_app(args)
    if c == "wait-app":
        wait_for("a window of the application", lambda: windows(app), args.seconds)
    elif c == "find":
        need(2)
        node, _ = find_one(args, app, rest[0], rest[1])
        e = extents(node)
        print(e.x, e.y, e.width, e.height)
    elif c == "press":
        need(2)
        press(args, app, rest[0], rest[1])
    elif c == "click":
        need(2)
        click(args, app, rest[0], rest[1])
    elif c == "double-click":
        need(2)
        double_click(args, app, rest[0], rest[1])
    elif c == "type":
        need(3)
        type_text(args, app, rest[0], rest[1], rest[2])
    elif c == "text":
        need(2)
        node, _ = find_one(args, app, rest[0], rest[1])
        print(text_of(node))
    elif c == "state":
        need(3)
        wait_state(args, app, rest[0], rest[1], rest[2], not (len(rest) > 3 and rest[3] == "no"))
    elif c == "gone":
        need(2)
        wait_for(f'the {rest[0]} "{rest[1]}" still showing', lambda: not find_all(app, rest[0], rest[1]),
                 args.seconds)
    elif c == "names":
        need(1)
        print("\n".join(shown_names(app, rest[0])))
    elif c == "focused":
        def look():
            for window in windows(app):
                for node in walk(window):
                    st = states(node)
                    if node is not window and st is not None and st.contains(pyatspi.STATE_FOCUSED):
                        return node
            return None
        node = look()
        if node is not None:
            print(f"{role_of(node)}: {name_of(node)}")
    elif c == "window-size":
        main_window = wait_for("a window of the application", lambda: windows(app), args.seconds)[0]
        e = extents(main_window)
        print(e.width, e.height)
    elif c == "dump":
        if len(rest) >= 2:
            node, _ = find_one(args, app, rest[0], rest[1])
            print("\n".join(dump(node)))
        else:
            for w in windows(app):
                print("\n".join(dump(w)))
    else:
        raise Failure(f"unknown command {c}")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except Failure as e:
        print(f"atspi: {e}", file=sys.stderr)
        sys.exit(1)
