#!/usr/bin/env bash
# End to end, the print queue: two Pro Tools sessions' prints go into the
# export queue ("Add to queue" in the print settings, then the second
# session opened through the chooser), the first session is recalled from
# the export queue panel and given one more print, and "Print queue" of the
# panel bounces both sessions: the fake Pro Tools writes every print into
# its session's "Bounced Files" and the fake upload service receives them.
source "$(dirname "$0")/lib.sh"
e2e_begin print_queue_road "$@"

sessions="$E2E_WORK/sessions"
first="$sessions/Velto Demo/Velto Demo.ptx"
second="$sessions/Velto Demo B/Velto Demo B.ptx"
received="$E2E_WORK/stand-ins/zarido-received"

# Two sessions on disk, the first one open: Kick and Snare are selected in
# the first, Piano in the second.
set_up_the_sessions() {
  mkdir -p "$(dirname "$first")" "$(dirname "$second")"
  : >"$first"
  : >"$second"
  python3 - "$first" "$second" >"$sessions/sessions.json" <<'PY'
import json, sys
sessions = json.load(open("assets/development/demo_session.json"))
sessions["open"]["path"] = sys.argv[1]
for track in sessions["open"]["tracks"]:
    track["selected"] = track["name"] in ("Kick", "Snare")
other = sessions["others"][0]
other["path"] = sys.argv[2]
for track in other["tracks"]:
    track["selected"] = track["name"] == "Piano"
print(json.dumps(sessions))
PY
  export VELTO_DEMO_SESSIONS="$sessions/sessions.json"
  export FAKE_TOOL_LOG="$E2E_WORK/tool_calls.jsonl"
}

start_on_the_export_screen() {
  e2e_prefs '{"isPreferencesSetTest": true, "zarido_token": "zr-token-7f3a"}'
  e2e_start
  # The print-name prompt answers "Rhythm", then "Groove"; the I/O Setup
  # shows two outputs (one active) and one active bus.
  python3 - "$FAKE_TOOL_RULES" <<'PY'
import json, sys
rules = json.load(open(sys.argv[1]))
separator = "\u001f"
rules["rules"][:0] = [
    {"tool": "osascript", "contains": ["Name your print"], "id": 1,
     "responses": [{"stderr": "Rhythm\n"}, {"stderr": "Groove\n"}]},
    {"tool": "osascript", "contains": ["@@@Velto@@@"],
     "stderr": "2\nOut 1-2 Active. " + separator + "Out 3-4 Inactive. \n@@@Velto@@@\n1\nMix Bus Active. \n"},
]
json.dump(rules, open(sys.argv[1], "w"))
PY
  e2e_sign_in
  e2e_wait_log "Open Pro Tools session: Velto Demo" 30
  # The side bar's "Export".
  e2e_press "page tab" "Export"
  e2e_wait_log "Getting outputs export" 30
}

# Lines of the program's log that hold TEXT, counted.
log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# The system-wide grouped-print key pressed while another program's window
# has the focus, as Pro Tools would; waits for the print named NAME in the
# prints table (a print of one track takes the track's name without
# asking).
press_print_key_elsewhere() {
  local made=$1 name=$2
  e2e_key_elsewhere ctrl+alt+c "print $made made" \
    "[ \"\$(log_count 'CREATING PRINT FROM HOTKEY')\" -ge $made ]" 30
  if [ "$name" != Piano ]; then e2e_wait_log "Track name set: $name" 20; fi
  e2e_find "push button" "Edit $name" 30 >/dev/null
}

# "Set parameters", the upload project chosen in the library, then "Add to
# queue": the session joins the queue and the Pro Tools chooser opens.
add_to_queue_with_the_upload_project() {
  e2e_press "push button" "Set parameters"
  if [ "${1:-}" = library ]; then
    e2e_press "push button" "Open library" 30
    e2e_wait_until "the library asked the upload service for the projects" \
      "grep -qs '\"path\":\"/api/v0/projects\"' '$E2E_WORK/logs/zarido.jsonl'" 10
    e2e_press "list item" "Velto Demo Mixes"
    e2e_wait_state "list item" "Velto Demo Mixes" checked
    e2e_press "push button" "Confirm"
    e2e_gone "list item" "Velto Demo Mixes"
  fi
  e2e_press "push button" "Add to queue" 30
  e2e_find "menu item" "Open existing session" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/chooser-$(date +%s).png"
}

