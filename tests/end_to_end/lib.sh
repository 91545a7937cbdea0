# The end-to-end kit, sourced by every script in this folder. A script
# starts the built program (BUILD/src/host/velto, not scripts/run) with the
# development stand-ins under a virtual X display, drives it as a user would
# with xdotool, takes a screenshot at its last step and stops everything it
# started, whichever way it ends. Every wait is bounded.
#
#   e2e_begin NAME "$@"    re-runs the script under Xvfb when needed; sets
#                          E2E_ROOT, E2E_BUILD (the build tree: BUILD above,
#                          VELTO_BUILD_DIR as ctest gives it, else build/),
#                          E2E_WORK (scratch), E2E_OUT (kept:
#                          BUILD/tests/end_to_end/NAME, the screenshot)
#   e2e_prefs JSON         preferences the program finds at its start
#   e2e_demo_session [TRACK...] [TRACK=OUTPUT...]
#                          the demo session copied into the scratch folder as
#                          the fake Pro Tools' open session (E2E_SESSION_DIR),
#                          with the TRACKs selected and outputs changed; call
#                          it before e2e_start
#   e2e_start              the stand-ins, then the program; waits for its window
#   e2e_sign_in            types the development account into the form and
#                          waits for the shell
#   e2e_wait_log TEXT [S]  waits until the program's log holds TEXT
#   e2e_wait_event PY [S]  waits until a Python test over the list of analytics
#                          events the program sent holds (`events`)
#   e2e_events_json PY     prints a Python expression over `events` as JSON
#   e2e_wait_pro_tools PY [S]
#                          waits until a Python test over the fake Pro Tools'
#                          sessions holds (`sessions`: {"open": session,
#                          "others": [...]}; `open`: the open session)
#   e2e_window_size        sets E2E_WIDTH and E2E_HEIGHT of the window
#   e2e_pick_files DIR NAMES
#                          "Import audio files" on the import screen, then in
#                          the program's file dialog the folder and the files
#                          ('"a.wav" "b.wav"'), typed as a user would
#   e2e_pick_folder DIR    in the folder dialog a click opened, DIR typed
#   e2e_click X Y          clicks at X,Y inside the program's window
#   e2e_type TEXT / e2e_key KEY...
#   e2e_screenshot FILE    the whole screen as a PNG (a PPM for FILE.ppm)
#   e2e_pixels_near RRGGBB [TOL]
#                          how many pixels of the screen are within TOL
#                          (default 4) of the colour in every channel
#   e2e_pause SECONDS      a pause for the window to settle, or a bounded
#                          wait's poll; E2E_SLOWDOWN times longer (a
#                          sanitized build runs the program several times
#                          slower: scripts/sanitize sets it)
#   e2e_fail MESSAGE       says why, shows the logs, ends with status 1
#   e2e_pass MESSAGE       the last step's screenshot, then ends with status 0

set -euo pipefail

E2E_SLOWDOWN=${E2E_SLOWDOWN:-1}
e2e_pause() { sleep "$(awk -v s="$1" -v f="$E2E_SLOWDOWN" 'BEGIN { print s * f }')"; }

e2e_begin() {
  E2E_NAME=$1; shift
  E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  if [ -z "${E2E_INSIDE:-}" ]; then
    for tool in xvfb-run xdotool python3; do
      command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 1; }
    done
    export E2E_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
  fi
  cd "$E2E_ROOT"
  # The tree the test belongs to: a sanitizer build's roads run its own
  # program and stand-ins and never touch the plain tree.
  E2E_BUILD=${VELTO_BUILD_DIR:-$E2E_ROOT/build}
  export VELTO_BUILD_DIR=$E2E_BUILD
  # The stand-ins listen on the development ports: roads of other checkouts
  # on this machine wait for each other rather than collide.
  exec 9>"${TMPDIR:-/tmp}/velto-end-to-end.lock"
  flock -w 900 9 || { echo "another end-to-end road held the stand-in ports too long" >&2; exit 1; }
  [ -x "$E2E_BUILD/src/host/velto" ] || { echo "build the tree first ($E2E_BUILD: scripts/build)" >&2; exit 1; }
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/velto-e2e.XXXXXX")
  E2E_OUT="$E2E_BUILD/tests/end_to_end/$E2E_NAME"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT" "$E2E_WORK/home" "$E2E_WORK/logs" "$E2E_WORK/stand-ins"
  E2E_PID=""
  E2E_WINDOW=""
  E2E_STARTED=$(date +%s)
  source scripts/stand_ins
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local status=$?
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -TERM "$E2E_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$E2E_PID" 2>/dev/null || break; e2e_pause 0.1; done
    kill -KILL "$E2E_PID" 2>/dev/null || true
  fi
  stop_stand_ins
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
  echo "--- program output:" >&2; cat "$E2E_WORK/velto.out" >&2 2>/dev/null || true
  echo "--- program log:" >&2; cat $(e2e_log_files) >&2 2>/dev/null || true
  echo "--- screenshot: $E2E_OUT/failure.png" >&2
  exit 1
}

