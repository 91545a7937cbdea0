#!/usr/bin/env bash
# End to end: starts the built program with the development stand-ins under
# a virtual display, types the development account (the one the README
# gives) into the real sign-in form through its accessibility tree, presses
# "Login" and waits until the shell is on screen (the analytics stand-in
# receives the shell's screen view, the side bar's modules show).
source "$(dirname "$0")/lib.sh"
e2e_begin sign_in_through_the_form "$@"
e2e_start
e2e_sign_in
e2e_find "page tab" "Import" >/dev/null
e2e_find "page tab" "Export" >/dev/null
e2e_pass "signed in and reached the shell"
