// Every place where the user asks to keep settings says so when the
// preference file cannot be written, and stays open with the reason until a
// later try goes through.

#include "features/export/categories/export_categories_page.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/track_category_picker.h"
#include "features/settings/custom_instruments_dialog.h"
#include "features/settings/settings_page.h"
#include "features/settings/stereo_mono_dialog.h"
#include "features/settings/strip_silence_dialog.h"

#include "core/config/preference_keys.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"

#include "app/features/export/prints/prints_fixture.h"
#include "fakes/recording_engine_presenter.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <functional>

using namespace velto;
using velto::test::PrintsFixture;

namespace {

class UnsavedSettingsTest : public PrintsFixture {
protected:
    // Export categories pages take a presenter in their constructor. As a fixture member it
    // outlives the pages the test bodies create.
    test::RecordingEnginePresenter presenter;
};

// A spy on the widget's closeRequested, whatever its arguments.
std::unique_ptr<QSignalSpy> closeSpy(QWidget *widget)
{
    // The signal is looked up by name at run time because its arguments may differ from widget to
    // widget, so no single pointer to member would fit. metaObject() is virtual, so the search
    // covers the real class behind the QWidget pointer and its bases. The "2" put before the
    // signature is the marker that Qt's SIGNAL() macro adds and that QSignalSpy expects in its
    // string form.
    const QMetaObject *meta = widget->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == "closeRequested")
            return std::make_unique<QSignalSpy>(widget, (QByteArray("2") + m.methodSignature()).constData());
    }
    // A widget without such a signal gives null, which the caller has to check before it reads the
    // count.
    return nullptr;
}

