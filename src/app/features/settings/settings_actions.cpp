/*
 * Carries out the settings page's edits on the notifiers held by the StateContainer. Category
 * edits go through InstrumentClassNotifier, and where the import list depends on them,
 * InstrumentNotifier is then sorted or coloured from the updated categories, so the category
 * change has to come first. Some edits replace an entry through the notifier, others change it in
 * place through editCategory(). The rest works out what the rows and colour pickers show: the
 * count text, the circle's colour and the swatch lists, which are built once.
 */
#include "features/settings/settings_actions.h"

#include "core/config/preference_keys.h"
#include "core/daw/stored_settings/settings_persistence.h"
#include "core/daw/track_operations/color_data.h"
#include "core/utils/task_spawner.h"
#include "state/category_templates.h"
#include "state/engine_values.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"
#include "state/stored_settings.h"
#include "state/utility_states.h"

#include <QSet>

#include <algorithm>

namespace velto {

void confirmSettings(StateContainer &state, const CategoryReport &report, PreferenceStore &preferences)
{
    InstrumentClassNotifier &classes = state.instrumentClassProvider();
    InstrumentNotifier &instruments = state.instrumentNotifierProvider();
    // Nothing is reported or rearranged when the settings could not be kept.
    saveSettings(classes.categories(), importSettingsValues(instruments), preferences);
    // An empty function means that nothing is sent. The report takes its list by value, so later
    // edits do not reach a report still running.
    if (report)
        spawnGuarded(report(classes.categories()), QStringLiteral("sending the categories"));
    recolorImportList(instruments, classes, state.utilityStatesProvider());
    // The types are strung together category by category, so the category order decides first and
    // the order of types within a category second.
    InstrumentTypeList order;
    for (const auto &category : classes.categories())
        order.append(category.types);
    instruments.sortInstrumentByInstrumentTypes(order);
}

void restoreDefaults(StateContainer &state)
{
    state.instrumentNotifierProvider().restoreSettings();
    // Fresh copies: later edits never reach the templates.
    state.instrumentClassProvider().addTemplateInstruments();
}

void addCategory(InstrumentClassNotifier &categories)
{
    categories.addInstrument(InstrumentClass(kNewCategoryColor, QStringLiteral("Custom"), {}));
}

void moveCategory(StateContainer &state, qsizetype oldIndex, qsizetype dropIndex)
{
    InstrumentClassNotifier &classes = state.instrumentClassProvider();
    if (oldIndex < 0 || oldIndex >= classes.categories().size())
        return;
    // A copy, because the entry leaves the list before it is put back.
    const InstrumentClass moved = classes.categories().at(oldIndex);
    classes.removeInstrumentAt(oldIndex);
    // Removing the row moves everything below it up by one. In A B C D, dragging A (0) to drop
    // index 3 leaves B C D and an index of 2, which gives B C A D.
    if (dropIndex > oldIndex)
        --dropIndex;
    // The size is the one after the removal, so the highest index allowed appends at the end.
    dropIndex = std::clamp<qsizetype>(dropIndex, 0, classes.categories().size());
    classes.insertInstrumentAt(dropIndex, moved);
    QStringList names;
    // The names are collected after the insertion, so they are in the new order when the import
    // list is sorted by them.
    for (const auto &c : classes.categories())
        names << c.getName();
    state.instrumentNotifierProvider().sortInstrumentsByListOfStrings(names);
}

void toggleExpanded(InstrumentClassNotifier &categories, qsizetype index)
{
    InstrumentClass *category = categories.editCategory(index);
    // No category comes back for a position that cannot be edited, and then no other row is folded
    // either.
    if (!category)
        return;
    category->expanded = !category->expanded;
    // Unfolding one row folds the others, so a single picker is open afterwards; folding touches
    // no other row.
    if (category->expanded) {
        for (qsizetype i = 0; i < categories.categories().size(); ++i)
            if (i != index)
                categories.editCategory(i)->expanded = false;
    }
}

void renameCategory(InstrumentClassNotifier &categories, qsizetype index, const QString &text)
{
    if (InstrumentClass *category = categories.editCategory(index)) {
        category->name = text;
        category->id = text;
    }
}

void deleteCategory(InstrumentClassNotifier &categories, InstrumentTypeNotifier &types, qsizetype index)
{
    if (index < 0 || index >= categories.categories().size())
        return;
    // The types are handed over before the removal, since they are read from the category that is
    // about to go.
    for (const auto &type : categories.categories().at(index).types)
        types.keepInstrumentType(type);
    categories.removeInstrumentAt(index);
}

void setCategoryRoute(InstrumentClassNotifier &categories, qsizetype index, const RouteOutput &destination)
{
    categories.setInstrumentClassOutput(index, destination.getDisplayName());
}

QString instrumentCountText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 instrument") : QString::number(count) + QStringLiteral(" instruments");
}

