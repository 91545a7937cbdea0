# The end-to-end kit, sourced by every script in this folder. A script
# starts the built program (BUILD/src/host/velto, not scripts/run) with the
# development stand-ins under a virtual X display and its own D-Bus session
# with an accessibility bus, at the window's default size (771 x 823), and
# drives it as a user of assistive technology would: through the program's
# accessibility tree (AT-SPI, tests/end_to_end/atspi_driver.py), finding
# each control by its role and name, pressing it through its action and
# typing into fields through their editable text. A control is pressed only
# where it lies inside its window, as a user could. Every wait is a bounded
# poll for an outcome (a control appearing or changing its state, a log
# line, an analytics event, a file, the fake Pro Tools' sessions); there are
# no fixed pauses. It takes a screenshot at the last step and stops
# everything it started, whichever way it ends.
#
# Roles are AT-SPI's role names: "push button", "check box", "radio button",
# "page tab", "text" (a text field), "combo box", "list item", "menu item",
# "toggle button" (a switch); "*" is any role. A name is the control's
# accessible name, or a shell pattern ("Velto Demo*"). `e2e_atspi dump`
# prints what the window shows when a name is not known.
#
#   e2e_begin NAME "$@"    re-runs the script on a display of its own
#                          (own_display) and under dbus-run-session when
#                          needed; sets E2E_ROOT, E2E_BUILD (the build
#                          tree: BUILD above, VELTO_BUILD_DIR as ctest gives
#                          it, else build/), E2E_WORK (scratch), E2E_OUT
#                          (kept: BUILD/tests/end_to_end/NAME, the screenshot)
#   e2e_prefs JSON         preferences the program finds at its start
#   e2e_demo_session [TRACK...] [TRACK=OUTPUT...]
#                          the demo session copied into the scratch folder as
#                          the fake Pro Tools' open session (E2E_SESSION_DIR),
#                          with the TRACKs selected and outputs changed; call
#                          it before e2e_start
#   e2e_start              the stand-ins, then the program; waits for its
#                          window on the accessibility bus and checks that it
#                          has the default size
#   e2e_sign_in            types the development account into the form,
#                          presses "Login" and waits for the shell
#
# Controls (each waits up to S seconds, default 20, for the control):
#   e2e_press ROLE NAME [S]          its "Press" action (enabled, in the window)
#   e2e_type_into ROLE NAME TEXT [S] replaces the field's text
#   e2e_find ROLE NAME [S]           waits until it shows (prints x y w h)
#   e2e_gone ROLE NAME [S]           waits until it no longer shows
#   e2e_wait_state ROLE NAME STATE [no] [S]
#                                    waits until it has (no: lacks) a state:
#                                    checked, selected, enabled, focused, ...
#   e2e_text ROLE NAME               prints the text it holds
#   e2e_click_control ROLE NAME      a mouse click at its centre, for a
#                                    control that offers no action
#   e2e_double_click ROLE NAME [S]   a double click of the mouse at its
#                                    centre (enabled, in the window)
#   e2e_choose COMBO ITEM [S]        opens the combo box named COMBO and
#                                    clicks its list's ITEM
#   e2e_atspi COMMAND ARGS...        the driver itself (see atspi_driver.py)
#   e2e_key KEY...                   keys pressed in the focused window
#   e2e_type_keys TEXT               TEXT typed where the keyboard focus is
#   e2e_tab_to ROLE NAME [N]         Tab, at most N times (default 40), until
#                                    the control has the keyboard focus
#   e2e_focused ROLE NAME [S]        succeeds when the control has the
#                                    keyboard focus within S seconds (0.6)
#   e2e_key_elsewhere KEY WHAT TEST [S]
#                                    KEY pressed while another program's
#                                    window has the keyboard focus (a
#                                    system-wide key), again until the shell
#                                    TEST succeeds; WHAT names the outcome
#
# Outcomes (S: the longest wait, in seconds):
#   e2e_wait_log TEXT [S]  waits until the program's log holds TEXT
#   e2e_wait_event PY [S]  waits until a Python test over the list of analytics
#                          events the program sent holds (`events`)
#   e2e_events_json PY     prints a Python expression over `events` as JSON
#   e2e_wait_pro_tools PY [S]
#                          waits until a Python test over the fake Pro Tools'
#                          sessions holds (`sessions`: {"open": session,
#                          "others": [...]}; `open`: the open session)
#   e2e_wait_file PATH [S] waits until PATH exists and is not empty
#   e2e_wait_until WHAT COMMAND [S]
#                          waits until the shell COMMAND succeeds; WHAT says
#                          what was awaited when it never does
#   e2e_pick_files DIR NAMES
#                          "Import audio files" on the import screen, then in
#                          the program's file dialog the folder and the files
#                          ('"a.wav" "b.wav"')
#   e2e_two_sessions [OPEN_ERROR]
#                          two Pro Tools sessions on disk, the first open
#                          (E2E_FIRST_SESSION, E2E_SECOND_SESSION)
#   e2e_pick_in_file_dialog PATH [FIELD]
#                          in the file dialog that is open, PATH (a file or a
#                          folder) typed into its name field, then Return
#   e2e_screenshot FILE    the whole screen as a PNG (a PPM for FILE.ppm)
#   e2e_pixels_near RRGGBB [TOL]
#                          how many pixels of the screen are within TOL
#                          (default 4) of the colour in every channel
#   e2e_fail MESSAGE       says why, shows the logs, ends with status 1
#   e2e_pass MESSAGE       the last step's screenshot, then ends with status 0
#                          (both keep the program's log in E2E_OUT/program.log,
#                          e2e_pass its output in E2E_OUT/program.out)
#
# E2E_SLOWDOWN (default 1) lengthens every limit: a sanitized build runs the
# program several times slower (scripts/sanitize sets it). Only limits grow;
# nothing waits longer than its outcome takes.

