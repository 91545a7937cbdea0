/*
 * Checks that the record holders of a StateContainer pass on the changes of what they hold.
 * Changes are made through the holder's arrow operator, ChangeCounter counts the holder's
 * notifications, and take() reads the count and starts it again at zero. One test covers a
 * category list whose members notify on their own, the other the export settings and the format
 * list.
 */
#include "core/models/audio_format_list.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "state/record_holder.h"
#include "state/state_container.h"

#include "support/change_counter.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

ExportCategory exportCategory(const char *id)
{
    ExportCategory::Init init;
    init.id = QString::fromUtf8(id);
    init.categoryName = init.id;
    return ExportCategory(std::move(init));
}

TEST(ExportHoldersTest, AChangeOfAHeldCategoryIsTheHoldersChangeUntilItIsRemoved)
{
    StateContainer state;
    auto &holder = state.exportCategoriesProvider();
    test::ChangeCounter counter(holder);
    holder->addCategory(exportCategory("drums"));
    holder->addCategory(exportCategory("keys"));
    EXPECT_EQ(counter.take(), 2);

    holder->category(0).setColor(0xFF00FF00);
    EXPECT_EQ(counter.take(), 1);

    // Copied first, since the removal takes the element out of the list and the notification below
    // still needs the category.
    const ExportCategory removed = holder->categories()[0];
    holder->removeCategory(holder->categories()[0]);
    EXPECT_EQ(counter.take(), 1);
    removed.notifyListeners(); // a category no longer held is not heard
    EXPECT_EQ(counter.take(), 0);

    // Replacing the record as a whole keeps the holder listening.
    ExportLocalData other;
    other.addCategory(exportCategory("bass"));
    holder.set(other);
    EXPECT_EQ(counter.take(), 1);
    holder->category(0).setSelected(true);
    EXPECT_EQ(counter.take(), 1);
}

TEST(ExportHoldersTest, TheExportSettingsAndFormatsNotifyThroughTheirHolders)
{
    StateContainer state;
    test::ChangeCounter exportCounter(state.exportProvider());
    state.exportProvider()->setSampleRate(48000);
    EXPECT_EQ(state.exportProvider()->sampleRate, 48000);
    EXPECT_EQ(exportCounter.count(), 1);

    auto &formats = state.exportAudioFormatsProvider();
    test::ChangeCounter formatCounter(formats);
    formats->addAudioFormat();
    formats->removeAudioFormatAt(0); // the only format stays
    EXPECT_EQ(formats->formats.size(), 1);
    formats->addAudioFormat();
    formats->removeAudioFormatAt(5);
    formats->removeAudioFormatAt(-1);
    EXPECT_EQ(formats->formats.size(), 2);
    formats->removeAudioFormatAt(1);
    EXPECT_EQ(formats->formats.size(), 1);
    // Two additions and the removal at index 1 count. Removing the only format, index 5 and index
    // -1 change nothing and tell no one.
    EXPECT_EQ(formatCounter.count(), 3);
}

} // namespace
