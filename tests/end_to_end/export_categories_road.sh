#!/usr/bin/env bash
# End to end, the export categories road: sign in, open the export screen's
# "Export settings" (the export categories page), give the stored category
# "Drums" the name "Drum Bus" through the accessibility interface alone
# (its editable text replaced, as a screen reader, dictation or assistive
# typing does: no key is pressed) and press "Confirm". The stored
# preferences hold the new name; the program is then ended and started
# again on the same home folder, and the page shows "Drum Bus", read back
# through the accessibility tree.
source "$(dirname "$0")/lib.sh"
e2e_begin export_categories_road "$@"

e2e_demo_session
categories=$(python3 - <<'PY'
import json
print(json.dumps(json.dumps({"categories": [{"id": "drums", "categoryName": "Drums",
                                             "routeOutput": {"name": "Bus 3 Drums", "type": "bus"},
                                             "color": 0xFFFF6B3D, "match": False, "selected": False}],
                             "version": "export"})))
PY
)
e2e_prefs "{\"isPreferencesSetTest\": true, \"export_categories\": $categories}"
prefs="$E2E_WORK/home/.config/Velto/preferences.json"
# The names of the stored export categories, one a line.
stored_names() {
  python3 - "$prefs" <<'PY'
import json, sys
def value(raw):
    return json.loads(raw) if isinstance(raw, str) else raw
try:
    store = json.load(open(sys.argv[1]))
    for c in value(store.get("export_categories", "{}")).get("categories", []):
        print(c.get("categoryName"))
except (OSError, ValueError):
    pass
PY
}
[ "$(stored_names)" = "Drums" ] || e2e_fail "the road's own preferences do not hold the category"

open_categories_page() {
  e2e_press "page tab" "Export"
  e2e_press "push button" "Export settings" 30
  e2e_find text "Category name" 30 >/dev/null
}

e2e_start
e2e_sign_in
open_categories_page
[ "$(e2e_text text "Category name")" = "Drums" ] || e2e_fail "the page does not show the stored category"
# The text set through the tree; the field shows it.
e2e_type_into text "Category name" "Drum Bus"
e2e_wait_until 'the field showing "Drum Bus"' '[ "$(e2e_text text "Category name")" = "Drum Bus" ]' 10
e2e_screenshot "$E2E_OUT/renamed.png"
e2e_press "push button" "Confirm"
e2e_gone "push button" "Confirm"
e2e_wait_until 'the stored category named "Drum Bus"' '[ "$(stored_names)" = "Drum Bus" ]' 10

# The program ends (as a quit does) and starts again on the same home.
kill -TERM "$E2E_PID"
e2e_wait_until "the program to end" '! kill -0 "$E2E_PID" 2>/dev/null' 20
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""
[ "$(stored_names)" = "Drum Bus" ] || e2e_fail "the stored category lost its name when the program ended"
e2e_launch
e2e_wait_window
e2e_sign_in
open_categories_page
shown=$(e2e_text text "Category name")
[ "$shown" = "Drum Bus" ] || e2e_fail "after a new start the category is shown as \"$shown\", not \"Drum Bus\""
e2e_pass "a category name given through the accessibility interface was stored on Confirm and shown again after a new start"
