// The PTSL transport lives in libVeltoPtsl, opened at the first call: the
// envelope it puts on the wire, the names the program gives commands, and
// what a missing or wrong library does.

#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_reply.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/utils/program_library.h"
#include "ptsl_envelope.pb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace velto::test {
namespace {

// Tests here point the library lookup at wrong paths. The setting outlives a test, so it is put
// back in TearDown, which runs even when an assertion ends the test early.
class PtslTransportTest : public PtslFixture {
protected:
    void TearDown() override
    {
        // An empty path removes the override and brings back the normal lookup.
        setProgramLibraryPath(QString::fromLatin1(kPtslTransportLibrary), {});
        PtslFixture::TearDown();
    }
};

QString appLibraryPath() { return programLibraryFolders().value(0) + u'/' + programLibraryFileName(QStringLiteral("App")); }

// The shared libraries a library needs, as the dynamic loader resolves them.
QString neededLibraries(const QString &library)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {library});
    // These checks record a failure and go on, because ASSERT_ macros need a function returning
    // void. Callers may therefore get empty output.
    EXPECT_TRUE(ldd.waitForFinished(30000));
    EXPECT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

TEST(PtslCommandNames, AreTheNamesOfTheEnvelope)
{
    // The range is walked whole, so ids without a name are covered too: for those CommandId_Name
    // gives an empty text and commandName must give the number itself, 7 as "7".
    for (int id = -1; id <= 130; ++id) {
        const std::string &name = ptsl::CommandId_Name(static_cast<ptsl::CommandId>(id));
        const QString expected = name.empty() ? QString::number(id) : QString::fromStdString(name);
        EXPECT_EQ(commandName(id), expected) << id;
    }
}

// Absent and empty are different values on the wire, so the request holds optionals and the fake
// reports them the same way. Replacing an absent value by an empty string would fail the first
// case.
TEST_F(PtslTransportTest, AnAbsentSessionIdOrBodyStaysAbsentAndAnEmptyOneIsSent)
{
    struct Case {
        std::optional<std::string> sessionId;
        std::optional<std::string> body;
    };
    // The last body is not JSON on purpose: the transport passes the text on without parsing it.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {std::string(), std::string()},
        {std::string("s-1"), std::string(R"({"a":1})")},
        {std::nullopt, std::string("not json")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.value_or("<none>"));
        fake.clearRequests();
        PtslRequest request;
        request.command = PtslCommand::GetSessionName;
        request.version = 5;
        request.sessionId = c.sessionId;
        request.bodyJson = c.body;
        runTask(client->sendRequest(request));
        const auto requests = fake.requests();
        // A single request shows that sendRequest does not register by itself; that is left to
        // connect and the repository.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].command, "GetSessionName");
        EXPECT_EQ(requests[0].commandId, 42);
        EXPECT_EQ(requests[0].version, 5);
        EXPECT_EQ(requests[0].sessionId, c.sessionId);
        EXPECT_EQ(requests[0].body, c.body);
    }
}

TEST_F(PtslTransportTest, AMissingOrWrongLibraryIsAClearErrorAndSendsNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libVeltoPtsl.so"));
    const QString notALibrary = dir.filePath(QStringLiteral("text/libVeltoPtsl.so"));
    // The subfolder lets the text file carry the real library's name.
    QDir(dir.path()).mkdir(QStringLiteral("text"));
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    // Closed before use, so the text is on disk when the loader opens it.
    text.close();

    // The three stages at which opening can fail: no file, a file the loader refuses, and a real
    // library that loads but lacks the entry point.
    const std::vector<std::pair<QString, QString>> cases = {
        {missing, QStringLiteral("was not found")},
        {notALibrary, QStringLiteral("could not be loaded")},
        {appLibraryPath(), QStringLiteral("has no entry veltoOpenPtslTransport")},
    };
    for (const auto &[path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        setProgramLibraryPath(QString::fromLatin1(kPtslTransportLibrary), path);
        // The error must come out the same from the client and through the repository, which may
        // not wrap or swallow it.
        for (const bool throughTheRepository : {false, true}) {
            // The library is opened at a client's first call, so a new client is needed for the
            // path just set to count.
            auto fresh = std::make_shared<PtslClient>(fake.address());
            try {
                if (throughTheRepository) {
                    PTSLRepository repository(fresh);
                    runTask(repository.ensureRegistered());
                } else {
                    runTask(fresh->connect());
                }
                ADD_FAILURE() << "registered without a transport";
            } catch (const PtslLibraryError &e) {
                // 14 is gRPC's UNAVAILABLE, so a missing library has the same status as an
                // unreachable Pro Tools.
                EXPECT_EQ(e.statusCode(), 14);
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection to Pro Tools is unavailable: ")))
                    << e.what();
                EXPECT_TRUE(e.message().contains(path)) << e.what();
                EXPECT_TRUE(e.message().contains(reason)) << e.what();
            }
            // Closing must also work on a client that did not get a transport.
            runTask(fresh->close());
        }
    }
    // Covers all six attempts, three paths by two routes, as nothing clears the requests in
    // between.
    EXPECT_TRUE(fake.requests().empty());

    // The library found again, the next client registers.
    setProgramLibraryPath(QString::fromLatin1(kPtslTransportLibrary), {});
    PtslClient again(fake.address());
    runTask(again.connect());
    EXPECT_TRUE(again.sessionId().has_value());
}

TEST_F(PtslTransportTest, AClientClosedBeforeItsFirstCallLoadsNothingAndRefusesCalls)
{
    // With a path that does not exist, an attempt to load shows up as a PtslLibraryError.
    setProgramLibraryPath(QString::fromLatin1(kPtslTransportLibrary),
                          QStringLiteral("/nonexistent/libVeltoPtsl.so"));
    PtslClient unused(fake.address());
    runTask(unused.close());
    EXPECT_TRUE(unused.isClosed());
    PtslRequest request;
    request.command = PtslCommand::RegisterConnection;
    try {
        runTask(unused.sendRequest(request));
        ADD_FAILURE() << "a closed client sent a command";
    } catch (const PtslLibraryError &e) {
        // Caught on its own, since this error would mean that the closed client went looking for
        // the library.
        ADD_FAILURE() << "loaded the library: " << e.what();
    } catch (const PtslTransportError &e) {
        EXPECT_EQ(e.statusCode(), 14);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Channel shutting down."))) << e.what();
    }
}

// Neither the transport nor the media players are needed to load the App
// library.
TEST(PtslTransportLibrary, IsNotNeededByTheAppLibrary)
{
    const QString app = neededLibraries(appLibraryPath());
    // A positive check first: with empty output from ldd, the absences below would all pass.
    ASSERT_TRUE(app.contains(QStringLiteral("libQt6Core"))) << app.toStdString();
    // ldd also lists indirect dependencies, so a library pulled in through another one is found
    // too. The names are prefixes and match whatever version follows.
    for (const char *name : {"libgrpc", "libgpr", "libprotobuf", "libabsl", "libupb", "libVeltoPtsl",
                             "libQt6Multimedia", "libVeltoMedia"})
        EXPECT_FALSE(app.contains(QLatin1String(name))) << name;

    // The transport itself does need gRPC: the check sees it where it is.
    const QString transport = neededLibraries(programLibraryFolders().value(0) + u'/'
                                              + programLibraryFileName(QString::fromLatin1(kPtslTransportLibrary)));
    EXPECT_TRUE(transport.contains(QStringLiteral("libgrpc++"))) << transport.toStdString();
}

} // namespace
} // namespace velto::test
