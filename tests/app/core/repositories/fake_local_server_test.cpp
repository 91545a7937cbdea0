/*
 * Checks a fake HTTP server in two forms: as an object inside the test process and as a separate
 * program reached over loopback. Requests go through LocalServerRepository, with runTask waiting
 * for each answer, so a failing status arrives as an exception. The program tests must wait for
 * the first output line, since it carries the port from which the client's address is built. What
 * the program received is then read back from its replies, its request log or its project file.
 * The audio table test needs no network and asks the fake directly what it makes of a file.
 */
#include "core/repositories/local_server_repository.h"

#include "fakes/fake_local_server.h"
#include "support/audio_file_bytes.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(FakeLocalServerTest, ServesEveryEndpointAndCanBeScripted)
{
    test::FakeLocalServer server;
    // A port of zero means the server is not listening, so the test stops before a client is built
    // from its address.
    ASSERT_NE(server.start(), 0);
    LocalServerRepository repo(server.baseUrl());
    for (const auto &[method, path] : test::FakeLocalServer::endpoints()) {
        const auto r = method == u"GET" ? test::runTask(repo.get(path)) : test::runTask(repo.post(path));
        EXPECT_EQ(r.statusCode, 200) << path.toStdString();
        EXPECT_TRUE(r.data.is_object()) << path.toStdString();
    }
    // Equal counts show that each call above left one recorded request, with none repeated or
    // lost.
    EXPECT_EQ(server.requests().size(), test::FakeLocalServer::endpoints().size());

    const auto refreshed = test::runTask(repo.get(QStringLiteral("/instrument_refresh?filename=a.wav&instrument_name=Lead%20Vox")));
    EXPECT_EQ(refreshed.data.value("name", ""), "Lead Vox");

    // Replies are used up in order: the first post below meets the 503 and throws, the second gets
    // the plain reply with status 200.
    server.respondSequence(QStringLiteral("POST"), QStringLiteral("/key_press"),
                           {test::FakeResponse::json({{"detail", "busy"}}, 503), test::FakeResponse::json({})});
    EXPECT_THROW(test::runTask(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})), LocalServerError);
    EXPECT_EQ(test::runTask(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})).statusCode, 200);
}

TEST(FakeLocalServerTest, RunsAsAProgramOfItsOwn)
{
    QTemporaryDir dir;
    const QString routes = dir.filePath(QStringLiteral("routes.json"));
    const QString log = dir.filePath(QStringLiteral("requests.jsonl"));
    QFile file(routes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"routes": [{"method": "GET", "path": "/track_rows", "body": {"rows": [{"name": "Kick"}]}},
                  {"method": "POST", "path": "/prepare_print", "status": 422,
                   "body": {"detail": "Logic Pro is not in front"}}]})");
    // Closing writes out the buffered text, so the routes are on disk before the program starts
    // and reads them.
    file.close();

    QProcess process;
    // Port 0 leaves the choice of a free port to the system, which keeps parallel runs from
    // clashing; the program reports the port it got in its first line.
    process.start(QStringLiteral(FAKE_LOCAL_SERVER_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--routes"), routes,
                   QStringLiteral("--log"), log});
    ASSERT_TRUE(process.waitForStarted());
    // canReadLine holds back until a full line has come, so the port cannot be read half written.
    ASSERT_TRUE(test::waitUntil([&] { return process.canReadLine(); }, 10000));
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("listening on "))) << line.toStdString();
    // The prefix is 13 characters long, so "listening on 50123" leaves "50123".
    const QString port = line.mid(13);

    LocalServerRepository repo(QStringLiteral("http://127.0.0.1:") + port);
    const auto rows = test::runTask(repo.get(QStringLiteral("/track_rows")));
    EXPECT_EQ(rows.data, Json({{"rows", Json::array({{{"name", "Kick"}}})}}));
    // EXPECT_THROW would not give access to the text checked here: the reason names the status,
    // not the scripted detail.
    try {
        test::runTask(repo.post(QStringLiteral("/prepare_print")));
        ADD_FAILURE() << "scripted failure did not fail";
    } catch (const LocalServerError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Bad response: 422"));
    }
    // The routes file does not script this path. A failing status would throw here, so the call
    // also shows that built-in replies remain available beside scripted ones.
    test::runTask(repo.post(QStringLiteral("/set_bounce_range"), Json{{"start", "1"}, {"end", "2"}}));

    // Killing gives the program no chance to flush at exit, so its log lines must already have
    // been written while it ran.
    process.kill();
    process.waitForFinished();
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    QList<Json> lines;
    while (!logFile.atEnd())
        lines.append(json::parse(logFile.readLine()));
    // The request answered with 422 is logged too. The assertion stops the test before lines[2] is
    // read from a shorter list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2]["method"], "POST");
    EXPECT_EQ(lines[2]["path"], "/set_bounce_range");
    // The log keeps the body as text rather than as nested JSON, so this compares the exact
    // compact string that was sent.
    EXPECT_EQ(lines[2]["body"], "{\"start\":\"1\",\"end\":\"2\"}");
    EXPECT_EQ(lines[2]["headers"]["content-type"], "application/json");
}

} // namespace

