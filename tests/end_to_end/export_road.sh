#!/usr/bin/env bash
# End to end, the export road: start the program with the development
# stand-ins, sign in, open the export screen on the demo session (Kick and
# Snare selected in Pro Tools), and, while another program's window has the
# keyboard focus, press the system-wide key Ctrl+Alt+C: a grouped print of
# the two tracks appears, named through the print-name prompt. Then "Set
# parameters", choose the upload service's project in its library (the
# token is the one an earlier version left in the preferences, which the
# program moves into its secret store), and "Print": the fake Pro Tools
# writes the bounce, the bounce page reaches "Bounce completed", and the
# file arrives at the fake upload service. The window keeps its default
# size; every control is pressed through the accessibility tree.
source "$(dirname "$0")/lib.sh"
e2e_begin export_road "$@"

# The demo session, kept in the scratch folder, with two tracks selected.
e2e_demo_session Kick Snare
session_dir=$E2E_SESSION_DIR
received="$E2E_WORK/stand-ins/zarido-received"

e2e_prefs '{"isPreferencesSetTest": true, "zarido_token": "zr-token-7f3a"}'
e2e_start
# On a Mac these are AppleScript dialogs and Pro Tools' I/O Setup window:
# the print-name prompt answers a name, the I/O Setup shows two outputs
# (one active) and one active bus.
python3 - "$FAKE_TOOL_RULES" <<'PY'
import json, sys
rules = json.load(open(sys.argv[1]))
separator = "\u001f"
rules["rules"][:0] = [
    {"tool": "osascript", "contains": ["Name your print"], "stderr": "Rhythm\n"},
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

# Another program has the keyboard focus, as Pro Tools would; the key is
# pressed there (again, while the export screen is still starting up).
xmessage -geometry 360x120+880+40 "Pro Tools (stand-in window)" &
other_pid=$!
other=""
for _ in $(seq 1 50); do
  other=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1 || true)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || e2e_fail "the other window did not open"
pressed=""
for _ in $(seq 1 10); do
  xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other" || true
  [ "$(xdotool getwindowfocus)" = "$other" ] || e2e_fail "the other window does not have the focus"
  e2e_key ctrl+alt+c
  for _ in $(seq 1 30); do
    if grep -qsF "Shortcut print key pressed" $(e2e_log_files) /dev/null; then pressed=1; break; fi
    sleep 0.1
  done
  [ -n "$pressed" ] && break
done
[ -n "$pressed" ] || e2e_fail "the system-wide key never reached the program"
e2e_wait_log "CREATING PRINT FROM HOTKEY" 10
e2e_wait_log "Track name set: Rhythm" 20
kill "$other_pid" 2>/dev/null || true
wait "$other_pid" 2>/dev/null || true
# The print in the table.
e2e_find text "Print name" >/dev/null
e2e_screenshot "$E2E_OUT/shortcut-print.png"

# The print settings dialog ("Set parameters" in the prints' footer), its
# "Open library" button in the Location card.
e2e_press "push button" "Set parameters"
e2e_press "push button" "Open library" 30
e2e_wait_log "Zarido token moved from the preferences to the secret store." 20
e2e_wait_until "the library asked the upload service for the projects" \
  "grep -qs '\"path\":\"/api/v0/projects\"' '$E2E_WORK/logs/zarido.jsonl'" 10
# The library: the project (its picture fetched from the service), then
# Confirm.
e2e_press "list item" "Velto Demo Mixes"
e2e_wait_state "list item" "Velto Demo Mixes" checked
e2e_wait_until "the library fetched the project's picture" \
  "grep -qs '\"path\":\"/artwork/p1.png\"' '$E2E_WORK/logs/zarido.jsonl'" 10
e2e_screenshot "$E2E_OUT/library.png"
e2e_press "push button" "Confirm"
e2e_gone "list item" "Velto Demo Mixes"
# Opened again (the button now bears the project's name), the library shows
# the chosen project with the picture it kept: the service is not asked for
# it again.
e2e_press "push button" "Velto Demo Mixes" 30
e2e_wait_state "list item" "Velto Demo Mixes" checked
e2e_press "push button" "Confirm"
e2e_gone "list item" "Velto Demo Mixes"
artwork_requests=$(grep -c '"path":"/artwork/p1.png"' "$E2E_WORK/logs/zarido.jsonl" || true)
[ "$artwork_requests" = 1 ] || e2e_fail "the project's picture was asked for $artwork_requests times, not once"
e2e_screenshot "$E2E_OUT/print-settings.png"
# "Print".
e2e_press "push button" "Print"
e2e_wait_log "Bouncing Rhythm" 30
e2e_wait_log "completed Zarido upload for Rhythm" 60

bounce="$session_dir/Bounced Files/Rhythm.wav"
[ -s "$bounce" ] || e2e_fail "the fake Pro Tools wrote no bounce at $bounce"
[ -s "$received/Rhythm.wav" ] || e2e_fail "the upload service received no Rhythm.wav"
cmp -s "$bounce" "$received/Rhythm.wav" || e2e_fail "the uploaded file differs from the bounce"
grep -qsF "file correctly uploaded!" $(e2e_log_files) || e2e_fail "the program did not see the upload succeed"
if grep -qsF -e "zr-token-7f3a" -e "sig-0c9e21" $(e2e_log_files); then
  e2e_fail "the program's log holds the upload token or the signed address"
fi
e2e_pass "a print made with the system-wide key in another window, bounced by the fake Pro Tools and uploaded to the project chosen in the library"
