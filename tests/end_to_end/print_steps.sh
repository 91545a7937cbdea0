# Steps the print roads share: two Pro Tools sessions on disk, the export
# screen, prints made with the system-wide key, "Add to queue" and the
# chooser that opens the second session. Sourced after lib.sh, with
# E2E_WORK set by e2e_begin.

# A road may name its own two sessions before it sources this file.
sessions="$E2E_WORK/sessions"
: "${first:=$sessions/Velto Demo/Velto Demo.ptx}"
: "${second:=$sessions/Velto Demo B/Velto Demo B.ptx}"
: "${first_name:=Velto Demo}"
: "${second_name:=Velto Demo B}"

# Two sessions on disk, the first one open: Kick and Snare are selected in
# the first, Piano in the second. FAKE (a JSON object) joins the fake Pro
# Tools' file ("delays"), FIRST and SECOND the sessions' ("export_errors",
# "lands_on").
set_up_the_sessions() {
  mkdir -p "$(dirname "$first")" "$(dirname "$second")"
  : >"$first"
  : >"$second"
  python3 - "$first" "$second" "${1:-{\}}" "${2:-{\}}" "${3:-{\}}" "$first_name" "$second_name" \
    >"$sessions/sessions.json" <<'PY'
import json, sys
sessions = json.load(open("assets/development/demo_session.json"))
sessions.update(json.loads(sys.argv[3]))
sessions["open"].update(json.loads(sys.argv[4]))
sessions["others"][0].update(json.loads(sys.argv[5]))
sessions["open"]["name"] = sys.argv[6]
sessions["others"][0]["name"] = sys.argv[7]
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
  e2e_wait_log "Open Pro Tools session: $first_name" 30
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
  e2e_wait_pro_tools "open['path'] == '$second'" 20
  e2e_wait_log "DEBUG SESSION CHANGE: real session path change detected" 30
  close_the_chooser "$second_name"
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
  e2e_find "push button" "Current Pro Tools session: $second_name*" 30 >/dev/null
}

