/*
 * Checks which dropped paths are taken as audio, first by file name alone, then by collecting a
 * real folder tree built in a temporary directory.
 */
#include "features/import/processing/file_intake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Creates the parent folders and an empty file, as only names matter here. A failed assertion
// leaves this helper, not the calling test.
void touch(const QString &path)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileIntakeTest, AudioByExtensionIgnoringCase)
{
    // Only the last extension counts, and it needs its dot: .wav passes, wav and f.wav.txt do not.
    const QList<QPair<QString, bool>> cases = {
        {"a.wav", true}, {"a.WAV", true},  {"b.Aiff", true}, {"c.aif", true},   {"d.mp3", true},
        {".wav", true},  {"e.flac", false}, {"f.wav.txt", false}, {"wav", false},
    };
    for (const auto &[path, audio] : cases)
        EXPECT_EQ(isAudioPath(path), audio) << path.toStdString();
}

TEST(FileIntakeTest, FolderDropWithNestingNonAudioRepeatsAndALinkCycle)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("drop");
    touch(root + "/kick.wav");
    touch(root + "/notes.txt");
    touch(root + "/deep/er/snare.AIFF");
    touch(root + "/deep/hat.mp3");
    touch(dir.filePath("single.wav"));
    touch(dir.filePath("listed.wav"));
    // A link back to the dropped folder, and a link to a file elsewhere.
    ASSERT_TRUE(QFile::link(root, root + "/deep/loop"));
    // A link to a file is listed under the link's own path, so single.wav may still appear by
    // itself; a link whose target does not exist is left out.
    ASSERT_TRUE(QFile::link(dir.filePath("single.wav"), root + "/linked.wav"));
    ASSERT_TRUE(QFile::link(dir.filePath("gone.wav"), root + "/broken.wav"));

    // The second list holds paths already present: listed.wav is dropped but not returned.
    const QStringList got = collectDroppedAudio(
        {root, dir.filePath("single.wav"), dir.filePath("single.wav"), dir.filePath("listed.wav"),
         dir.filePath("other.flac")},
        {dir.filePath("listed.wav")});

    // Sorted for comparison, so the order of files inside a folder is left open.
    QStringList sorted = got;
    sorted.sort();
    QStringList expected{root + "/kick.wav", root + "/deep/er/snare.AIFF", root + "/deep/hat.mp3",
                         root + "/linked.wav", dir.filePath("single.wav")};
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // Drop order outside folders is kept: the single file comes after the folder's files.
    EXPECT_EQ(got.last(), dir.filePath("single.wav"));
}

} // namespace
} // namespace velto::test
