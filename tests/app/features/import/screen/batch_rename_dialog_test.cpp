#include "features/import/screen/batch_rename_dialog.h"
#include "state/instrument_notifier.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "state/state_container.h"
#include "support/navigator_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(BatchRenameDialogTest, FieldsSurviveModeChangesAndRefusedInputKeepsItOpen)
{
    StateContainer state;
    state.instrumentNotifierProvider().setInstruments({Instrument({.name = "Bass", .type = "bass"})});
    state.instrumentNotifierProvider().setAllSelected(true);
    BatchRenameDialog dialog(state);
    QSignalSpy closed(&dialog, &BatchRenameDialog::closed);

    dialog.findField()->setText("a");
    dialog.setMode(2);
    dialog.setMode(0);
    EXPECT_EQ(dialog.findField()->text(), "a");

    dialog.setMode(1);
    dialog.apply(); // empty text to add
    dialog.setMode(2);
    dialog.baseField()->setText("Track");
    dialog.apply(); // empty start number
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(state.instrumentNotifierProvider().tracks().first().name, "Bass");

    dialog.setMode(1);
    dialog.addField()->setText("_v2");
    dialog.positionPicker()->setCurrentIndex(1); // before the name
    dialog.apply();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(state.instrumentNotifierProvider().tracks().first().name, "_v2Bass");
}

// Over the window the dialog sits in the middle, in the theme's colours.
TEST(BatchRenameDialogTest, CentredOverTheWindowInTheTheme)
{
    installTheme(buildVeltoTheme());
    StateContainer state;
    Navigator navigator;
    showWithHome(navigator);
    auto task = batchRename(navigator.top().widget, state);
    ASSERT_EQ(navigator.top().name, "batchRename");
    auto *dialog = qobject_cast<BatchRenameDialog *>(navigator.top().widget);
    ASSERT_TRUE(dialog);
    const QRect box = dialog->geometry();
    EXPECT_TRUE(navigator.rect().contains(box));
    EXPECT_LE(std::abs(box.center().x() - navigator.rect().center().x()), 1);
    EXPECT_LE(std::abs(box.center().y() - navigator.rect().center().y()), 1);

    // Its fields and pickers take the theme's field style; its buttons are
    // the project's own.
    EXPECT_TRUE(dialog->styleSheet().contains(fieldStyleSheet()));
    EXPECT_TRUE(dialog->findChildren<QPushButton *>().isEmpty()); // the project's buttons only

    popIfTop(&navigator, dialog);
}

} // namespace
} // namespace velto::test
