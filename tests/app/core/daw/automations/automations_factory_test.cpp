/*
 * Checks which automation object belongs to a DAW and how the Pro Tools reply about selected
 * tracks becomes a track list. The provider test switches the current DAW in the container's state
 * and looks at the dynamic type of what it hands out. The parsing test feeds JSON straight to
 * proToolsSelectedTracksFromReply, so colours, types, ids and malformed replies need no server.
 * The last test takes the same route from end to end: a fake server, a repository set on the
 * engine, the factory, then the awaited task.
 */
#include "core/daw/automations/automations_factory.h"
#include "core/daw/automations/logic_automations.h"
#include "core/daw/automations/pro_tools_automations.h"
#include "core/daw/engine_services.h"
#include "core/models/record_json.h"
#include "core/repositories/local_server_repository.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "fakes/fake_local_server.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(AutomationsProvider, ImplementationFollowsTheCurrentDawAtEachCall)
{
    // Declared before the container that is built from it, so it is also destroyed after it.
    EngineServices engine;
    StateContainer container(engine);
    container.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    // Held in a variable so that the object stays alive across the switch of DAW and can be
    // examined again afterwards.
    const auto first = container.automationsProvider();
    EXPECT_NE(dynamic_cast<LogicAutomations *>(first.get()), nullptr);

    container.utilityStatesProvider().setCurrentDaw(Daw::protools);
    const auto second = container.automationsProvider();
    EXPECT_NE(dynamic_cast<ProToolsAutomations *>(second.get()), nullptr);
    // The instance kept from before is not changed by the switch.
    EXPECT_NE(dynamic_cast<LogicAutomations *>(first.get()), nullptr);

    EXPECT_NE(dynamic_cast<LogicAutomations *>(AutomationsFactory::getAutomations(Daw::logicpro, engine).get()),
              nullptr);
    // Each call makes a new object. Both results live until the comparison ends, so their
    // addresses cannot match through reuse of freed memory.
    EXPECT_NE(AutomationsFactory::getAutomations(Daw::protools, engine),
              AutomationsFactory::getAutomations(Daw::protools, engine));
}

// A discarded JSON value means that the key is left out, while a null is stored as null. That lets
// the cases test an absent colour or id apart from an explicit null one.
Json entry(Json color, Json id, Json type = 2)
{
    Json e = Json::object();
    e["name"] = "Kick";
    e["type"] = std::move(type);
    if (!color.is_discarded())
        e["color"] = std::move(color);
    if (!id.is_discarded())
        e["id"] = std::move(id);
    return e;
}

