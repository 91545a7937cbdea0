#!/usr/bin/env bash
# End to end, one print run at a time: two Pro Tools sessions are queued
# and printed; the fake Pro Tools refuses the first session's bounce and
# takes its time over each bounce. While the second session prints, "Back"
# leaves the run going, and "Print" again starts no second run: the bounce
# page of the running one comes back. "Resume printing" is offered only
# once the run has ended, and prints the failed session again, in that
# session.
source "$(dirname "$0")/lib.sh"
e2e_begin print_run_road "$@"
source "$(dirname "$0")/print_steps.sh"

# The print settings dialog's "Print".
press_print() {
  e2e_press "push button" "Set parameters"
  e2e_find "push button" "Print" 30 >/dev/null
  e2e_press "push button" "Print"
}

# The first session's print is refused, the walk goes on to the second.
print_both_sessions() {
  press_print
  e2e_wait_log "Export failed for Rhythm" 120
  e2e_wait_log "Bouncing Piano" 120
  e2e_gone "push button" "Resume printing" 5
  e2e_screenshot "$E2E_OUT/printing.png"
}

# "Back" while Piano bounces: the page goes, the run does not.
leave_and_print_again() {
  e2e_press "push button" "Back"
  e2e_gone "push button" "Stop printing"
  press_print
  e2e_wait_log "Print refused: Printing is running." 20
  # The page of the run under way, not a new run.
  e2e_find "push button" "Stop printing" 30 >/dev/null
  e2e_screenshot "$E2E_OUT/shown-again.png"
  [ "$(log_count "Printing started")" = 1 ] || e2e_fail "a second print run started"
}

# Once the run has ended (with the first session failed), "Resume printing"
# prints that session again, opening it first.
resume_the_failed_session() {
  e2e_find "push button" "Resume printing" 120 >/dev/null
  e2e_find "label" "Bounce stopped" 5 >/dev/null
  e2e_press "push button" "Resume printing"
  e2e_wait_pro_tools "open['name'] == 'Velto Demo'" 60
  e2e_find "label" "Bounce completed" 120 >/dev/null
  e2e_screenshot "$E2E_OUT/resumed.png"
}

check_the_bounces() {
  [ -s "$(dirname "$first")/Bounced Files/Rhythm.wav" ] || e2e_fail "the first session has no Rhythm.wav"
  [ -s "$(dirname "$second")/Bounced Files/Piano.wav" ] || e2e_fail "the second session has no Piano.wav"
  [ ! -e "$(dirname "$second")/Bounced Files/Rhythm.wav" ] || e2e_fail "Rhythm was bounced in the second session"
  [ "$(log_count "Printing started")" = 2 ] || e2e_fail "not exactly one run and one resume"
  [ "$(log_count "Bouncing Piano")" = 1 ] || e2e_fail "Piano was bounced more than once"
}

set_up_the_sessions '{"delays": {"ExportMix": 1500}}' '{"export_errors": 3}'
start_on_the_export_screen
press_print_key_elsewhere 1 Rhythm
add_to_queue_with_the_upload_project
open_the_second_session_from_the_chooser
refresh_the_changed_session
press_print_key_elsewhere 2 Piano
print_both_sessions
leave_and_print_again
resume_the_failed_session
check_the_bounces
e2e_pass "one print run at a time: Back and Print again showed the running run, and Resume printed the failed session in its own session"
