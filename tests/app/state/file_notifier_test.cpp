/*
 * Exercises the list of added files: what is called on an addition and which entries a removal
 * takes away. An addition raises changed even for an empty list, and the callback given to
 * setOnAdded follows it when files came. Removal compares display paths, so one path can take out
 * entries of several kinds.
 */
#include "state/file_notifier.h"
#include "state/state_container.h"

#include "support/change_counter.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(FileNotifierTest, AddingCallsTheOnAddedCallbackAfterTheNotificationOnlyWhenFilesCame)
{
    StateContainer state;
    auto &files = state.fileProvider();
    QStringList events;
    QObject::connect(&files, &StateHolder::changed, [&] { events << QStringLiteral("changed"); });
    files.setOnAdded([&] { events << QStringLiteral("added"); });
    files.addFiles({});
    EXPECT_EQ(events, (QStringList{QStringLiteral("changed")}));
    events.clear();
    files.addFiles({AudioFile(FileEntry{QStringLiteral("/in/kick.wav")})});
    EXPECT_EQ(events, (QStringList{QStringLiteral("changed"), QStringLiteral("added")}));
}

TEST(FileNotifierTest, RemovingGoesByDisplayPathOfEveryFileKind)
{
    StateContainer state;
    auto &files = state.fileProvider();
    files.addFiles({AudioFile(ExtendedFile{QStringLiteral("kick.wav"), QStringLiteral("/in/kick.wav")}),
                    AudioFile(PickedFile{QStringLiteral("/in/snare.wav"), QStringLiteral("snare.wav")}),
                    AudioFile(FileEntry{QStringLiteral("/in/kick.wav")}),
                    AudioFile(FileEntry{QStringLiteral("/in/bass.wav")}),
                    AudioFile(OtherFile{QStringLiteral("pad")})});
    test::ChangeCounter counter(files);
    files.removeFile(AudioFile(FileEntry{QStringLiteral("/in/kick.wav")}));
    // Five entries become three: the path matches the ExtendedFile as well as the FileEntry of the
    // kick.
    EXPECT_EQ(files.files().size(), 3);
    files.removeFilesByPath({QStringLiteral("/in/snare.wav"), QStringLiteral("pad")});
    ASSERT_EQ(files.files().size(), 1);
    EXPECT_EQ(fileDisplayPath(files.files()[0]), QStringLiteral("/in/bass.wav"));
    // One notification for each of the two removal calls, although both took out two entries.
    EXPECT_EQ(counter.take(), 2);
    files.clearFiles();
    EXPECT_TRUE(files.files().isEmpty());
    EXPECT_EQ(counter.take(), 1);
}

} // namespace
