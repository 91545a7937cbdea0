#!/usr/bin/env bash
# End to end, the export queue with two sessions of one name in different
# folders: "Song" in A and "Song" in B each queued with a print. Opening the
# first one again lands Pro Tools on the second (as a same-named session
# picked up elsewhere would). "Print queue": the first session's card reads
# "Failed" and the fake Pro Tools bounced nothing for it; the second
# session's print is bounced into its own folder.
source "$(dirname "$0")/lib.sh"
e2e_begin same_name_queue_road "$@"

sessions="$E2E_WORK/sessions"
first="$sessions/A/Song/Song.ptx"
second="$sessions/B/Song/Song.ptx"

# The two sessions on disk, the first one open: Kick and Snare are selected
# in the first, Piano in the second. The fake Pro Tools opens the second
# when asked for the first.
set_up_the_sessions() {
  mkdir -p "$(dirname "$first")" "$(dirname "$second")"
  : >"$first"
  : >"$second"
  python3 - "$first" "$second" >"$sessions/sessions.json" <<'PY'
import json, sys
sessions = json.load(open("assets/development/demo_session.json"))
first = sessions["open"]
first["name"] = "Song"
first["path"] = sys.argv[1]
first["lands_on"] = sys.argv[2]
for track in first["tracks"]:
    track["selected"] = track["name"] in ("Kick", "Snare")
second = sessions["others"][0]
second["name"] = "Song"
second["path"] = sys.argv[2]
for track in second["tracks"]:
    track["selected"] = track["name"] == "Piano"
print(json.dumps(sessions))
PY
  export VELTO_DEMO_SESSIONS="$sessions/sessions.json"
}

start_on_the_export_screen() {
  e2e_prefs '{"isPreferencesSetTest": true}'
  e2e_start
  # The print-name prompt answers "Rhythm"; the I/O Setup shows two outputs
  # (one active) and one active bus.
  python3 - "$FAKE_TOOL_RULES" <<'PY'
import json, sys
rules = json.load(open(sys.argv[1]))
separator = "\u001f"
rules["rules"][:0] = [
    {"tool": "osascript", "contains": ["Name your print"], "id": 1, "responses": [{"stderr": "Rhythm\n"}]},
    {"tool": "osascript", "contains": ["@@@Velto@@@"],
     "stderr": "2\nOut 1-2 Active. " + separator + "Out 3-4 Inactive. \n@@@Velto@@@\n1\nMix Bus Active. \n"},
]
json.dump(rules, open(sys.argv[1], "w"))
PY
  e2e_sign_in
  e2e_wait_log "Open Pro Tools session: Song" 30
  e2e_press "page tab" "Export"
  e2e_wait_log "Getting outputs export" 30
}

log_count() { cat $(e2e_log_files) /dev/null | grep -cF -- "$1" || true; }

# The system-wide grouped-print key pressed while another program's window
# has the focus; waits for the print NAME in the prints table.
press_print_key_elsewhere() {
  local made=$1 name=$2
  e2e_key_elsewhere ctrl+alt+c "print $made made" \
    "[ \"\$(log_count 'CREATING PRINT FROM HOTKEY')\" -ge $made ]" 30
  if [ "$name" != Piano ]; then e2e_wait_log "Track name set: $name" 20; fi
  e2e_find "push button" "Edit $name" 30 >/dev/null
}

# "Set parameters", then "Add to queue": the session joins the queue and the
# Pro Tools chooser opens.
add_to_queue() {
  e2e_press "push button" "Set parameters"
  e2e_press "push button" "Add to queue" 30
  e2e_find "menu item" "Open existing session" 30 >/dev/null
}

# The chooser's "Open existing session" with the second file: the fake Pro
# Tools opens it; the notice of the changed session refreshes the screen.
open_the_second_session() {
  local reads
  e2e_press "menu item" "Open existing session"
  e2e_pick_in_file_dialog "$second"
  e2e_wait_pro_tools "open['path'] == '$second'" 20
  e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
  close_the_chooser
  reads=$(log_count "Getting outputs export")
  e2e_press "push button" "Refresh session" 30
  e2e_wait_until "the export screen read again" \
    "[ \"\$(log_count 'Getting outputs export')\" -gt $reads ]" 30
  e2e_gone "push button" "Refresh session"
}

# The chooser shows the open session and its tile closes it, unless the
# program has already closed the chooser itself.
close_the_chooser() {
  local tile="Current session: Song*"
  if e2e_atspi find "menu item" "$tile" --seconds "$(e2e_limit 5)" >/dev/null 2>&1; then
    e2e_press "menu item" "$tile"
    e2e_gone "menu item" "$tile"
  fi
}

print_the_queue() {
  e2e_press "push button" "Print queue"
  e2e_find "push button" "Song, Failed*" 120 >/dev/null
  e2e_find "push button" "Song, Completed" 120 >/dev/null
  e2e_screenshot "$E2E_OUT/bounced.png"
}

check_the_bounces() {
  local piano="$(dirname "$second")/Bounced Files/Piano.wav"
  [ -s "$piano" ] || e2e_fail "the second session has no bounce $piano"
  if find "$sessions" -name 'Rhythm*' | grep -q .; then
    e2e_fail "the first session's print was bounced: $(find "$sessions" -name 'Rhythm*')"
  fi
  e2e_pro_tools_holds "all(s['path'] != '$first' or not s.get('bounces') for s in [open] + sessions['others'])" ||
    e2e_fail "the fake Pro Tools bounced something for the first session"
  e2e_pro_tools_holds "sum(len(s.get('bounces', [])) for s in [open] + sessions['others']) == 1" ||
    e2e_fail "the fake Pro Tools bounced more than the second session's one print"
  e2e_pro_tools_holds "open['path'] == '$second'" || e2e_fail "Pro Tools does not show the second session"
  [ "$(log_count "The session could not be opened: Pro Tools shows \"Song\" ($second)")" -ge 1 ] ||
    e2e_fail "the log does not say why the first session failed"
}

set_up_the_sessions
start_on_the_export_screen
press_print_key_elsewhere 1 Rhythm
add_to_queue
open_the_second_session
press_print_key_elsewhere 2 Piano
add_to_queue
close_the_chooser
print_the_queue
check_the_bounces
e2e_pass "of two queued sessions named Song, the one whose open landed on the other failed and nothing was bounced for it"
