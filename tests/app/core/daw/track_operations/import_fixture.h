/*
 * Prepares the state a Pro Tools import test starts from and gives tests short ways to read the
 * outcome. ImportFixture connects one repository to the fake session, seeds two categories and
 * scripts the folder query. Its readers turn recorded commands, session tracks and listed tracks
 * into plain name lists. The free functions build the tracks: some for the import list, some for
 * what the session already holds.
 */
#pragma once

// A fake Pro Tools with an empty session, the fake osascript answering the
// routing-folder read, the program's state holders and a repository on the
// fake: what a Pro Tools import runs against.

#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/models/instrument.h"
#include "fakes/fake_tools.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QTimer>

namespace velto::test {

// The path is made up from the file name, so "k.wav" becomes "/audio/k.wav", and the old name
// keeps the extension. The category goes into the type field, while the instrument type is set
// separately.
inline Instrument importTrack(const QString &file, const QString &name, const QString &category,
                              const QString &type, quint32 color = 0xFF7D7421)
{
    Instrument t({.color = color,
                  .file = AudioFile(ExtendedFile{file, QStringLiteral("/audio/") + file}),
                  .name = name,
                  .oldName = file,
                  .type = category});
    t.instrumentType = type;
    return t;
}

inline Instrument routedTrack(Instrument track, const QString &route)
{
    // The track is taken by value, so the caller's own track keeps its route.
    track.outputRoute = RouteOutput(route, QStringLiteral("bus"));
    return track;
}

// A track already in the session, under an id of its own.
inline FakeTrack existingTrack(const std::string &name, const std::string &type = "TT_Audio",
                               const std::string &parent = {})
{
    // The counter runs on across tests in the same process, so ids do not repeat even with a new
    // fixture.
    static int next = 0;
    return fakeTrack("existing-" + std::to_string(++next), name, type, parent);
}

class ImportFixture : public PtslFixture {
protected:
    void SetUp() override
    {
        PtslFixture::SetUp();
        fake.editSession([](FakeSessionState &s) { s.tracks.clear(); });
        // 100 ms waits take 10 ms; a registration still has 0.8 s.
        setDelayPace(0.1);
        repo = std::make_unique<PTSLRepository>(std::make_shared<PtslClient>(fake.address()));
        setFolderInputs({});
        // A test that needs other categories replaces this whole list with a setCategories call of
        // its own.
        state.instrumentClassProvider().setCategories(
            {InstrumentClass(0xFFBC1516, QStringLiteral("drums"),
                             {InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick")),
                              InstrumentType(QStringLiteral("Snare"), QStringLiteral("Snare"))},
                             QStringLiteral("drums")),
             InstrumentClass(0xFF00BE2D, QStringLiteral("guitars"),
                             {InstrumentType(QStringLiteral("egtr"), QStringLiteral("Electric Guitar"))},
                             QStringLiteral("guitars"))});
    }
    void TearDown() override
    {
        // The repository and its client go before the base class tears down its part.
        repo.reset();
        PtslFixture::TearDown();
    }

    // What the Edit window shows as routing folders and their inputs.
    void setFolderInputs(const FolderInputs &folders)
    {
        // Titles and inputs stay parallel: entry n of one list belongs to entry n of the other.
        // With no folders the reply is still complete, an empty line on either side of the marker.
        QStringList titles, inputs;
        for (const auto &[name, input] : folders) {
            titles << name + scripts::kRoutingFolderSuffix;
            inputs << input;
        }
        const QString sep(scripts::kIoItemSeparator);
        // Drops the earlier rules of the fake tools, so a test that adds its own must do so after
        // this call.
        tools.clearRules();
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("value of pop up button 1")}, {},
                     titles.join(sep) + u'\n' + scripts::kIoListMarker + u'\n' + inputs.join(sep) + u'\n');
    }

    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto &r : fake.requests())
            out.push_back(r.command);
        return out;
    }
    std::vector<std::string> trackNames() const
    {
        std::vector<std::string> out;
        for (const auto &t : fake.session().tracks)
            out.push_back(t.name);
        return out;
    }
    QStringList listNames() const
    {
        QStringList out;
        for (const auto &t : settings().tracks())
            out << t.name;
        return out;
    }
    InstrumentNotifier &settings() const { return state.instrumentNotifierProvider(); }
    InstrumentClassNotifier &categories() const { return state.instrumentClassProvider(); }
    RouteOutputNotifier &routing() const { return state.routeOutputProvider(); }

    FakeTools tools{{QStringLiteral("osascript")}};
    mutable StateContainer state;
    std::unique_ptr<PTSLRepository> repo;
};

} // namespace velto::test