TEST(ProToolsSelectedTracks, ColourTypeAndIdOfEachEntry)
{
    const Json absent = Json(Json::value_t::discarded);
    // Six digits are taken as the plain number, so #FF0000 gives 0x00FF0000 with an alpha byte of
    // zero; eight digits fill that byte too. Text that is no hexadecimal number of at most 32
    // bits, such as the nine digits of #123456789, gives 0x66151515. An unknown type number such
    // as 99 counts as audio.
    const struct {
        Json entry;
        quint32 color;
        TrackType type;
    } cases[] = {
        {entry("#FF0000", "t1"), 0x00FF0000, TrackType::audio},
        {entry("#", "t1"), 0x66151515, TrackType::audio},
        {entry(absent, "t1"), 0x66151515, TrackType::audio},
        {entry(nullptr, "t1"), 0x66151515, TrackType::audio},
        {entry("#GGHHII", "t1"), 0x66151515, TrackType::audio},
        // Only plain hexadecimal digits: no prefix, blank or sign.
        {entry("#0xff", "t1"), 0x66151515, TrackType::audio},
        {entry("# ff", "t1"), 0x66151515, TrackType::audio},
        {entry("#+ff", "t1"), 0x66151515, TrackType::audio},
        {entry("#123456789", "t1"), 0x66151515, TrackType::audio},
        {entry("#80102030", "t1", 15), 0x80102030, TrackType::routingFolder},
        {entry("#102030", "t1", 3), 0x00102030, TrackType::aux},
        {entry("#102030", "t1", 99), 0x00102030, TrackType::audio},
    };
    for (const auto &c : cases) {
        const TrackList tracks = proToolsSelectedTracksFromReply(Json{{"tracks", Json::array({c.entry})}});
        ASSERT_EQ(tracks.size(), 1);
        const TrackModel &t = tracks[0];
        EXPECT_EQ(t.color, c.color) << c.entry.dump();
        EXPECT_EQ(t.type, c.type) << c.entry.dump();
        EXPECT_EQ(t.id, QStringLiteral("t1"));
        EXPECT_EQ(t.name, QStringLiteral("Kick"));
        EXPECT_TRUE(t.selected);
        EXPECT_TRUE(t.exportable);
        EXPECT_TRUE(t.input.isEmpty() && t.output.isEmpty() && t.category.isEmpty() && t.parent.isEmpty() &&
                    t.channelLabel.isEmpty());
    }

    // A missing or null id is a fresh UUID each time.
    const Json noId = Json{{"tracks", Json::array({entry("#FF0000", absent), entry("#FF0000", nullptr)})}};
    const TrackList a = proToolsSelectedTracksFromReply(noId);
    const TrackList b = proToolsSelectedTracksFromReply(noId);
    // A UUID written without braces: 32 hexadecimal digits and four hyphens. With braces it would
    // be 38 characters long.
    EXPECT_EQ(a[0].id.size(), 36);
    EXPECT_NE(a[0].id, a[1].id);
    EXPECT_NE(a[0].id, b[0].id);

    EXPECT_TRUE(proToolsSelectedTracksFromReply(Json{{"tracks", Json::array()}}).isEmpty());
    // A colour or id may be absent, but one of the wrong JSON type is an error, and so is a type
    // given as text. One bad element, like the 5 after a good entry, rejects the whole reply
    // instead of giving a shorter list. The last entry fails for its missing name.
    const Json wrongShapes[] = {Json::object(),
                                Json::array(),
                                Json{{"tracks", "Kick"}},
                                Json{{"tracks", Json::array({entry("#FF0000", "1"), 5})}},
                                Json{{"tracks", Json::array({entry("#FF0000", "1", "2")})}},
                                Json{{"tracks", Json::array({entry(7, "1")})}},
                                Json{{"tracks", Json::array({entry("#FF0000", 3)})}},
                                Json{{"tracks", Json::array({Json{{"type", 2}}})}}};
    for (const Json &reply : wrongShapes)
        EXPECT_THROW(proToolsSelectedTracksFromReply(reply), RecordFormatError) << reply.dump();
}

TEST(ProToolsSelectedTracks, ReadThroughTheLocalServer)
{
    FakeLocalServer server;
    ASSERT_NE(server.start(), 0);
    EngineServices engine;
    // The server has to be started first, because the repository is built from its base URL, and
    // set on the engine before the automations use it.
    engine.setLocalServer(std::make_shared<LocalServerRepository>(server.baseUrl()));
    // The comma in the name shows that a name is taken whole and not split as a list.
    server.setSelectedTracks(Json::array({Json{{"name", "Vox, lead"}, {"type", 2}, {"color", "#00FF00"}, {"id", "7"}}}));
    const auto automations = AutomationsFactory::getAutomations(Daw::protools, engine);
    const TrackList tracks = runTask(automations->getSelectedTracks());
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].name, QStringLiteral("Vox, lead"));
    EXPECT_EQ(tracks[0].color, 0x0000FF00u);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, QStringLiteral("/get_selected_tracks"));

    // The same automations object now gets a 500, which must surface as an exception and not as an
    // empty selection.
    server.respond(QStringLiteral("GET"), QStringLiteral("/get_selected_tracks"), FakeResponse::json({}, 500));
    EXPECT_THROW(runTask(automations->getSelectedTracks()), LocalServerError);
}

} // namespace
} // namespace velto::test
