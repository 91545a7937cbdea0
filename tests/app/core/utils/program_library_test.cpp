#include "core/utils/program_library.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

const QString kLibrary = QStringLiteral("VeltoNet");

class ProgramLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { setProgramLibraryPath(kLibrary, {}); }
};

// A library is opened from the file it was pointed at; once open, its file
// may go (an update that replaces the install) without the library going
// with it; a file that is not there yet fails each ask until it comes.
TEST_F(ProgramLibraryTest, AnOpenLibraryOutlivesItsFileAndAMissingOneIsLookedForOnEachAsk)
{
    const QString built = programLibraryFolders().value(0) + u'/' + programLibraryFileName(kLibrary);
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(programLibraryFileName(kLibrary));
    setProgramLibraryPath(kLibrary, copy);

    for (int ask = 1; ask <= 2; ++ask) {
        try {
            resolveProgramLibrary(kLibrary, "veltoNetTransport");
            ADD_FAILURE() << "resolved a library that is not there";
        } catch (const LibraryLoadError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The library %1 was not found").arg(copy));
        }
    }

    ASSERT_TRUE(QFile::copy(built, copy));
    const QFunctionPointer entry = resolveProgramLibrary(kLibrary, "veltoNetTransport");
    EXPECT_NE(entry, nullptr);
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(resolveProgramLibrary(kLibrary, "veltoNetTransport"), entry);
}

} // namespace
} // namespace velto::test
