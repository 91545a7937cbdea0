/*
 * Sets up an import track list for tests: fill() installs processed kick tracks, select() writes
 * the marks of the rows, and marks() reads them back in the same x-and-dot notation. The
 * controller runs on a fake player and fake server services, and the naming rows it would insert
 * end up as lines in namingRows.
 */
#pragma once

#include "app/features/import/screen/home_fixture.h"

#include "fakes/fake_audio_player.h"
#include "features/import/screen/track_list_controller.h"

namespace velto::test {

// The import track list with two categories and a recorded naming insert.
class TrackListFixture : public HomeFixture {
protected:
    TrackListFixture()
    {
        categories().setCategories({InstrumentClass(0xFF0000AA, "drums", {InstrumentType("kick", "Kick")}, "Drums"),
                                    InstrumentClass(0xFF0000BB, "bass", {InstrumentType("bass", "Bass")}, "Bass")});
    }
    void fill(const QStringList &oldNames)
    {
        InstrumentList list;
        for (const auto &n : oldNames) {
            // The name is the part before the first dot, so "Kick.Top.wav" would be listed as
            // "Kick" while its old name stays whole.
            Instrument t({0xFF0000AA, file("/s/" + n), Json::object(), n.section(u'.', 0, 0), n, "drums"});
            t.instrumentType = QStringLiteral("kick");
            t.processed = true;
            list << t;
            files().addFiles({*t.file});
        }
        tracks().setInstruments(list);
    }
    QString marks() const
    {
        QString out;
        const auto &holder = state.instrumentNotifierProvider();
        for (const auto &t : holder.tracks())
            out += holder.isSelected(t.key()) ? u'x' : u'.';
        return out;
    }
    // A character other than x deselects its row, so a pattern as long as the list replaces the
    // whole selection.
    void select(const QString &pattern)
    {
        for (int i = 0; i < pattern.size(); ++i)
            tracks().setTrackSelected(i, pattern[i] == u'x');
    }

    QCoro::Task<void> recordNaming(QString oldName, QString newName)
    {
        namingRows << oldName + u'>' + newName;
        co_return;
    }

    QStringList namingRows;
    FakeAudioPlayer player;
    // The controller is handed the player and a callback that writes to namingRows, so both are
    // declared before it: they are built first and destroyed last.
    TrackListController controller{
        state, player,
        withFakeServer(HomeServices{
            .insertNamingRow = [this](QString o, QString n) { return recordNaming(std::move(o), std::move(n)); }})};
};

} // namespace velto::test
