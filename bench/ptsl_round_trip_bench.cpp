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
//    measured against;
//  - BM_ClientOverRawCall: the client's overhead over that floor, the two
//    taking turns in one run (see there); the figure to hold at most 100 us.
// Each reports the median and the 90th percentile of its iterations in
// microseconds ("median_us", "p90_us"). The fake answers on the same
// machine: on a loaded machine every figure moves, so compare figures of one
// run, and read the overhead from BM_ClientOverRawCall, whose two sides see
// the same load.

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

// The same GetTrackList as PtslClient::getAllTracks sends, through a bare
// blocking stub on a channel of its own; its reply is decoded as JSON too.
class RawCaller {
public:
    explicit RawCaller(const QString &address)
        : m_stub(ptsl::PTSL::NewStub(
              grpc::CreateChannel(address.toStdString(), grpc::InsecureChannelCredentials())))
    {
        ptsl::Request registration;
        registration.mutable_header()->set_command(ptsl::RegisterConnection);
        registration.mutable_header()->set_version(5);
        registration.set_requestbodyjson(velto::PtslClient::kRegistrationBody);
        ptsl::Response registered;
        {
            grpc::ClientContext context;
            m_stub->SendGrpcRequest(&context, registration, &registered);
        }
        const std::string sessionId =
            velto::Json::parse(registered.responsebodyjson()).at("session_id").get<std::string>();

        m_request.mutable_header()->set_command(ptsl::GetTrackList);
        m_request.mutable_header()->set_version(5);
        m_request.mutable_header()->set_sessionid(sessionId);
        m_request.set_requestbodyjson(
            R"({"track_filter_list":[{"filter":"All","is_inverted":false}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})");
    }

    // Empty when the call succeeded, else gRPC's message.
    std::string call()
    {
        grpc::ClientContext context;
        ptsl::Response response;
        const grpc::Status status = m_stub->SendGrpcRequest(&context, m_request, &response);
        if (!status.ok())
            return status.error_message().empty() ? std::string("call failed") : status.error_message();
        benchmark::DoNotOptimize(velto::Json::parse(response.responsebodyjson()));
        return {};
    }

private:
    std::unique_ptr<ptsl::PTSL::Stub> m_stub;
    ptsl::Request m_request;
};

void BM_RawGrpcCall(benchmark::State &state)
{
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    RawCaller raw(fake.address());

    timeEach(state, [&] {
        if (const std::string error = raw.call(); !error.empty())
            state.SkipWithError(error.c_str());
    });
}
BENCHMARK(BM_RawGrpcCall)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// The value below which `percent` of the sorted samples lie.
double percentile(const std::vector<double> &sorted, int percent)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * size_t(percent) / 100)];
}

struct PairedSamples {
    std::vector<double> rawUs;
    std::vector<double> clientUs;
    std::string error;
};

QCoro::Task<void> runPairs(velto::PtslClient *client, RawCaller *raw, int count, PairedSamples *out)
{
    QElapsedTimer timer;
    for (int i = 0; i < count && out->error.empty(); ++i) {
        timer.start();
        out->error = raw->call();
        out->rawUs.push_back(timer.nsecsElapsed() / 1000.0);

        timer.start();
        const velto::Json reply = co_await client->getAllTracks();
        benchmark::DoNotOptimize(reply);
        out->clientUs.push_back(timer.nsecsElapsed() / 1000.0);
    }
}

// What the client adds to a raw gRPC call: a raw call and a client command
// alternate inside one running event loop against one fake, so both see the
// same load. The overhead is taken pair by pair (the client's time minus the
// raw call's just before it), and its median and 90th and 99th percentiles
// are those of these differences ("overhead_median_us", "overhead_p90_us",
// "overhead_p99_us"). The difference of two separate percentiles would be
// no overhead at all: the slowest raw calls and the slowest client calls
// are not the same pairs, and the tails' difference can even be negative.
// The raw and client percentiles are reported on their own as well.
void BM_ClientOverRawCall(benchmark::State &state)
{
    velto::setConsoleSink({});
    FakeProTools fake;
    fake.start();
    fillSession(fake);
    velto::PtslClient client(fake.address());
    QCoro::waitFor(client.connect());
    RawCaller raw(fake.address());

    PairedSamples warmUp;
    QCoro::waitFor(runPairs(&client, &raw, 200, &warmUp));

    PairedSamples samples;
    for (auto _ : state)
        QCoro::waitFor(runPairs(&client, &raw, int(state.range(0)), &samples));
    velto::resetConsoleSink();
    if (!warmUp.error.empty() || !samples.error.empty() || samples.clientUs.empty()) {
        state.SkipWithError(warmUp.error.empty() ? samples.error.c_str() : warmUp.error.c_str());
        return;
    }

    std::vector<double> paired;
    for (size_t i = 0; i < samples.clientUs.size(); ++i)
        paired.push_back(samples.clientUs[i] - samples.rawUs[i]);
    std::sort(paired.begin(), paired.end());
    std::sort(samples.rawUs.begin(), samples.rawUs.end());
    std::sort(samples.clientUs.begin(), samples.clientUs.end());
    for (const int percent : {50, 90, 99}) {
        const std::string name = percent == 50 ? "median" : "p" + std::to_string(percent);
        const double rawUs = percentile(samples.rawUs, percent);
        const double clientUs = percentile(samples.clientUs, percent);
        state.counters["raw_" + name + "_us"] = rawUs;
        state.counters["ptsl_" + name + "_us"] = clientUs;
        state.counters["overhead_" + name + "_us"] = percentile(paired, percent);
    }
}
BENCHMARK(BM_ClientOverRawCall)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
