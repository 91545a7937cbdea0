#!/usr/bin/env bash
# End to end, the Logic Pro print road: with Logic Pro running (the fake
# tools' Logic rules) on a project of two tracks, Drums and Bass, two prints
# are made with the system-wide key, each from one selected track, and
# printed from the print settings. The fake local server's record shows the
# road of each print in turn: the print prepared, the Bounce window opened
# and the print's own track soloed or muted in the Mixer, then released.
source "$(dirname "$0")/lib.sh"
e2e_begin logic_print_road "$@"

project="$E2E_WORK/Music/Velto Demo/Velto Demo.logicx"
record="$E2E_WORK/logs/local_server.jsonl"

# The Logic project as the local server and Logic's windows show it.
set_up_the_logic_project() {
  mkdir -p "$project"
  python3 - "$E2E_WORK/local_server_routes.json" <<'PY'
import json, sys
strips = [{"name": "Drums", "label": "Audio 1", "input": "Input 1", "output": "Stereo Out", "hasSolo": True},
          {"name": "Bass", "label": "Audio 2", "input": "Input 2", "output": "Stereo Out", "hasSolo": True}]
routes = {"routes": [
    {"method": "GET", "path": "/track_rows", "body": {"rows": [{"name": "Drums"}, {"name": "Bass"}]}},
    {"method": "GET", "path": "/mixer_strips", "body": {"strips": strips}},
]}
json.dump(routes, open(sys.argv[1], "w"))
PY
  export FAKE_LOCAL_SERVER_ROUTES="$E2E_WORK/local_server_routes.json"
  # Logic's answers: the open project's document, the selected track,
  # Drums for the first key press and Bass for the second, the file a
  # started bounce writes into the project's folder, and the bounce over.
  python3 - assets/development/logic_tool_rules.json "$project" "$E2E_WORK/tool_rules.json" <<'PY'
import json, os, sys, urllib.parse
rules = json.load(open(sys.argv[1]))
separator = "\u001f"
document = "file://" + urllib.parse.quote(sys.argv[2]) + "/\n"
folder = os.path.dirname(sys.argv[2])
rules["rules"][:0] = [
    {"tool": "osascript", "contains": ["AXDocument"], "stderr": document},
    {"tool": "osascript", "contains": ['set fileName to "Drums"'],
     "writeFile": {"path": os.path.join(folder, "Drums.wav"), "bytes": 4096}},
    {"tool": "osascript", "contains": ['set fileName to "Bass"'],
     "writeFile": {"path": os.path.join(folder, "Bass.wav"), "bytes": 4096}},
    # Logic's bounce window is gone at the first look: the bounce is over.
    {"tool": "osascript", "contains": ["@@@BOUNCING@@@", "@@@DONE@@@"], "stderr": "@@@DONE@@@\n"},
    {"tool": "osascript", "contains": ["description of text field 1 of every UI element of trackList"], "id": 1,
     "responses": [{"stderr": "Drums" + separator + "Bass\ntrue" + separator + "false\n"},
                   {"stderr": "Drums" + separator + "Bass\nfalse" + separator + "true\n"}]},
]
json.dump(rules, open(sys.argv[3], "w"))
PY
  export VELTO_TOOL_RULES="$E2E_WORK/tool_rules.json"
  # The fake tools count the uses of a rule in their call log.
  export FAKE_TOOL_LOG="$E2E_WORK/tool_calls.jsonl"
}

start_on_the_export_screen() {
  e2e_prefs '{"isPreferencesSetTest": true}'
  e2e_start
  e2e_sign_in
  e2e_wait_log "Open Logic Pro project: Velto Demo" 30
  # The side bar's "Export".
  e2e_press "page tab" "Export"
  e2e_wait_log "Tracks names: [Drums, Bass]" 30
}

# Lines of the program's log that hold TEXT, counted.
log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# Key presses the program took for a print: a press while the last print
# is still being made is ignored.
prints_started() { echo $(( $(log_count 'Shortcut print key pressed') - $(log_count 'Shortcut print ignored') )); }

# The system-wide key pressed while another program's window has the focus,
# as Logic Pro would; waits until the print of the track NAME is in the
# prints table.
press_print_key_elsewhere() {
  local made=$1 name=$2
  e2e_key_elsewhere ctrl+alt+c "print $made made" "[ \"\$(prints_started)\" -ge $made ]" 30
  e2e_find "push button" "Edit $name" 30 >/dev/null
}

print_from_the_print_settings() {
  e2e_screenshot "$E2E_OUT/two-prints.png"
  e2e_press "push button" "Set parameters"
  e2e_find "push button" "Print" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/print-settings.png"
  e2e_press "push button" "Print"
  e2e_wait_log "Bouncing Drums" 30
  e2e_wait_log "Bouncing Bass" 90
  e2e_wait_log "finalFileName: Bass" 60
}

# The record's requests of the print road, in order.
record_holds() {
  python3 - "$record" "$1" <<'PY'
import json, sys
requests = []
for line in open(sys.argv[1]):
    line = line.strip()
    if not line:
        continue
    r = json.loads(line)
    body = r.get("body")
    if isinstance(body, str):
        try:
            body = json.loads(body) if body else None
        except ValueError:
            pass
    requests.append({"path": r.get("path"), "body": body})
strips = [r["body"] for r in requests if r["path"] == "/set_strip_buttons" and isinstance(r["body"], dict)]
engaged = [[t["name"] for t in s["targets"]] for s in strips if s.get("engaged") and not s.get("all")]
released = [[t["name"] for t in s["targets"]] for s in strips if not s.get("engaged") and not s.get("all")]
prepared = sum(1 for r in requests if r["path"] == "/prepare_print")
opened = sum(1 for r in requests if r["path"] == "/open_bounce_dialog")
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

check_the_record() {
  local test="prepared == 2 and opened == 2 and engaged == [['Drums'], ['Bass']] and released == [['Drums'], ['Bass']]"
  e2e_wait_until "the fake local server's record showing the two prints' roads" \
    "record_holds \"\$test\" 2>/dev/null || { cp \"\$record\" \"\$E2E_OUT/local_server.jsonl\" 2>/dev/null; false; }" 30
  cp "$record" "$E2E_OUT/local_server.jsonl" 2>/dev/null || true
  local folder
  folder=$(dirname "$project")
  [ -s "$folder/Drums.wav" ] && [ -s "$folder/Bass.wav" ] || e2e_fail "Logic Pro's bounces are missing in $folder"
}

set_up_the_logic_project
start_on_the_export_screen
press_print_key_elsewhere 1 Drums
press_print_key_elsewhere 2 Bass
print_from_the_print_settings
check_the_record
e2e_pass "two prints made in Logic Pro with the system-wide key, each printed on its own track through the local server"