namespace {

TEST(FakeLocalServerTest, TellsEachFileItsOwnFactsAndRefusesWhatIsNoAudio)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
        Json info; // empty: corrupted
        const char *problem = "";
    };
    // Expected durations are frames divided by rate: 24000 / 48000 gives 0.5, and the MP3's 100
    // frames of 1152 samples at 44100 give about 2.612. The MP3 row expects no bit depth.
    // is_silence is the text "True" or "False", not a boolean. The cut WAV keeps 30 bytes: 12 of
    // file header, 8 of chunk header and 10 of a format chunk that needs at least 16.
    const Case cases[] = {
        {"kick 48k mono.wav", test::wavBytes(48000, 1, 16, 24000),
         {{"duration", 0.5}, {"channels", 1}, {"sample_rate", 48000}, {"is_silence", "False"}, {"bit_depth", 16}}},
        {"bass 44k stereo.wav", test::wavBytes(44100, 2, 24, 88200),
         {{"duration", 2.0}, {"channels", 2}, {"sample_rate", 44100}, {"is_silence", "False"}, {"bit_depth", 24}}},
        {"pad float.wav", test::wavBytes(96000, 2, 32, 9600, 3),
         {{"duration", 0.1}, {"channels", 2}, {"sample_rate", 96000}, {"is_silence", "False"}, {"bit_depth", 32}}},
        {"room ext.wav", test::wavBytes(88200, 6, 24, 88200, 0xFFFE, true),
         {{"duration", 1.0}, {"channels", 6}, {"sample_rate", 88200}, {"is_silence", "True"}, {"bit_depth", 24}}},
        {"quiet 8bit.wav", test::wavBytes(22050, 1, 8, 22050, 1, true),
         {{"duration", 1.0}, {"channels", 1}, {"sample_rate", 22050}, {"is_silence", "True"}, {"bit_depth", 8}}},
        {"vox.aiff", test::aiffBytes(44100, 1, 24, 44100),
         {{"duration", 1.0}, {"channels", 1}, {"sample_rate", 44100}, {"is_silence", "False"}, {"bit_depth", 24}}},
        {"gtr sowt.aif", test::aiffBytes(32000, 2, 16, 16000, "sowt", true),
         {{"duration", 0.5}, {"channels", 2}, {"sample_rate", 32000}, {"is_silence", "True"}, {"bit_depth", 16}}},
        {"loop.mp3", test::mp3Bytes(100, true),
         {{"duration", 100 * 1152 / 44100.0}, {"channels", 1}, {"sample_rate", 44100}, {"is_silence", "False"}}},
        {"empty.wav", QByteArray(), {}, "the file is empty"},
        {"notes.wav", QByteArray("These are my notes, not a sound.\n"), {},
         "not an audio file (no WAV, AIFF or MP3 header)"},
        {"cut.wav", test::wavBytes(48000, 2, 16, 10).left(30), {}, "the WAV format chunk is cut short"},
        {"no rate.aiff", test::aiffBytes(0, 2, 16, 10), {}, "the AIFF common chunk names no channels, rate or depth"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const Json reply = test::FakeLocalServer::instrumentReplyFromFile(path);
        // The {} in a table row makes a null Json, not an empty object, and that marks the file as
        // refused. The whole reply is compared, so a refused file may not carry info as well.
        if (c.info.is_null()) {
            EXPECT_EQ(reply, Json({{"corrupted", true}, {"error", c.problem}})) << c.name;
            continue;
        }
        ASSERT_TRUE(reply.contains("info")) << c.name << reply.dump();
        Json info = reply["info"];
        // A duration is an inexact double, so it is compared with a tolerance and then taken out
        // of both sides. The rest must match exactly; a bit_depth reported for the MP3 would fail
        // here.
        EXPECT_NEAR(info["duration"].get<double>(), c.info["duration"].get<double>(), 1e-9) << c.name;
        info.erase("duration");
        Json wanted = c.info;
        wanted.erase("duration");
        EXPECT_EQ(info, wanted) << c.name << " " << info.dump();
    }
    EXPECT_EQ(test::FakeLocalServer::instrumentReplyFromFile(dir.filePath(QStringLiteral("missing.wav"))),
              Json({{"corrupted", true}, {"error", "the file cannot be read"}}));
}

