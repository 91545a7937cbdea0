// Round trip of one Pro Tools command against the in-process fake Pro Tools
// on loopback:
//  - BM_RepositoryRoundTrip: PTSLRepository::getAllTracks, i.e. a
//    registration plus GetTrackList, as every repository operation does;
//  - BM_ClientCommand: one PtslClient command (GetTrackList) on a registered
//    client, including the hand-over from the gRPC thread to the event loop;
//  - BM_ClientCommandInLoop: the same command, one after the other inside one
//    running event loop, as the program runs them (the benchmarks above
//    start a new event loop for each iteration, which the program never does);
//  - BM_RawGrpcCall: the same request through a bare blocking gRPC stub, its
//    reply decoded as JSON too, the floor that the client's own overhead is
//    measured against.
// Each reports the median of its iterations in microseconds ("median_us").
// The fake answers on the same machine: on a loaded machine every figure
// moves, so compare figures of one run.

#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/logging/print_route.h"
#include "fakes/fake_pro_tools.h"
#include "ptsl_envelope.grpc.pb.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <grpcpp/create_channel.h>
#include <qcoro/qcorotask.h>

#include <algorithm>

namespace {

using velto::test::FakeProTools;
using velto::test::FakeTrack;

// A session of the size a print usually reads: 48 tracks in 6 folders.
void fillSession(FakeProTools &fake)
{
    for (int folder = 0; folder < 6; ++folder) {
        FakeTrack f;
        f.name = "Folder " + std::to_string(folder);
        f.type = "TT_RoutingFolder";
        fake.addTrack(f);
        for (int i = 0; i < 7; ++i) {
            FakeTrack t;
            t.name = "Track " + std::to_string(folder) + "." + std::to_string(i);
            t.parent = f.name;
            fake.addTrack(t);
        }
    }
}

// Times each iteration of `roundTrip` and reports the median and the 90th
// percentile in microseconds.
template <typename RoundTrip>
void timeEach(benchmark::State &state, RoundTrip roundTrip)
{
    std::vector<double> samplesUs;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        roundTrip();
        samplesUs.push_back(timer.nsecsElapsed() / 1000.0);
    }
    if (samplesUs.empty())
        return;
    std::sort(samplesUs.begin(), samplesUs.end());
    state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
    state.counters["p90_us"] = samplesUs[samplesUs.size() * 9 / 10];
}

void BM_RepositoryRoundTrip(benchmark::State &state)
{
    velto::setConsoleSink({});
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    velto::PTSLRepository repository(std::make_shared<velto::PtslClient>(fake.address()));
    QCoro::waitFor(repository.getAllTracks()); // first connection outside the measurement

    timeEach(state, [&] { benchmark::DoNotOptimize(QCoro::waitFor(repository.getAllTracks())); });
    velto::resetConsoleSink();
}
BENCHMARK(BM_RepositoryRoundTrip)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void BM_ClientCommand(benchmark::State &state)
{
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    velto::PtslClient client(fake.address());
    QCoro::waitFor(client.connect());

    timeEach(state, [&] { benchmark::DoNotOptimize(QCoro::waitFor(client.getAllTracks())); });
}
BENCHMARK(BM_ClientCommand)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

QCoro::Task<void> runCommands(velto::PtslClient *client, int count, std::vector<double> *samplesUs)
{
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        const velto::Json reply = co_await client->getAllTracks();
        benchmark::DoNotOptimize(reply);
        samplesUs->push_back(timer.nsecsElapsed() / 1000.0);
    }
}

void BM_ClientCommandInLoop(benchmark::State &state)
{
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    velto::PtslClient client(fake.address());
    QCoro::waitFor(client.connect());

    std::vector<double> samplesUs;
    for (auto _ : state)
        QCoro::waitFor(runCommands(&client, 2000, &samplesUs));
    std::sort(samplesUs.begin(), samplesUs.end());
    state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
    state.counters["p90_us"] = samplesUs[samplesUs.size() * 9 / 10];
}
BENCHMARK(BM_ClientCommandInLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawGrpcCall(benchmark::State &state)
{
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    auto stub = ptsl::PTSL::NewStub(
        grpc::CreateChannel(fake.address().toStdString(), grpc::InsecureChannelCredentials()));

    ptsl::Request registration;
    registration.mutable_header()->set_command(ptsl::RegisterConnection);
    registration.mutable_header()->set_version(5);
    registration.set_requestbodyjson(velto::PtslClient::kRegistrationBody);
    ptsl::Response registered;
    {
        grpc::ClientContext context;
        stub->SendGrpcRequest(&context, registration, &registered);
    }
    const std::string sessionId =
        velto::Json::parse(registered.responsebodyjson()).at("session_id").get<std::string>();

    ptsl::Request request;
    request.mutable_header()->set_command(ptsl::GetTrackList);
    request.mutable_header()->set_version(5);
    request.mutable_header()->set_sessionid(sessionId);
    request.set_requestbodyjson(
        R"({"track_filter_list":[{"filter":"All","is_inverted":false}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})");

    timeEach(state, [&] {
        grpc::ClientContext context;
        ptsl::Response response;
        const grpc::Status status = stub->SendGrpcRequest(&context, request, &response);
        if (!status.ok())
            state.SkipWithError(status.error_message().c_str());
        benchmark::DoNotOptimize(velto::Json::parse(response.responsebodyjson()));
    });
}
BENCHMARK(BM_RawGrpcCall)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

} // namespace
