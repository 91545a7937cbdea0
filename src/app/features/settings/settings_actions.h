#pragma once

// What the settings page does to the shared state, apart from its widgets:
// Confirm, Restore, the category table's add and move, and the category
// row's and colour pickers' edits. Rows and pickers address a category by
// its position, never by its id, which the user may make equal to another.

#include "core/models/daw.h"
#include "core/models/instrument_class.h"
#include "core/models/route_output.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class PreferenceStore;

class InstrumentClassNotifier;
class InstrumentNotifier;
class InstrumentTypeNotifier;
class StateContainer;

// Sends the categories to the backend ("instrument_list"); the program's is
// sendInstrumentClassesToSupa.
using CategoryReport = std::function<QCoro::Task<void>(InstrumentClassList)>;

// The default category colour (Pro Tools palette cell 3_22), the colour of
// the styles "Default", "Auto (24)" and "Auto (96)".
inline constexpr quint32 kDefaultCategoryColor = 0xFF102E52;
inline constexpr quint32 kOpaqueBlack = 0xFF000000;
// The colour of a category made with "+ Add category".
inline constexpr quint32 kNewCategoryColor = 0xFF122052;

// Confirm: starts the report of the categories (not awaited), stores the
// categories and the import settings (and "isPreferencesSetTest" true),
// re-colours the import list by the colour style and orders it by the
// categories' instrument types.
void confirmSettings(StateContainer &state, const CategoryReport &report, PreferenceStore &preferences);

// "Restore to default": the restored import settings and fresh copies of
// the category templates; the Logic Pro import and clip options, the
// conversion rows, the custom types and the import list stay. Nothing is
// stored.
void restoreDefaults(StateContainer &state);

// "+ Add category": a category "Custom" (Custom-1, Custom-2, ... when the
// id is taken) without types or destination.
void addCategory(InstrumentClassNotifier &categories);

// A dragged category dropped at `dropIndex`, counted in the list as it was
// before the move; the import list then follows the new category order.
void moveCategory(StateContainer &state, qsizetype oldIndex, qsizetype dropIndex);

// Unfolds the row's colour picker, folding every other row; or folds it.
void toggleExpanded(InstrumentClassNotifier &categories, qsizetype index);
// Typing in the name field: the name and the id become the text as typed.
void renameCategory(InstrumentClassNotifier &categories, qsizetype index, const QString &text);
// Removes the category; each of its types missing from the global list
// joins it (unannounced, unsaved).
void deleteCategory(InstrumentClassNotifier &categories, InstrumentTypeNotifier &types, qsizetype index);
// Stores the destination's display name as the category's route.
void setCategoryRoute(InstrumentClassNotifier &categories, qsizetype index, const RouteOutput &destination);

// "1 instrument", "0 instruments", "12 instruments".
QString instrumentCountText(qsizetype count);

// The colour of a category's circle: by the Logic Pro colour style when the
// detected DAW is Logic Pro, else by the Pro Tools one.
quint32 categoryDisplayColor(const InstrumentClass &category, RunningDaw daw, const QString &colorStyle,
                             const QString &colorStyleLogic);

// The colour pickers' swatches: the distinct Pro Tools palette colours row
// by row (68), and the 96 Logic Pro colours in rows of 24 starting with the
// colours numbered 74 to 97.
const QList<quint32> &proToolsSwatches();
const QList<quint32> &logicSwatches();
inline constexpr int kProToolsSwatchesPerLine = 23;
inline constexpr int kLogicSwatchesPerLine = 24;

// A swatch pick: the category takes the colour, folds, replaces itself in
// the list (notifying), the import list takes the categories' colours, and
// "audioClasses" is stored as an empty list.
void pickSwatch(StateContainer &state, qsizetype index, quint32 color, PreferenceStore &preferences);
// "None" (black) and "Default": the category alone changes; nobody is told,
// nothing is re-coloured or stored.
void pickPlainColor(InstrumentClassNotifier &categories, qsizetype index, quint32 color);

} // namespace velto