# The chooser: "Open existing session", then the second session in the
# file dialog; the fake Pro Tools opens it.
open_the_second_session_from_the_chooser() {
  e2e_press "menu item" "Open existing session"
  e2e_pick_in_file_dialog "$second"
  e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
  e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
  close_the_chooser "Velto Demo B"
}

# The chooser shows the open session and its tile closes it, unless the
# program has already closed the chooser itself.
close_the_chooser() {
  local tile="Current session: $1*"
  if e2e_atspi find "menu item" "$tile" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
    e2e_press "menu item" "$tile"
    e2e_gone "menu item" "$tile"
  fi
}

# "Refresh session" of the notice that the session changed: a fresh export
# screen on the second session.
refresh_the_changed_session() {
  local reads
  reads=$(log_count "Getting outputs export")
  e2e_find "push button" "Refresh session" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/session-changed.png"
  e2e_press "push button" "Refresh session"
  e2e_wait_until "the export screen read again" \
    "[ \"\$(log_count 'Getting outputs export')\" -gt $reads ]" 30
  e2e_gone "push button" "Refresh session"
  e2e_find "push button" "Current Pro Tools session: Velto Demo B*" 30 >/dev/null
}

# The export queue panel under the top bar: the chevron unfolds its rows;
# the first row's recall button opens that session again on the export
# screen, with its print.
recall_the_first_session() {
  e2e_press "push button" "Show the queued sessions"
  e2e_find "push button" "Run again: Velto Demo B" >/dev/null
  e2e_screenshot "$E2E_OUT/queue-panel.png"
  e2e_press "push button" "Run again: Velto Demo"
  e2e_wait_pro_tools "open['name'] == 'Velto Demo'" 30
  e2e_wait_log "DEBUG RECALL: After opening session" 30
  e2e_find "push button" "Edit Rhythm" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/recalled.png"
}

# "Print queue" of the panel: the open session joins the queue again, the
# bounce page bounces every queued session.
print_the_queue() {
  e2e_press "push button" "Print queue"
  e2e_wait_log "completed Zarido upload for Groove" 120
  e2e_wait_log "completed Zarido upload for Piano" 120
  e2e_screenshot "$E2E_OUT/bounced.png"
}

check_the_bounces() {
  local name file
  for name in Rhythm Groove; do
    file="$(dirname "$first")/Bounced Files/$name.wav"
    [ -s "$file" ] || e2e_fail "the first session has no bounce $file"
    cmp -s "$file" "$received/$name.wav" || e2e_fail "the upload service did not receive $name.wav as bounced"
  done
  file="$(dirname "$second")/Bounced Files/Piano.wav"
  [ -s "$file" ] || e2e_fail "the second session has no bounce $file"
  cmp -s "$file" "$received/Piano.wav" || e2e_fail "the upload service did not receive Piano.wav as bounced"
  [ "$(log_count "completed Zarido upload for Rhythm")" = 1 ] || e2e_fail "Rhythm was not uploaded exactly once"
}

set_up_the_sessions
start_on_the_export_screen
press_print_key_elsewhere 1 Rhythm
add_to_queue_with_the_upload_project library
open_the_second_session_from_the_chooser
refresh_the_changed_session
press_print_key_elsewhere 2 Piano
add_to_queue_with_the_upload_project
close_the_chooser "Velto Demo B"
recall_the_first_session
press_print_key_elsewhere 3 Groove
print_the_queue
check_the_bounces
e2e_pass "two sessions' prints queued, the first recalled and given another print, and the whole queue bounced and uploaded"
