/*
 * Checks the batch renaming of tracks through one table of cases. Each case fills a fresh state
 * container with drum tracks, marks some as selected, makes one call of the rename service and
 * reads the names back from the same container. The names left there are the result; the format
 * call also reports whether its input was usable.
 */
#include "features/import/processing/batch_rename_service.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(BatchRenameServiceTest, Modes)
{
    enum Mode { replace, addAfter, addBefore, format };
    struct Case {
        const char *what;
        QStringList names;
        const char *selected;
        Mode mode;
        QString a, b;
        QStringList expected;
        bool ok = true;
    };
    // Replacing works on the lower-cased name: Kick becomes kick, then sics. When removing x turns
    // KickX and kickx both into kick, the earlier row takes the number 2 and the later one stays
    // plain. Format counts selected rows only, so .x.xx from 1 gives b, d and e the numbers 1, 2
    // and 3.
    const QList<Case> cases = {
        {"replace K by S", {"Kick"}, "x", replace, "K", "S", {"sics"}},
        {"no occurrence only lower-cases", {"Snare Top"}, "x", replace, "zz", "y", {"snare top"}},
        {"empty find inserts everywhere", {"ab"}, "x", replace, "", "-", {"-a-b-"}},
        {"equal results are numbered", {"KickX", "kickx"}, "xx", replace, "x", "", {"kick 2", "kick"}},
        {"unselected untouched", {"Kick", "Snare"}, ".x", replace, "s", "t", {"Kick", "tnare"}},
        {"add after", {"Bass"}, "x", addAfter, "_v2", "", {"Bass_v2"}},
        {"add before", {"Bass"}, "x", addBefore, "_v2", "", {"_v2Bass"}},
        {"add making an equal name stays", {"Bass", "Bas"}, ".x", addAfter, "s", "", {"Bass", "Bass"}},
        {"format over selected rows",
         {"a", "b", "c", "d", "e"},
         ".x.xx",
         format,
         "Track",
         "1",
         {"a", "Track1", "c", "Track2", "Track3"}},
        {"format drops leading zeros", {"a"}, "x", format, "Track", "0007", {"Track7"}},
        {"format with empty base", {"a", "b"}, "xx", format, "", "10", {"10", "11"}},
        {"format with empty start renames nothing", {"a", "b"}, "xx", format, "T", "", {"a", "b"}, false},
        {"format with nothing selected", {"a"}, ".", format, "T", "", {"a"}},
    };
    for (const auto &c : cases) {
        StateContainer state;
        auto &holder = state.instrumentNotifierProvider();
        InstrumentList list;
        for (int i = 0; i < c.names.size(); ++i)
            list << Instrument({.name = c.names[i], .type = "drums"});
        holder.setInstruments(list);
        // One character per name, x meaning selected, so the string must be as long as the name
        // list.
        for (int i = 0; i < c.names.size(); ++i)
            holder.setTrackSelected(i, c.selected[i] == 'x');
        BatchRenameService service(state);
        bool ok = true;
        switch (c.mode) {
        case replace: service.applyReplace(c.a, c.b); break;
        case addAfter: service.applyAdd(c.a, true); break;
        case addBefore: service.applyAdd(c.a, false); break;
        case format: ok = service.applyFormat(c.a, c.b); break;
        }
        QStringList names;
        for (const auto &t : std::as_const(holder).tracks()) {
            names << t.name;
            // A rename must reach the text shown for the name as well as the name itself.
            EXPECT_EQ(holder.nameText(t), t.name) << c.what;
        }
        EXPECT_EQ(names, c.expected) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
    }
}

} // namespace
} // namespace velto::test
