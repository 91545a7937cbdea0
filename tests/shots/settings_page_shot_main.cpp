// Renders the settings page (the "Import track" tab, one category unfolded
// with its colour picker) into a PNG, for the project's documentation:
// `xvfb-run -a build/tests/settings_page_shot docs/settings-page.png`.

#include "core/models/daw.h"
#include "features/settings/settings_page.h"
#include "fakes/scripted_file_dialogs.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/temp_preference_store.h"

#include <QApplication>

using namespace velto;

// Fills the state first, then opens the page over a navigator and grabs that navigator, which is
// itself the top-level window here. The exit code is 0 only when the image was written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installTheme(buildVeltoTheme());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings-page.png");

    // The store and the scripted dialogs are declared before the state and the navigator, so they
    // outlive both.
    test::TempPreferenceStore prefs;
    test::ScriptedFileDialogs dialogs;
    StateContainer state{nullptr, prefs.shared()};
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    auto &classes = state.instrumentClassProvider();
    // The template classes must be added first: the calls below address entries 1 and 2, and the
    // pointer from editCategory(1) is used without a null check.
    classes.addTemplateInstruments();
    classes.setInstrumentClassOutput(1, QStringLiteral("Drums Bus"));
    classes.setInstrumentClassOutput(2, QStringLiteral("Bass Bus"));
    classes.editCategory(1)->expanded = true;
    state.instrumentNotifierProvider().setPresetName(QStringLiteral("Band session"));

    Navigator navigator;
    navigator.resize(771, 823);
    navigator.setPalette(currentTheme().palette());
    navigator.setAutoFillBackground(true);
    // Gives the navigator a bottom route before the settings are opened on it.
    navigator.push(new QWidget, QStringLiteral("home"));
    navigator.show();
    SettingsPageContext context;
    context.fileDialogs = &dialogs;
    context.preferences = prefs.shared();
    // The task is kept in a local until main returns and is not awaited. Declared last, it is also
    // destroyed first, while the context, navigator and state still exist.
    auto task = showSettings(state, &navigator, &navigator, context);
    // Up to 30 rounds of at most 20 ms each let the page open and lay itself out before the grab.
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return navigator.grab().save(out) ? 0 : 1;
}
