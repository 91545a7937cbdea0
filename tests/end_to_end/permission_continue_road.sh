#!/usr/bin/env bash
# End to end: a Mac that lacks Accessibility at start shows the permission
# screen; once Accessibility (and Automation) are granted while it is shown,
# both rows turn into check marks, "Continue" goes on to the sign-in form
# (no restart), and signing in there reaches the shell.
source "$(dirname "$0")/lib.sh"
e2e_begin permission_continue_road "$@"

# The development rules with Accessibility refused in front of them.
denied="$E2E_WORK/tool-rules-denied.json"
python3 - assets/development/tool_rules.json "$denied" <<'PY'
import json, sys
rules = json.load(open(sys.argv[1]))
rules["rules"].insert(0, {"tool": "osascript", "contains": ["UI elements enabled"], "stdout": "false\n"})
json.dump(rules, open(sys.argv[2], "w"), indent=2)
PY
export VELTO_TOOL_RULES="$denied"
e2e_start

e2e_find "push button" "Open permissions: Accessibility" >/dev/null
e2e_find "*" "Automation granted" >/dev/null
e2e_screenshot "$E2E_OUT/permissions.png"

# Accessibility granted in System Settings: the stand-in answers as the
# development rules do (the file is read at each call; replaced whole).
cp assets/development/tool_rules.json "$E2E_WORK/stand-ins/tool-rules.json.new"
mv "$E2E_WORK/stand-ins/tool-rules.json.new" "$E2E_WORK/stand-ins/tool-rules.json"
e2e_find "*" "Accessibility granted" 30 >/dev/null
e2e_gone "push button" "Open permissions: Accessibility"

e2e_press "push button" "Continue"
# The sign-in form, in place of the permission screen.
e2e_find "push button" "Login" 30 >/dev/null
e2e_gone "*" "Accessibility granted"
e2e_type_into text "Email" "$DEV_EMAIL"
e2e_type_into "password text" "Password" "$DEV_PASSWORD"
e2e_press "push button" "Login"
e2e_wait_event "$(e2e_screen_event AppShell)" 30
e2e_find "page tab" "Import" >/dev/null
e2e_pass "the permission screen's Continue, once both permissions were granted, led to the sign-in form and on to the shell"