set -euo pipefail

E2E_SLOWDOWN=${E2E_SLOWDOWN:-1}
# A limit of S seconds, lengthened by E2E_SLOWDOWN (whole seconds).
e2e_limit() { awk -v s="$1" -v f="$E2E_SLOWDOWN" 'BEGIN { v = s * f; print (v == int(v)) ? v : int(v) + 1 }'; }
E2E_PYTHON=/usr/bin/python3

e2e_begin() {
  E2E_NAME=$1; shift
  E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  if [ -z "${E2E_INSIDE:-}" ]; then
    for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$E2E_PYTHON"; do
      command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
    done
    "$E2E_PYTHON" -c 'import pyatspi' 2>/dev/null ||
      { echo "needs pyatspi for $E2E_PYTHON (scripts/setup installs python3-pyatspi)" >&2; exit 1; }
    export E2E_INSIDE=1
    # Its own display and its own session bus: nothing of another road or of
    # the desktop reaches this one, and both end with the script. The
    # display does not reset when its last client leaves (the accessibility
    # bus's launcher is one): a program starting then could not connect.
    exec "$E2E_ROOT/tests/end_to_end/own_display" -screen 0 1280x1024x24 -noreset -- dbus-run-session -- bash "$0" "$@"
  fi
  cd "$E2E_ROOT"
  # The tree the test belongs to: a sanitizer build's roads run its own
  # program and stand-ins and never touch the plain tree.
  E2E_BUILD=${VELTO_BUILD_DIR:-$E2E_ROOT/build}
  export VELTO_BUILD_DIR=$E2E_BUILD
  # The stand-ins listen on free ports of their own and the program is
  # pointed at them (scripts/stand_ins): roads run side by side, also
  # those of other checkouts on this machine.
  export VELTO_STAND_IN_FREE_PORTS=1
  [ -x "$E2E_BUILD/src/host/velto" ] || { echo "build the tree first ($E2E_BUILD: scripts/build)" >&2; exit 1; }
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/velto-e2e.XXXXXX")
  E2E_OUT="$E2E_BUILD/tests/end_to_end/$E2E_NAME"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT" "$E2E_WORK/home" "$E2E_WORK/logs" "$E2E_WORK/stand-ins" "$E2E_WORK/tmp"
  E2E_PID=""
  E2E_WINDOW=""
  E2E_STARTED=$(date +%s)
  # The accessibility bus of this session (it starts the registry itself).
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/at-spi.out" 2>&1 &
  E2E_ATSPI_PID=$!
  source scripts/stand_ins
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local status=$?
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -TERM "$E2E_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$E2E_PID" 2>/dev/null || true
  fi
  stop_stand_ins
  if [ -n "${E2E_ATSPI_PID:-}" ]; then kill "$E2E_ATSPI_PID" 2>/dev/null || true; wait "$E2E_ATSPI_PID" 2>/dev/null || true; fi
  # In a sanitizer build a report from the program or a stand-in fails the
  # road, also one that reached its end.
  local reports
  reports=$(grep -lsE 'ERROR: [A-Za-z]+Sanitizer|: runtime error: ' "$E2E_WORK/velto.out" "$E2E_WORK"/stand-ins/*.err || true)
  if [ -n "$reports" ]; then
    echo "FAIL ($E2E_NAME): a sanitizer report" >&2
    for file in $reports; do echo "--- $file:" >&2; cat "$file" >&2; done
    status=1
  fi
  rm -rf "$E2E_WORK"
  exit "$status"
}

e2e_prefs() {
  mkdir -p "$E2E_WORK/home/.config/Velto"
  printf '%s\n' "$1" >"$E2E_WORK/home/.config/Velto/preferences.json"
}

e2e_log_files() { ls "$E2E_WORK"/home/Library/Logs/Velto/*.log 2>/dev/null || true; }

e2e_fail() {
  echo "FAIL ($E2E_NAME): $1" >&2
  e2e_screenshot "$E2E_OUT/failure.png" || true
  cp "$E2E_WORK/logs/analytics.jsonl" "$E2E_OUT/" 2>/dev/null || true
  cat $(e2e_log_files) /dev/null >"$E2E_OUT/program.log" 2>/dev/null || true
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    echo "--- what the window shows (role: name):" >&2
    e2e_atspi dump --seconds 5 >&2 2>&1 | head -n 300 >&2 || true
  fi
  echo "--- program output:" >&2; cat "$E2E_WORK/velto.out" >&2 2>/dev/null || true
  echo "--- program log:" >&2; cat $(e2e_log_files) >&2 2>/dev/null || true
  echo "--- screenshot: $E2E_OUT/failure.png" >&2
  exit 1
}

# The program, as the accessibility tree sees it.
e2e_atspi() { "$E2E_PYTHON" "$E2E_ROOT/tests/end_to_end/atspi_driver.py" "$@"; }

# A driver command on a control; a failure fails the road with its reason.
e2e_control() {
  local command=$1 seconds=$2; shift 2
  local out
  if ! out=$(e2e_atspi "$command" "$@" --seconds "$(e2e_limit "$seconds")" 2>&1); then
    e2e_fail "$out"
  fi
  [ -z "$out" ] || printf '%s\n' "$out"
}
e2e_press() { e2e_control press "${3:-20}" "$1" "$2"; }
e2e_type_into() { e2e_control type "${4:-20}" "$1" "$2" "$3"; }
e2e_find() { e2e_control find "${3:-20}" "$1" "$2"; }
e2e_gone() { e2e_control gone "${3:-20}" "$1" "$2"; }
e2e_text() { e2e_control text "${3:-20}" "$1" "$2"; }
e2e_click_control() { e2e_control click "${3:-20}" "$1" "$2"; }
e2e_double_click() { e2e_control double-click "${3:-20}" "$1" "$2"; }
e2e_choose() {
  e2e_press "combo box" "$1" "${3:-20}"
  e2e_click_control "list item" "$2" "${3:-20}"
  e2e_gone "list item" "$2"
}
e2e_wait_state() {
  if [ "${4:-}" = no ]; then e2e_control state "${5:-20}" "$1" "$2" "$3" no
  else e2e_control state "${4:-20}" "$1" "$2" "$3"; fi
}

# Starts the program (the environment it needs to serve its tree over AT-SPI)
# and sets E2E_PID. Its temporary folder (where its single-instance socket
# lies) is the road's own, so that a program ended by a signal leaves no
# socket behind.
e2e_launch() {
  HOME="$E2E_WORK/home" TMPDIR="$E2E_WORK/tmp" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$E2E_BUILD/src/host/velto" "$@" >>"$E2E_WORK/velto.out" 2>&1 &
  E2E_PID=$!
}

# Waits for the program's window, on the display and on the accessibility
# bus, and checks that it has the default size.
e2e_wait_window() {
  E2E_WINDOW=""
  for _ in $(seq 1 "$(( $(e2e_limit 30) * 10 ))"); do
    E2E_WINDOW=$(xdotool search --onlyvisible --name '^Velto$' 2>/dev/null | head -n1 || true)
    [ -n "$E2E_WINDOW" ] && break
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended early"
    sleep 0.1
  done
  [ -n "$E2E_WINDOW" ] || e2e_fail "no program window"
  e2e_control wait-app 30
  local size
  size=$(e2e_control window-size 10)
  [ "$size" = "771 823" ] || e2e_fail "the window opened at $size, not at its default size 771 823"
}

e2e_start() {
  start_stand_ins "$E2E_WORK/stand-ins" "$E2E_WORK/logs" "$E2E_WORK/home" || e2e_fail "the stand-ins did not start"
  e2e_launch
  e2e_wait_window
}

e2e_wait_until() {
  local what=$1 command=$2 seconds=${3:-30}
  for _ in $(seq 1 "$(( $(e2e_limit "$seconds") * 10 ))"); do
    if eval "$command"; then return 0; fi
    if [ -n "$E2E_PID" ]; then kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for: $what"; fi
    sleep 0.1
  done
  e2e_fail "never: $what"
}

e2e_wait_log() {
  local text=$1 seconds=${2:-30}
  for _ in $(seq 1 "$(( $(e2e_limit "$seconds") * 10 ))"); do
    if grep -qsF -- "$text" $(e2e_log_files) /dev/null; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for: $text"
    sleep 0.1
  done
  e2e_fail "the log never said: $text"
}

e2e_wait_file() {
  local path=$1 seconds=${2:-30}
  e2e_wait_until "a file at $path" "[ -s \"\$path\" ]" "$seconds"
}

# The analytics events the program sent, as a Python list of dicts
# (`events`), read by the checks below.
E2E_EVENTS_PY='
import json, sys
events = []
try:
    for line in open(sys.argv[1]):
        line = line.strip()
        if not line:
            continue
        record = json.loads(line)
        body = record.get("body", record)
        if isinstance(body, str):
            try:
                body = json.loads(body)
            except ValueError:
                continue
        batch = body.get("batch") if isinstance(body, dict) else None
        events.extend(batch if isinstance(batch, list) else [body])
except FileNotFoundError:
    pass
'

e2e_events_hold() {
  python3 -c "$E2E_EVENTS_PY"'
sys.exit(0 if eval(sys.argv[2], {"events": events}) else 1)' "$E2E_WORK/logs/analytics.jsonl" "$1"
}

# Prints a Python expression over the events as JSON.
e2e_events_json() {
  python3 -c "$E2E_EVENTS_PY"'
print(json.dumps(eval(sys.argv[2], {"events": events})))' "$E2E_WORK/logs/analytics.jsonl" "$1"
}

e2e_wait_event() {
  local test=$1 seconds=${2:-30}
  for _ in $(seq 1 "$(( $(e2e_limit "$seconds") * 5 ))"); do
    if e2e_events_hold "$test"; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for: $test"
    sleep 0.2
  done
  e2e_fail "no analytics event such that: $test"
}

# Keeps the fake Pro Tools' state as it is now beside the road's pictures.
# Read through one open file: the stand-in replaces the file whole while the
# program still talks to it, and cp gives up on a file replaced while it
# copies.
e2e_keep_pro_tools_state() {
  cat "$E2E_WORK/stand-ins/pro_tools_state.json" >"$E2E_OUT/pro_tools_state.json"
}

e2e_pro_tools_holds() {
  python3 - "$E2E_WORK/stand-ins/pro_tools_state.json" "$1" <<'PY'
import json, sys
try:
    sessions = json.load(open(sys.argv[1]))
except (FileNotFoundError, ValueError):
    sys.exit(1)
sys.exit(0 if eval(sys.argv[2], {"sessions": sessions, "open": sessions["open"]}) else 1)
PY
}

e2e_wait_pro_tools() {
  local test=$1 seconds=${2:-30}
  for _ in $(seq 1 "$(( $(e2e_limit "$seconds") * 5 ))"); do
    if e2e_pro_tools_holds "$test"; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for the fake Pro Tools: $test"
    sleep 0.2
  done
  echo "--- the fake Pro Tools' sessions:" >&2
  cat "$E2E_WORK/stand-ins/pro_tools_state.json" >&2 || true
  e2e_fail "the fake Pro Tools never held: $test"
}

e2e_demo_session() {
  E2E_SESSION_DIR="$E2E_WORK/sessions/Velto Demo"
  mkdir -p "$E2E_SESSION_DIR"
  python3 - "$E2E_SESSION_DIR" "$@" >"$E2E_WORK/session.json" <<'PY'
import json, sys
sessions = json.load(open("assets/development/demo_session.json"))
# The demo file holds the open session and others to open.
session = sessions["open"] if "open" in sessions else sessions
session["path"] = sys.argv[1] + "/Velto Demo.ptx"
selected = [a for a in sys.argv[2:] if "=" not in a]
outputs = dict(a.split("=", 1) for a in sys.argv[2:] if "=" in a)
for track in session["tracks"]:
    track["selected"] = track["name"] in selected
    if track["name"] in outputs:
        track["output"] = outputs[track["name"]]
print(json.dumps(sessions))
PY
  export VELTO_STAND_IN_SESSION="$E2E_WORK/session.json"
}

# Two Pro Tools sessions on disk for the fake Pro Tools, "Velto Demo" (one
# track, "Lead Vocal") open and "Velto Demo B" ("Piano") to open; sets
# E2E_FIRST_SESSION and E2E_SECOND_SESSION to their files. With OPEN_ERROR
# the fake refuses to open the first one again with that text. Call it
# before e2e_start.
e2e_two_sessions() {
  local sessions="$E2E_WORK/sessions"
  E2E_FIRST_SESSION="$sessions/Velto Demo/Velto Demo.ptx"
  E2E_SECOND_SESSION="$sessions/Velto Demo B/Velto Demo B.ptx"
  mkdir -p "$(dirname "$E2E_FIRST_SESSION")" "$(dirname "$E2E_SECOND_SESSION")"
  : >"$E2E_FIRST_SESSION"
  : >"$E2E_SECOND_SESSION"
  python3 - "$E2E_FIRST_SESSION" "$E2E_SECOND_SESSION" "${1:-}" >"$sessions/sessions.json" <<'PY'
import json, sys
def session(path, name, tracks):
    return {"open": True, "name": name, "path": path, "sample_rate": "SR_48000", "bit_depth": "Bit24",
            "hardware_outputs": ["Out 1-2"], "buses": ["Out 1-2"],
            "tracks": [{"id": f"{name}-{i}", "name": t, "clips": [t], "output": "Out 1-2"}
                       for i, t in enumerate(tracks)]}
first = session(sys.argv[1], "Velto Demo", ["Lead Vocal"])
if sys.argv[3]:
    first["open_error"] = sys.argv[3]
print(json.dumps({"open": first, "others": [session(sys.argv[2], "Velto Demo B", ["Piano"])]}))
PY
  export VELTO_DEMO_SESSIONS="$sessions/sessions.json"
}

# The program's file dialog: PATH (a folder moves the dialog there) typed
# into its name field, which has the keyboard focus, then Return, as a
# keyboard user does. (Text set through the tree at once is not enough
# here: Qt's file dialog then leaves out a file that it lists.) A folder
# dialog names its field "Directory:" (FIELD).
E2E_FILE_FIELD="File name:"
e2e_pick_in_file_dialog() {
  local path=$1 E2E_FILE_FIELD=${2:-$E2E_FILE_FIELD}
  e2e_type_into text "$E2E_FILE_FIELD" ""
  e2e_wait_state text "$E2E_FILE_FIELD" focused
  e2e_focus_program
  xdotool type --delay 10 -- "$path"
  e2e_wait_until "the file dialog's name field holding $path" \
    '[ "$(e2e_atspi text text "$E2E_FILE_FIELD" --seconds 2 2>/dev/null)" = "$path" ]' 10
  xdotool key Return
}

e2e_pick_files() {
  local folder=$1 names=$2 file
  local -a files
  eval "files=($names)"
  e2e_press "push button" "Import audio files" 30
  e2e_find text "$E2E_FILE_FIELD" >/dev/null
  # The folder first; the dialog lists the files (it reads the folder
  # after it shows), then takes those in it.
  e2e_pick_in_file_dialog "$folder/"
  for file in "${files[@]}"; do e2e_find "table cell" "$file" >/dev/null; done
  e2e_pick_in_file_dialog "$names"
  e2e_gone text "$E2E_FILE_FIELD"
}

e2e_screen_event() { echo "any(e.get('event') == '\$screen' and e.get('properties', {}).get('\$screen_name') == '$1' for e in events)"; }

# Keys go to the program's window that has the keyboard focus (a dialog of
# its own, such as the file dialog, keeps it); when another program has it,
# the main window takes it first.
e2e_focus_program() {
  local focused
  focused=$(xdotool getwindowfocus 2>/dev/null || true)
  if [ -z "$focused" ] || [ "$(xdotool getwindowpid "$focused" 2>/dev/null || true)" != "$E2E_PID" ]; then
    xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || true
  fi
}
e2e_key() {
  e2e_focus_program
  xdotool key "$@"
}

e2e_type_keys() {
  e2e_focus_program
  xdotool type --delay 30 -- "$1"
}
e2e_focused() { e2e_atspi state "$1" "$2" focused --seconds "${3:-0.6}" >/dev/null 2>&1; }
e2e_tab_to() {
  local role=$1 name=$2 limit=${3:-40}
  for _ in $(seq 1 "$limit"); do
    e2e_focused "$role" "$name" && return 0
    e2e_key Tab
  done
  e2e_focused "$role" "$name" 3 || e2e_fail "Tab never took the focus to the $role \"$name\""
}

e2e_key_elsewhere() {
  local key=$1 what=$2 test=$3 seconds=${4:-30} other_pid other="" done=""
  xmessage -geometry 360x120+880+40 "Another program (stand-in window)" &
  other_pid=$!
  for _ in $(seq 1 "$(( $(e2e_limit 5) * 10 ))"); do
    other=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1 || true)
    [ -n "$other" ] && break
    sleep 0.1
  done
  [ -n "$other" ] || { kill "$other_pid" 2>/dev/null || true; e2e_fail "the other program's window did not open"; }
  # A press may come before the program has grabbed its key: pressed again
  # until the outcome shows, for at most S seconds in all.
  local rounds=$(( $(e2e_limit "$seconds") / 3 + 1 ))
  for _ in $(seq 1 "$rounds"); do
    xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other" 2>/dev/null || true
    xdotool key "$key"
    for _ in $(seq 1 30); do
      if eval "$test"; then done=1; break; fi
      sleep 0.1
    done
    [ -n "$done" ] && break
    kill -0 "$E2E_PID" 2>/dev/null || break
  done
  kill "$other_pid" 2>/dev/null || true
  wait "$other_pid" 2>/dev/null || true
  [ -n "$done" ] || e2e_fail "$key pressed in another program's window never gave: $what"
}

e2e_sign_in() {
  e2e_wait_event "$(e2e_screen_event Login)" 30
  e2e_type_into text "Email" "$DEV_EMAIL"
  e2e_type_into "password text" "Password" "$DEV_PASSWORD"
  e2e_press "push button" "Login"
  e2e_wait_event "$(e2e_screen_event AppShell)" 30
}

e2e_screenshot() { "$E2E_BUILD/tests/e2e_screenshot" "$1"; }

e2e_pixels_near() {
  local shot="$E2E_WORK/pixels.ppm"
  e2e_screenshot "$shot" >/dev/null || e2e_fail "no screenshot"
  python3 - "$shot" "$1" "${2:-4}" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# P6 header: magic, width, height, maximum, each followed by white space.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
at += 1
assert fields[0] == b"P6" and fields[3] == b"255", fields
want = bytes.fromhex(sys.argv[2])
tolerance = int(sys.argv[3])
pixels = data[at:]
near = {}
count = 0
for i in range(0, len(pixels) - 2, 3):
    px = pixels[i:i + 3]
    hit = near.get(px)
    if hit is None:
        hit = near[px] = all(abs(a - b) <= tolerance for a, b in zip(px, want))
    count += hit
print(count)
PY
}

e2e_pass() {
  e2e_screenshot "$E2E_OUT/last-step.png" || e2e_fail "no screenshot"
  cat $(e2e_log_files) /dev/null >"$E2E_OUT/program.log" 2>/dev/null || true
  cp "$E2E_WORK/velto.out" "$E2E_OUT/program.out" 2>/dev/null || true
  echo "$E2E_NAME: $1 ($(( $(date +%s) - E2E_STARTED )) s; screenshot $E2E_OUT/last-step.png)"
  exit 0
}