TEST_F(UnsavedSettingsTest, AFailedWriteKeepsEachPlaceOpenWithTheReasonAndALaterTryCloses)
{
    // One row per place. The lambdas take a plain QWidget and cast it back to the type that the
    // same row's open() made, so the three of a row belong together.
    struct Place {
        const char *name;
        // The key the place stores.
        QString key;
        // Runs inside the loop and not while the table is built, so the widget is created when the
        // preference file is already unwritable.
        std::function<QWidget *()> open;
        std::function<void(QWidget *)> ask;
        std::function<QString(QWidget *)> problem;
    };
    // The lambdas below capture this by reference, so it has to stay alive until the loop has
    // ended.
    SettingsPageContext context;
    context.preferences = env.prefs.shared();
    // The print editor row opens print 0, so that print must exist first. It is also made a
    // favourite, which gives the editor's save a favourites list to store.
    data().addPrint(print("Fav", {0}, true));
    data().addFavoritePrint(data().print(0));
    const QList<Place> places{
        {"settings page Confirm", prefs::classesConfigTest1.name,
         [&] { return new SettingsPage(state, context); },
         [](QWidget *w) { static_cast<SettingsPage *>(w)->confirm(true); },
         [](QWidget *w) { return static_cast<SettingsPage *>(w)->saveProblem(); }},
        {"strip silence Save", prefs::stripThreshold.name,
         [&] { return new StripSilenceDialog(StripSilenceDaw::proTools, state.instrumentNotifierProvider(),
                                             env.prefs.shared()); },
         [](QWidget *w) { static_cast<StripSilenceDialog *>(w)->save(); },
         [](QWidget *w) { return static_cast<StripSilenceDialog *>(w)->saveProblem(); }},
        {"stereo-to-mono Save", prefs::stereoMono.name,
         [&] {
             state.instrumentNotifierProvider().setStereoMono(prefs::defaultStereoMonoRows());
             return new StereoMonoDialog(state.instrumentNotifierProvider(), env.prefs.shared());
         },
         [](QWidget *w) { static_cast<StereoMonoDialog *>(w)->save(); },
         [](QWidget *w) { return static_cast<StereoMonoDialog *>(w)->saveProblem(); }},
        {"export categories Confirm", prefs::exportCategories.name,
         [&] { return new ExportCategoriesPage(state, presenter, {}, nullptr, env.prefs.shared()); },
         [](QWidget *w) { test::runTask(static_cast<ExportCategoriesPage *>(w)->confirm()); },
         [](QWidget *w) { return static_cast<ExportCategoriesPage *>(w)->saveProblem(); }},
        {"custom instrument types Save", prefs::customInstrumentTypes.name,
         [&] {
             state.instrumentClassProvider().addTemplateInstruments();
             return new CustomInstrumentsDialog(state, 0, navigator);
         },
         [](QWidget *w) { test::runTask(static_cast<CustomInstrumentsDialog *>(w)->save()); },
         [](QWidget *w) { return static_cast<CustomInstrumentsDialog *>(w)->saveProblem(); }},
        {"print editor Save (the favourites)", prefs::favoritePrints.name,
         [&] { return new PrintEditorDialog(state, 0, PrintModel(), PrintsSeams{.preferences = env.prefs.shared()}); },
         [](QWidget *w) { static_cast<PrintEditorDialog *>(w)->save(); },
         [](QWidget *w) { return static_cast<PrintEditorDialog *>(w)->saveProblem(); }},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        // Clearing comes before the file is locked. It drops what the previous place stored, so a
        // key found after the failed try can only come from that try.
        env.prefs.store().clear();
        env.prefs.makeUnwritable();
        // Declared before the spy, so the spy is destroyed first and the widget it watches is
        // still there.
        std::unique_ptr<QWidget> widget(place.open());
        auto closed = closeSpy(widget.get());
        ASSERT_TRUE(closed);
        // Opening on an unwritable file is no failure yet; the reason appears once a save was
        // tried.
        EXPECT_TRUE(place.problem(widget.get()).isEmpty());

        place.ask(widget.get());
        EXPECT_EQ(closed->count(), 0) << "stays open";
        const QString problem = place.problem(widget.get());
        EXPECT_TRUE(problem.startsWith(QStringLiteral("Not saved: Settings could not be saved to ")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(env.prefs.path())) << problem.toStdString();
        EXPECT_FALSE(env.prefs.store().contains(place.key)) << "the store answers what the file holds";
        // reopen() is asked separately from the live store, because a value held in memory alone
        // would pass for saved until the next start.
        EXPECT_FALSE(env.prefs.reopen()->contains(place.key)) << "nothing for a later start";

        env.prefs.makeWritableAgain();
        // The same widget is asked again. The count of 1 below is the total over both tries, so it
        // also rules out a close that came from the failed one.
        place.ask(widget.get());
        EXPECT_EQ(closed->count(), 1) << "a later try that goes through closes";
        EXPECT_TRUE(place.problem(widget.get()).isEmpty());
        EXPECT_TRUE(env.prefs.reopen()->contains(place.key));
    }
}

TEST_F(UnsavedSettingsTest, CategoriesThatCouldNotBeStoredAreNotTakenOverAndTheEditsStay)
{
    const QStringList before{QStringLiteral("Kicks"), QStringLiteral("Vocals")};
    ExportCategoriesPage page(state, presenter, {}, nullptr, env.prefs.shared());
    page.renameCategory(0, QStringLiteral("Kick drums"));
    env.prefs.makeUnwritable();
    // confirm() is a task, so it is run to its end before the lists are compared.
    test::runTask(page.confirm());
    QStringList shared;
    for (const ExportCategory &c : categories().categories())
        shared << c.categoryName;
    EXPECT_EQ(shared, before);
    // The rename lives in the page's working copy, so after the failure the two lists differ:
    // "Kicks" in the shared one, "Kick drums" here.
    EXPECT_EQ(page.workingCopy().categories()[0].categoryName, QStringLiteral("Kick drums"));
    EXPECT_FALSE(page.saveProblem().isEmpty());
}

TEST_F(UnsavedSettingsTest, APrintWhoseFavouritesCouldNotBeStoredLeavesThePrintsAsTheyWere)
{
    // With no index the editor works on a new print, so a save that went through would add one to
    // the empty list.
    PrintEditorDialog editor(state, std::nullopt, print("New", {}), PrintsSeams{.preferences = env.prefs.shared()});
    editor.picker()->tapTrack(1, false);
    // Makes sure that the new print has a track before the save, so an empty selection cannot be
    // what keeps it out of the list.
    ASSERT_EQ(editor.print().getSelectedTracks().size(), 1);
    env.prefs.makeUnwritable();
    editor.save();
    EXPECT_TRUE(data().prints().isEmpty());
    EXPECT_TRUE(data().favoritePrints.empty());
    EXPECT_FALSE(editor.saveProblem().isEmpty());
}

} // namespace
