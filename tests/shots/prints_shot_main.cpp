// Renders the export screen's prints table with a few prints, the print
// editor and the print settings over it, into PNGs for the project's
// documentation:
// `xvfb-run -a build/tests/prints_shot docs`.

#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_preparation_dialog.h"
#include "features/export/prints/print_settings_seams.h"
#include "features/export/prints/prints_table.h"
#include "features/export/prints/track_category_picker.h"
#include "platform/main_window.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace velto;

namespace {

// Runs the event loop for a fixed number of rounds instead of waiting for a condition. The 20 ms
// is a ceiling and not a pause: a round ends early once no events are left, so the default 30
// rounds take up to about 600 ms and often far less.
void settle(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Settles first so that pending layout, show and paint events reach the widget before it is
// grabbed. The image format follows from the path's suffix, and a failed write is logged and
// returned as false.
bool save(QWidget &widget, const QString &path)
{
    settle();
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

TrackModel track(const char *id, const char *name, const char *output, quint32 color, TrackType type = TrackType::audio)
{
    return TrackModel({.id = QString::fromUtf8(id),
                       .name = QString::fromUtf8(name),
                       .type = type,
                       .output = QString::fromUtf8(output),
                       .color = color});
}

// The name doubles as the id, so two calls with the same name give categories with equal ids. The
// "Vocals" category put on a print below therefore carries the id of the one in the provider's
// list.
ExportCategory category(const char *name, const char *route)
{
    return ExportCategory({.id = QString::fromUtf8(name),
                           .categoryName = QString::fromUtf8(name),
                           .routeOutput = RouteOutput(QString::fromUtf8(route), QStringLiteral("bus"))});
}

// A print of the session with the named tracks selected.
PrintModel print(const TrackList &session, const char *name, QStringList selected, bool solo = true,
                 FormatModel format = {})
{
    PrintModel p({.format = format, .name = QString::fromUtf8(name), .selected = true, .tracks = session,
                  .isSetSoloExport = solo});
    // Matches by track name, not by id or output, and assigns the flag on every track, so a
    // selection already in the session does not carry over. {"Drums"} selects only the folder
    // track of that name, not the four tracks whose output is "Drums". A name without a match
    // selects nothing.
    for (TrackModel &t : p.tracks)
        t.selected = selected.contains(t.name);
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before any widget is created.
    QApplication app(argc, argv);
    installTheme(buildVeltoTheme());
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Declared before the state container, which is handed its store, so it is destroyed after it.
    test::TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    state.utilityStatesProvider().setDaw(RunningDaw::protools);

    // A reference into the container's state: the tracks and prints added below are what the table
    // and both dialogs get to see through the state.
    ExportDataModel &data = state.exportProvider().value();
    // The session's tracks must be filled in before the first print is built, because each print
    // starts from this list.
    data.sessionTracks = {
        track("1", "Kick In", "Drums", 0xFFE5484D),       track("2", "Kick Out", "Drums", 0xFFE5484D),
        track("3", "Snare Top", "Drums", 0xFFE5484D),     track("4", "Overheads", "Drums", 0xFFE5484D),
        track("5", "Bass DI", "Bass", 0xFF3E63DD),        track("6", "Lead Vox", "Vocals", 0xFF30A46C),
        track("7", "Backing Vox", "Vocals", 0xFF30A46C),  track("8", "Keys", "Music", 0xFFF76B15),
        track("9", "Guitars", "Music", 0xFFF76B15),       track("10", "Drums", "Mix", 0xFF8E4EC6, TrackType::routingFolder),
    };
    state.exportCategoriesProvider()->setAllCategories(
        {category("All drums", "Drums"), category("Vocals", "Vocals"), category("Music", "Music")});
    state.routeOutputProvider().setRouteOutputsExport({RouteOutput(QStringLiteral("Drums"), QStringLiteral("bus")),
                                                       RouteOutput(QStringLiteral("Vocals"), QStringLiteral("bus")),
                                                       RouteOutput(QStringLiteral("Bass"), QStringLiteral("bus"))});

    PrintModel vocals = print(data.sessionTracks, "A cappella", {"Lead Vox", "Backing Vox"});
    vocals.favorite = true;
    // The category list has to be set before category(0) is used, since index 0 refers to the
    // entry added here.
    vocals.setCategories({category("Vocals", "Vocals")});
    vocals.category(0).selected = true;
    data.addPrint(vocals);
    data.addPrint(print(data.sessionTracks, "Instrumental", {"Kick In", "Kick Out", "Snare Top", "Overheads",
                                                              "Bass DI", "Keys", "Guitars"}));
    data.addPrint(print(data.sessionTracks, "Drum stems", {"Kick In", "Kick Out", "Snare Top", "Overheads"}, true,
                        FormatModel(Channel::stereo, true)));
    // Selects the same two tracks as "A cappella" but with solo export off, so the table shows
    // both settings of that flag.
    data.addPrint(print(data.sessionTracks, "No vocals", {"Lead Vox", "Backing Vox"}, false));
    data.addPrint(print(data.sessionTracks, "Drum bus", {"Drums"}, true, FormatModel(Channel::mono, false)));

    // The window at the size the program opens it with.
    QWidget window;
    window.resize(MainWindow::kWidth, MainWindow::kHeight);
    window.setPalette(currentTheme().palette());
    window.setAutoFillBackground(true);
    // A child of the window but in no layout, so it is given the window's size by hand.
    auto *navigator = new Navigator(&window);
    navigator->resize(window.size());
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto *table = new PrintsTable(state, PrintsSeams{.preferences = prefs.shared()});
    auto *scroll = new QScrollArea;
    scroll->setWidget(table);
    // Lets the scroll area stretch the table to the viewport's width instead of keeping the table
    // at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll);
    navigator->push(page, QStringLiteral("ExportMain"));
    window.show();
    table->toggleExpanded(1);
    // Taken before a dialog is opened, so this picture shows the table alone.
    bool ok = save(window, out.filePath(QStringLiteral("export-prints.png")));

    showAddOrEditPrintDialog(state, 0, PrintsSeams{.preferences = prefs.shared()}, navigator);
    // The editor counts as open once the top route is a popup. A timeout here only logs a warning;
    // the exit code depends on the image writes.
    if (!test::waitUntil([&] { return navigator->top().popup; }))
        qWarning("the print editor did not open");
    // The save stands left of the && so that it runs even after an earlier picture failed, while
    // ok stays false once it has become false.
    ok = save(window, out.filePath(QStringLiteral("print-editor.png"))) && ok;
    // The editor has to go before the next dialog opens: left on top, it would satisfy the next
    // wait for a popup at once and would show in the last picture.
    navigator->pop();

    // The task is handed over instead of awaited, so main can go on to wait for the popup and
    // photograph it while the dialog is open.
    spawnGuarded(showPrintPreparationDialog(state, PrintSettingsSeams{}, navigator), QStringLiteral("shot"));
    if (!test::waitUntil([&] { return navigator->top().popup; }))
        qWarning("the print settings did not open");
    ok = save(window, out.filePath(QStringLiteral("print-settings.png"))) && ok;
    navigator->pop();
    return ok ? 0 : 1;
}