TEST(FakeLocalServerTest, TheProgramReadsTheFilesItIsAskedAbout)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("snare 48k.wav"));
    const QString text = dir.filePath(QStringLiteral("readme.wav"));
    // The second file has a .wav name but holds plain text, so the name alone cannot decide the
    // answer. Each QFile closes at the end of its loop pass, before the program is started.
    for (const auto &[path, bytes] : {std::pair{stem, test::wavBytes(48000, 1, 24, 4800)}, std::pair{text, QByteArray("hi\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QProcess process;
    process.start(QStringLiteral(FAKE_LOCAL_SERVER_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return process.canReadLine(); }, 10000));
    const QString port = QString::fromUtf8(process.readLine()).trimmed().mid(13);
    LocalServerRepository repo(QStringLiteral("http://127.0.0.1:") + port);
    // Percent encoding turns a space into %20 and a slash into %2F, so the whole path stays one
    // query value. Its result is plain ASCII, which fromLatin1 keeps unchanged.
    const auto ask = [&](const QString &path) {
        return test::runTask(repo.get(QStringLiteral("/instrument?filename=") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(path))))
            .data;
    };
    const Json facts = ask(stem);
    EXPECT_EQ(facts["info"]["sample_rate"], 48000);
    EXPECT_EQ(facts["info"]["channels"], 1);
    EXPECT_EQ(facts["info"]["bit_depth"], 24);
    EXPECT_EQ(facts["name"], "snare");
    // A missing key counts as false. The refusal is told in the body of a successful reply, since
    // a failing status would have thrown inside ask.
    EXPECT_EQ(ask(text).value("corrupted", false), true);
    // A file matched by a custom type is refreshed with its own facts.
    const auto refresh = [&](const QString &path) {
        return test::runTask(repo.get(QStringLiteral("/instrument_refresh?filename=") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(path)) +
                                      QStringLiteral("&instrument_name=Lead%20Vox")))
            .data;
    };
    const Json refreshed = refresh(stem);
    EXPECT_EQ(refreshed["name"], "Lead Vox");
    // A refresh takes the name from the query but the facts from the file, so they equal those of
    // the first request.
    EXPECT_EQ(refreshed["info"], facts["info"]);
    EXPECT_EQ(refresh(text).value("corrupted", false), true);
    process.kill();
    process.waitForFinished();
}

// The imports build the Logic Pro project that a test outside the process
// reads back: every track of every request, in order, with what its request
// said of it.
TEST(FakeLocalServerTest, KeepsTheTracksItsImportsCreatedInTheProjectFile)
{
    QTemporaryDir dir;
    const QString projectFile = dir.filePath(QStringLiteral("project.json"));
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so the system's variables are copied
    // first and one is added. It has to be set before start to reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_LOGIC_PROJECT"), projectFile);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(FAKE_LOCAL_SERVER_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return process.canReadLine(); }, 10000));
    const QString port = QString::fromUtf8(process.readLine()).trimmed().mid(13);
    LocalServerRepository repo(QStringLiteral("http://127.0.0.1:") + port);

    // Color and routing are given once per request, and the expected project repeats them on both
    // tracks, Kick and Snare.
    const Json drums = {{"track_paths", Json::array({{{"path", "/a/Kick.wav"}, {"name", "Kick"}, {"file_name", "Kick.wav"}},
                                                     {{"path", "/a/Snare.wav"}, {"name", "Snare"}, {"file_name", "Snare.wav"}}})},
                        {"color", "63"},
                        {"routing_destination", "Drums Bus"},
                        {"audio_operation", "convert"},
                        {"color_option", "Color palette"}};
    const Json bass = {{"track_paths", Json::array({{{"path", "/b/Bass.aiff"}, {"name", "Bass 1"}, {"file_name", "Bass.aiff"}}})},
                       {"color", "2"},
                       {"routing_destination", ""},
                       {"audio_operation", "change"},
                       {"color_option", "Default"}};
    test::runTask(repo.post(QStringLiteral("/import_audio_logic"), drums));
    // Sent between the imports to show that it neither removes a track they recorded nor breaks
    // the order: Kick is still expected first.
    test::runTask(repo.post(QStringLiteral("/close_color_palette_and_delete_first_track")));
    test::runTask(repo.post(QStringLiteral("/import_audio_logic"), bass));

    // The file is read while the program is still running, so the project must be on disk by the
    // time the last import is answered.
    QFile file(projectFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json project = json::parse(file.readAll());
    process.kill();
    process.waitForFinished();
    // The audio operation and color option of the requests are not expected in the project, so
    // adding them to the stored tracks would fail the comparison.
    const Json expected = {{"tracks", Json::array({{{"name", "Kick"}, {"file_name", "Kick.wav"}, {"path", "/a/Kick.wav"},
                                                    {"color", "63"}, {"routing_destination", "Drums Bus"}},
                                                   {{"name", "Snare"}, {"file_name", "Snare.wav"}, {"path", "/a/Snare.wav"},
                                                    {"color", "63"}, {"routing_destination", "Drums Bus"}},
                                                   {{"name", "Bass 1"}, {"file_name", "Bass.aiff"}, {"path", "/b/Bass.aiff"},
                                                    {"color", "2"}, {"routing_destination", ""}}})}};
    EXPECT_EQ(project, expected);
}

} // namespace