# Something that takes no lock (scripts/run, an older checkout's road) may
# hold the stand-in ports: wait a while for them.
e2e_wait_ports_free() {
  local port taken
  for _ in $(seq 1 240); do
    taken=""
    for port in 54321 54322 31416 64185 64183; do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then taken=$port; break; fi
    done
    [ -z "$taken" ] && return 0
    e2e_pause 1
  done
  e2e_fail "the stand-in ports stayed taken by other programs"
}

e2e_start() {
  e2e_wait_ports_free
  start_stand_ins "$E2E_WORK/stand-ins" "$E2E_WORK/logs" "$E2E_WORK/home" || e2e_fail "the stand-ins did not start"
  HOME="$E2E_WORK/home" QT_QPA_PLATFORM=xcb "$E2E_BUILD/src/host/velto" >"$E2E_WORK/velto.out" 2>&1 &
  E2E_PID=$!
  for _ in $(seq 1 300); do
    E2E_WINDOW=$(xdotool search --onlyvisible --name '^Velto$' 2>/dev/null | head -n1 || true)
    [ -n "$E2E_WINDOW" ] && return 0
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended early"
    e2e_pause 0.1
  done
  e2e_fail "no program window"
}

e2e_wait_log() {
  local text=$1 seconds=${2:-30}
  for _ in $(seq 1 $((seconds * 10))); do
    if grep -qsF -- "$text" $(e2e_log_files) /dev/null; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for: $text"
    e2e_pause 0.1
  done
  e2e_fail "the log never said: $text"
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
  for _ in $(seq 1 $((seconds * 5))); do
    if e2e_events_hold "$test"; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for: $test"
    e2e_pause 0.2
  done
  e2e_fail "no analytics event such that: $test"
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
  for _ in $(seq 1 $((seconds * 5))); do
    if e2e_pro_tools_holds "$test"; then return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended while waiting for the fake Pro Tools: $test"
    e2e_pause 0.2
  done
  echo "--- the fake Pro Tools' sessions:" >&2
  cat "$E2E_WORK/stand-ins/pro_tools_state.json" >&2 || true
  e2e_fail "the fake Pro Tools never held: $test"
}

e2e_window_size() {
  read -r E2E_WIDTH E2E_HEIGHT < <(xdotool getwindowgeometry "$E2E_WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
}

# Presses "Set parameters" in the prints' command footer of a window of the
# given width and height, and sets E2E_DX and E2E_DY to the top-left corner of
# the print settings dialog it opens (800 x 800, centred in the window).
e2e_open_print_settings() {
  e2e_click $((80 + ($1 - 80) / 2 + 268)) $(($2 - 49))
  e2e_pause 2
  E2E_DX=$(($1 / 2 - 400)); E2E_DY=$((($2 - 800) / 2))
}

# Waits for the program's file dialog (a second window of the program) and
# gives it the keyboard focus.
e2e_focus_file_dialog() {
  local dialog=""
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --class 'velto' 2>/dev/null | grep -vx "$E2E_WINDOW" | head -n1 || true)
    [ -n "$dialog" ] && break
    e2e_pause 0.1
  done
  [ -n "$dialog" ] || e2e_fail "the file dialog did not open"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  e2e_pause 0.5
}

# In the folder dialog that a click opened: the folder's path typed into the
# file name box, which has the focus, then Return.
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

e2e_pick_folder() {
  e2e_focus_file_dialog
  e2e_type "$1/"
  e2e_pause 0.3
  e2e_key Return
}

e2e_pick_files() {
  local folder=$1 names=$2
  e2e_window_size
  # "Import audio files": centred in the import screen, a third of the way
  # down the window.
  e2e_click $(( 80 + (E2E_WIDTH - 80) / 2 )) $(( E2E_HEIGHT * 33 / 100 + 28 ))
  e2e_focus_file_dialog
  # The file name box has the focus: the folder first, then the files.
  e2e_type "$folder/"
  e2e_key Return
  e2e_pause 0.5
  e2e_type "$names"
  e2e_key Return
}

e2e_screen_event() { echo "any(e.get('event') == '\$screen' and e.get('properties', {}).get('\$screen_name') == '$1' for e in events)"; }

e2e_focus() { xdotool windowactivate --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus --sync "$E2E_WINDOW" || true; }
e2e_click() { e2e_focus; xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1; }
e2e_type() { xdotool type --delay 15 -- "$1"; }
e2e_key() { xdotool key "$@"; }

e2e_sign_in() {
  e2e_wait_event "$(e2e_screen_event Login)" 30
  e2e_pause 1
  e2e_focus
  # The e-mail box has the keyboard focus when the form comes up.
  e2e_type "$DEV_EMAIL"
  e2e_key Tab
  e2e_type "$DEV_PASSWORD"
  e2e_key Return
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
  echo "$E2E_NAME: $1 ($(( $(date +%s) - E2E_STARTED )) s; screenshot $E2E_OUT/last-step.png)"
  exit 0
}
