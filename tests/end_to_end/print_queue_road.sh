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
  xdotool windowmove --sync "$E2E_WINDOW" 0 0 || true
  xdotool windowsize --sync "$E2E_WINDOW" 1200 1000 || true
  e2e_pause 1
  e2e_window_size
  [ "$E2E_WIDTH" = 1200 ] && [ "$E2E_HEIGHT" = 1000 ] || e2e_fail "the window could not be enlarged (${E2E_WIDTH}x${E2E_HEIGHT})"
  # The sidebar's "Export" button.
  e2e_click 40 150
  e2e_wait_log "Getting outputs export" 30
  e2e_pause 2
}

log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# The system-wide grouped-print key pressed while another program's window
# has the focus, as Pro Tools would; waits for the print named NAME (a
# print of one track takes the track's name without asking).
press_print_key_elsewhere() {
  local made=$1 name=$2 other_pid other="" pressed=""
  xmessage -geometry 360x120+880+40 "Pro Tools (stand-in window)" &
  other_pid=$!
  for _ in $(seq 1 50); do
    other=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1 || true)
    [ -n "$other" ] && break
    e2e_pause 0.1
  done
  [ -n "$other" ] || e2e_fail "the other window did not open"
  for _ in $(seq 1 10); do
    xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other" || true
    e2e_key ctrl+alt+c
    for _ in $(seq 1 30); do
      if [ "$(log_count "CREATING PRINT FROM HOTKEY")" -ge "$made" ]; then pressed=1; break; fi
      e2e_pause 0.1
    done
    [ -n "$pressed" ] && break
  done
  kill "$other_pid" 2>/dev/null || true
  wait "$other_pid" 2>/dev/null || true
  [ -n "$pressed" ] || e2e_fail "the system-wide key never made print $made"
  if [ "$name" != Piano ]; then e2e_wait_log "Track name set: $name" 20; fi
  e2e_pause 3
}

# "Set parameters", the upload project chosen in the library, then "Add to
# queue": the session joins the queue and the Pro Tools chooser opens.
add_to_queue_with_the_upload_project() {
  e2e_open_print_settings "$E2E_WIDTH" "$E2E_HEIGHT"
  local dx=$E2E_DX dy=$E2E_DY lx=$((E2E_WIDTH / 2 - 250)) ly=$((E2E_HEIGHT / 2 - 300))
  if [ "${1:-}" = library ]; then
    e2e_click $((dx + 100)) $((dy + 648))
    for _ in $(seq 1 100); do
      grep -qs '"path":"/api/v0/projects"' "$E2E_WORK/logs/zarido.jsonl" && break
      e2e_pause 0.1
    done
    e2e_pause 1
    e2e_click $((lx + 248)) $((ly + 165))
    e2e_pause 0.5
    e2e_click $((lx + 438)) $((ly + 564))
    e2e_pause 1
  fi
  e2e_click $((dx + 642)) $((dy + 762))
  e2e_pause 3
  e2e_screenshot "$E2E_OUT/chooser-$(date +%s).png"
}

# The chooser (centred in the window of 1200 x 1000): "Open existing
# session", then the second session in the file dialog; the fake Pro Tools
# opens it. The chooser then shows it as the current session: its tile
# closes the chooser.
open_the_second_session_from_the_chooser() {
  e2e_click 547 515
  e2e_focus_file_dialog
  e2e_type "$second"
  e2e_key Return
  e2e_wait_pro_tools "open['name'] == 'Velto Demo B'" 20
  e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
  e2e_pause 3
  close_the_chooser
}

# The chooser's current-session tile closes it.
close_the_chooser() {
  e2e_click 573 471
  e2e_pause 1
}

# "Refresh session" of the notice that the session changed: a fresh export
# screen on the second session.
refresh_the_changed_session() {
  local reads
  reads=$(log_count "Getting outputs export")
  e2e_screenshot "$E2E_OUT/session-changed.png"
  e2e_click 682 656
  for _ in $(seq 1 150); do
    [ "$(log_count "Getting outputs export")" -gt "$reads" ] && break
    e2e_pause 0.2
  done
  [ "$(log_count "Getting outputs export")" -gt "$reads" ] || e2e_fail "the export screen was not read again"
  e2e_pause 2
}

# The export queue panel under the top bar: the chevron unfolds its rows;
# the first row's recall button opens that session again on the export
# screen.
recall_the_first_session() {
  e2e_click 97 104
  e2e_pause 1
  e2e_screenshot "$E2E_OUT/queue-panel.png"
  e2e_click 1133 152
  e2e_wait_pro_tools "open['name'] == 'Velto Demo'" 30
  e2e_wait_log "DEBUG RECALL: After opening session" 30
  e2e_pause 3
  e2e_screenshot "$E2E_OUT/recalled.png"
}

# "Print queue" of the panel: the open session joins the queue again, the
# bounce page bounces every queued session.
print_the_queue() {
  e2e_click 1104 104
  e2e_wait_log "completed Zarido upload for Groove" 120
  e2e_wait_log "completed Zarido upload for Piano" 120
  e2e_pause 1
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
close_the_chooser
recall_the_first_session
press_print_key_elsewhere 3 Groove
print_the_queue
check_the_bounces
e2e_pass "two sessions' prints queued, the first recalled and given another print, and the whole queue bounced and uploaded"