quint32 categoryDisplayColor(const InstrumentClass &category, RunningDaw daw, const QString &colorStyle,
                             const QString &colorStyleLogic)
{
    // Each branch looks at its own style text and ignores the other. Texts that are not listed,
    // "Color palette" among them, fall through to the category's own colour; "None" is known to
    // the second branch alone.
    if (daw == RunningDaw::logic) {
        if (colorStyleLogic == u"Default" || colorStyleLogic == u"Auto (24)" || colorStyleLogic == u"Auto (96)")
            return kDefaultCategoryColor;
        return category.color;
    }
    if (colorStyle == u"Default")
        return kDefaultCategoryColor;
    if (colorStyle == u"None")
        return kOpaqueBlack;
    return category.color;
}

const QList<quint32> &proToolsSwatches()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QList<quint32> swatches = [] {
        QList<quint32> out;
        QSet<quint32> seen;
        // A repeated colour keeps its first place and is skipped afterwards: the 3 rows of 23
        // cells are 69, one more than the swatches that remain.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 23; ++column)
                if (const quint32 color = categoryPaletteColor(row, column); !seen.contains(color)) {
                    seen.insert(color);
                    out.append(color);
                }
        return out;
    }();
    return swatches;
}

const QList<quint32> &logicSwatches()
{
    static const QList<quint32> swatches = [] {
        // The palette table is keyed by colour, so it is turned round here to look a colour up by
        // its number.
        QHash<int, quint32> byNumber;
        for (auto it = logicPaletteIndices().begin(); it != logicPaletteIndices().end(); ++it)
            byNumber.insert(it.value().toInt(), it.key());
        QList<quint32> out;
        // The four rows cover 74 to 97, 2 to 25, 26 to 49 and 50 to 73, together each number from
        // 2 to 97 once. A number without a colour would give 0 and still take its place, which
        // keeps the rows at 24.
        for (int first : {74, 2, 26, 50})
            for (int n = first; n < first + 24; ++n)
                out.append(byNumber.value(n));
        return out;
    }();
    return swatches;
}

void pickSwatch(StateContainer &state, qsizetype index, quint32 color, PreferenceStore &preferences)
{
    InstrumentClassNotifier &classes = state.instrumentClassProvider();
    if (index < 0 || index >= classes.categories().size())
        return;
    // The change is made on a copy and handed back in one call, so listeners see the new colour
    // and the folded row together.
    InstrumentClass category = classes.categories().at(index);
    category.color = color;
    category.expanded = false;
    classes.updateInstrumentAt(index, category);
    // The colour map is taken after the update; taken earlier, it would still hold the old colour.
    state.instrumentNotifierProvider().reColorInstruments(classes.getColorsMap());
    prefs::writeJson(prefs::audioClasses, Json::array(), preferences);
}

void pickPlainColor(InstrumentClassNotifier &categories, qsizetype index, quint32 color)
{
    if (InstrumentClass *category = categories.editCategory(index)) {
        category->color = color;
        category->expanded = false;
    }
}

} // namespace velto
