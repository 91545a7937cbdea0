# Steps the keyboard roads share. Sourced after lib.sh. Every action is a
# key sent to the program's window; the accessibility tree only tells where
# the focus is and what a control shows.

# The sign-in form: Tab to "Email", the account typed, Tab to the password,
# Space on "Remember me", Return on "Login".
sign_in_by_keys() {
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
}

# Tab pressed COUNT times while a pop-up or dialog is open: the focus never
# reaches one of the controls behind it, each given as "ROLE: NAME".
tab_stays_off() {
  local count=$1 focused behind; shift
  for _ in $(seq 1 "$count"); do
    e2e_key Tab
    focused=$(e2e_atspi focused --seconds 5)
    for behind in "$@"; do
      [ "$focused" != "$behind" ] || e2e_fail "Tab left the dialog for the $behind behind it"
    done
  done
}

# Waits (at most S seconds, default 10) until the control with the keyboard
# focus, read as "ROLE: NAME", matches the extended regular expression
# PATTERN (whole); fails with WHAT and the control that has it instead (or
# "nothing"). Prints what it found.
focus_lands_on() {
  local pattern=$1 what=$2 seconds=${3:-10} focused=""
  for _ in $(seq 1 "$(( $(e2e_limit "$seconds") * 5 ))"); do
    focused=$(e2e_atspi focused --seconds 2 2>/dev/null || true)
    if [[ "$focused" =~ ^($pattern)$ ]]; then printf '%s\n' "$focused"; return 0; fi
    sleep 0.2
  done
  e2e_fail "$what: the focus is on ${focused:-nothing}, not on $pattern"
}
