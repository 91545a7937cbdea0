#!/usr/bin/env bash
# End to end with the keyboard alone: start the program with the development
# stand-ins, sign in by Tab, typing, Space on "Remember me" and Return on
# "Login"; reach the side bar's "Export" with Tab and open it with Return;
# open the print editor on the demo session with Return on "Create custom
# print", reach a track's box with Tab and tick it with Space, and create
# the print with Return on "Create print". Every action is a key sent to the
# program's window; the accessibility tree only tells where the focus is
# and what a control shows.
source "$(dirname "$0")/lib.sh"
e2e_begin keyboard_road "$@"
e2e_demo_session
e2e_prefs '{"isPreferencesSetTest": true}'
e2e_start

# Sign-in.
e2e_wait_event "$(e2e_screen_event Login)" 30
e2e_tab_to text "Email"
e2e_type_keys "$DEV_EMAIL"
e2e_key Tab
e2e_focused "password text" "Password" 3 || e2e_fail "Tab from the e-mail box did not reach the password box"
e2e_type_keys "$DEV_PASSWORD"
e2e_tab_to "check box" "Remember me" 10
e2e_key space
e2e_wait_state "check box" "Remember me" checked 10
e2e_tab_to "push button" "Login" 10
e2e_screenshot "$E2E_OUT/sign-in.png"
e2e_key Return
e2e_wait_event "$(e2e_screen_event AppShell)" 30
e2e_wait_log "Open Pro Tools session: Velto Demo" 30

# The side bar's "Export".
e2e_tab_to "page tab" "Export"
e2e_key Return
e2e_wait_state "page tab" "Export" checked 20
e2e_wait_log "Getting outputs export" 30

# "Create custom print": it answers once the session's tracks and routing
# are read, so Return is pressed again until the editor opens.
e2e_tab_to "push button" "Create custom print"
opened=""
for _ in $(seq 1 "$(e2e_limit 30)"); do
  e2e_key Return
  for _ in $(seq 1 10); do
    if grep -qsF "newPrint: Print 1" $(e2e_log_files) /dev/null; then opened=1; break; fi
    sleep 0.1
  done
  [ -n "$opened" ] && break
done
[ -n "$opened" ] || e2e_fail "Return on \"Create custom print\" did not open the print editor"

# The editor: a track's box reached with Tab and ticked with Space. Tab
# stays in the editor: it never reaches the side bar behind it.
e2e_find "push button" "Create print" >/dev/null
e2e_tab_to "check box" "Snare" 60
e2e_key space
e2e_wait_state "check box" "Snare" checked 10
e2e_focused "check box" "Snare" 3 || e2e_fail "the ticked box lost the focus"
for _ in $(seq 1 30); do
  e2e_key Tab
  if e2e_focused "page tab" "Export" 0.2 || e2e_focused "page tab" "Import" 0.2; then
    e2e_fail "Tab left the print editor for the side bar"
  fi
done
e2e_screenshot "$E2E_OUT/print-editor.png"
e2e_tab_to "push button" "Create print" 60
e2e_key Return
e2e_gone "push button" "Create print"
e2e_find "*" "1 track" >/dev/null
e2e_pass "signed in, opened Export, opened the print editor, ticked a track and created the print with the keyboard alone"
