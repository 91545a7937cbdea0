// Starts the program itself under the offscreen platform with a temporary
// home, as a user would from the README command.

#include "core/logging/file_logger.h"

#include "fakes/fake_tools.h"
#include "support/run_task.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("true\n"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        // The single-instance socket lies in the temporary folder: the
        // test's own, so that a killed program leaves none behind.
        env.insert(QStringLiteral("TMPDIR"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELTO_REPORT_FIRST_SHOWN"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        for (QProcess *p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    void start(QProcess &p, const QStringList &args = {})
    {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELTO_HOST_PATH), args);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    QStringList logLines() const
    {
        QFile f(home.path() + QStringLiteral("/Library/Logs/Velto/") + FileLogger::fileNameFor(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        lines.removeAll(QString());
        return lines;
    }
    QString preferences() const
    {
        QFile f(home.path() + QStringLiteral("/.config/Velto/preferences.json"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("open")}};
    QTemporaryDir home;
    QProcessEnvironment env;
    QProcess first;
    QProcess second;
};

TEST_F(HostTest, StartsShowsItsWindowAndHandsALaterLaunchOver)
{
    start(first);
    ASSERT_TRUE(test::waitUntil([&] { return first.readAllStandardError().contains("first window shown"); }, 20000));
    // The start-up ran to its end: the one Accessibility check stored its flag.
    ASSERT_TRUE(test::waitUntil([&] { return preferences().contains("\"accessibility\""); }, 20000));

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(FileLogger::kBanner));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[INFO   ] [App] Velto! 0.1.0 starting")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Uncaught error")).isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_EQ(tools.callsOf(QStringLiteral("osascript")).size(), 3);

    // A second launch with a link hands it over and ends; the first runs on.
    start(second, {QStringLiteral("velto://route?module=export")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardError().contains("first window shown")) << "a later launch shows no window";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(logLines().filter(FileLogger::kBanner).size(), 1) << "the second launch never started up";
}

// The first frame comes before the App library is loaded: a program whose
// App library is missing still paints its start screen, then ends with the
// reason instead of running on without its screens.
TEST_F(HostTest, PaintsItsFirstFrameBeforeLoadingTheAppLibrary)
{
    // The installed layout, bin/ and lib/, without the App library.
    const QFileInfo program(QStringLiteral(VELTO_HOST_PATH));
    const QString startLibrary = program.absoluteDir().filePath(QStringLiteral("../app/libVeltoStart.so"));
    ASSERT_TRUE(QFile::exists(startLibrary));
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("bin")) && QDir(install.path()).mkpath(QStringLiteral("lib")));
    ASSERT_TRUE(QFile::copy(program.absoluteFilePath(), install.filePath(QStringLiteral("bin/velto"))));
    ASSERT_TRUE(QFile::copy(startLibrary, install.filePath(QStringLiteral("lib/libVeltoStart.so"))));

    env.insert(QStringLiteral("VELTO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    first.setProcessEnvironment(env);
    first.start(install.filePath(QStringLiteral("bin/velto")), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(first.waitForFinished(20000));
    const QByteArray errors = first.readAllStandardError();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 1);
    const qsizetype painted = errors.indexOf("first frame painted");
    const qsizetype failed = errors.indexOf("Velto could not load");
    ASSERT_GE(painted, 0) << errors.toStdString();
    ASSERT_GT(failed, painted) << errors.toStdString();
    EXPECT_TRUE(errors.mid(failed).contains("libApp.so")) << errors.toStdString();
    EXPECT_TRUE(logLines().isEmpty()) << "nothing of the App library ran";
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("velto-*")}, QDir::System).isEmpty())
        << "the single-instance socket stayed behind";
}

// What the first screen does not need is opened on first use: at the end of
// start-up, with the first screen shown, none of the Pro Tools transport
// (gRPC, protobuf) and none of the media players (Qt Multimedia) is mapped
// into the program.
TEST_F(HostTest, TheFirstScreenMapsNoProToolsTransportAndNoMediaPlayer)
{
    start(first);
    ASSERT_TRUE(test::waitUntil([&] { return first.readAllStandardError().contains("first window shown"); }, 20000));
    ASSERT_TRUE(test::waitUntil([&] { return preferences().contains("\"accessibility\""); }, 20000));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    ASSERT_TRUE(mapped.contains("libApp.so")) << "not the program's map";
    for (const char *library : {"libVeltoPtsl", "libgrpc", "libprotobuf", "libabsl", "libVeltoMedia", "libQt6Multimedia"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

} // namespace
