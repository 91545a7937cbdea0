#include "features/import/screen/batch_rename_dialog.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(BatchRenameDialogTest, FieldsSurviveModeChangesAndRefusedInputKeepsItOpen)
{
    StateContainer state;
    Instrument track({.name = "Bass", .type = "bass"});
    track.setIsSelected(true);
    state.instrumentNotifierProvider().setInstruments({track});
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

} // namespace
} // namespace velto::test
