/*
 * Checks the text of the name filter and the folder a file dialog opens in, working a real
 * QFileDialog from the test. The pick is a coroutine that waits for the dialog to close, so the
 * test starts it, finds the dialog among the top-level widgets, accepts it and then runs the event
 * loop until the result is in.
 */
#include "platform/file_dialogs.h"

#include "support/run_task.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The caller's out and done have to outlive the coroutine, which writes them at its end. The
// separate flag is needed because an empty out could mean either "still open" or "closed without a
// choice".
QCoro::Task<void> pickInto(FileDialogs *dialogs, QStringList extensions, std::optional<QStringList> *out,
                           bool *done)
{
    std::optional<QStringList> chosen = co_await dialogs->pickFiles(std::move(extensions));
    *out = std::move(chosen);
    *done = true;
}

TEST(FileDialogsTest, TheFilterIsLabelled)
{
    // The label depends on the whole list: json alone is named, but json with txt falls back to
    // "Files".
    EXPECT_EQ(fileDialogNameFilter({"wav", "aif", "aiff", "mp3"}), "Audio files (*.wav *.aif *.aiff *.mp3)");
    EXPECT_EQ(fileDialogNameFilter({"json"}), "JSON files (*.json)");
    EXPECT_EQ(fileDialogNameFilter({"json", "txt"}), "Files (*.json *.txt)");
    EXPECT_EQ(fileDialogNameFilter({}), "");
}

// The open dialog starts in the user's home, then in the folder of the last
// choice made through the same dialogs; other dialogs keep their own.
TEST(FileDialogsTest, OpensInTheHomeThenInTheLastFolderUsed)
{
    QTemporaryDir dir;
    const QString picked = dir.filePath("kick.wav");
    QFile(picked).open(QIODevice::WriteOnly);
    QtFileDialogs dialogs;
    // Searches afresh on each call, as the dialog may appear only once events have run; null means
    // none is visible.
    const auto openDialog = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                return d;
        return static_cast<QFileDialog *>(nullptr);
    };
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath());
    std::optional<QStringList> chosen;
    bool done = false;
    auto task = pickInto(&dialogs, {"wav", "mp3"}, &chosen, &done);
    ASSERT_TRUE(waitUntil([&] { return openDialog() != nullptr; }));
    QFileDialog *dialog = openDialog();
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Audio files (*.wav *.mp3)"});
    dialog->selectFile(picked);
    // Called by name through the meta-object because QFileDialog makes done() protected.
    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(chosen, std::optional<QStringList>(QStringList{picked}));
    // The next dialog opens where this choice was made.
    EXPECT_EQ(QDir(dialogs.startFolder()).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QtFileDialogs().startFolder(), QDir::homePath());
}

} // namespace
} // namespace velto::test
