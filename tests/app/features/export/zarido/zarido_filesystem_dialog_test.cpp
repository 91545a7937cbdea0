/*
 * Drives the Zarido project dialog against a fake HTTP service, with simulated clicks and keys,
 * and checks what ends up on screen, in the export data and at the service. The fixture's open()
 * starts the dialog as a coroutine and returns its widget; the shared `done` flag turns true once
 * that coroutine ends. A token has to be stored before open() for the library face to appear at
 * once. Lists and pictures arrive asynchronously, so tests wait on a condition before they read
 * rows. `projectLists` outlives a single dialog, which lets a test see what one opening keeps for
 * the next.
 */
#include "features/export/zarido/zarido_filesystem_dialog.h"

#include "core/services/link_requests.h"
#include "core/models/deployment.h"
#include "core/models/export_data_model.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "features/export/zarido/zarido_project_list_model.h"
#include "features/export/zarido/zarido_project_list_view.h"
#include "features/export/zarido/zarido_artwork.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/export/zarido/zarido_token.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "state/record_holder.h"
#include "state/state_container.h"

#include "fakes/fake_zarido.h"
#include "fakes/recording_url_opener.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeResponse;
using velto::test::FakeZarido;

namespace {

// Members are destroyed in reverse order of declaration, so the window and the dialogs in it go
// first, while the state, lists, link requests and service they were given still exist. Keep that
// order when adding a member.
class ZaridoDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // service that did not start.
        ASSERT_NE(service.start(), 0);
        Deployment deployment;
        // The fake's address is read after start() and the deployment is set before a dialog
        // opens, so that the dialog's requests reach the fake.
        deployment.zaridoBaseApiUrl = service.baseUrl();
        deployment.zaridoLoginUrl = QStringLiteral("http://web.example.com/auth/partner/zarido");
        state.deploymentProvider().set(deployment);
        // Larger than both expected dialog sizes, 500x600 and 400x150, which leaves room around
        // the dialog for a click outside it.
        window.resize(771, 823);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        // The page under the dialog, and the reason why the depth is 1 again after a dialog has
        // closed.
        navigator->push(new QLabel(QStringLiteral("export")));
        window.show();
        // The tests count on the ids p1, p2 and p3 following the order of these calls; a project
        // that a test adds next is p4.
        service.addProject(QStringLiteral("Album Mixes"), QStringLiteral("Ada"));
        service.addProject(QStringLiteral("Film Score"), QStringLiteral("Bo"));
        service.addProject(QStringLiteral("album stems"), QStringLiteral("Cy"));
    }
    // A reference into the live state, so a test can set values before opening and read what the
    // dialog wrote afterwards.
    ExportDataModel &data() { return state.exportProvider().value(); }
    // Opens the dialog; `done` turns true when it has closed. The flag is
    // shared: a dialog a test leaves open closes after the fixture is gone.
    ZaridoFilesystemDialog *open()
    {
        // A new flag for each opening, so the end of an earlier dialog cannot mark this one as
        // closed.
        done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine frame, whereas captures would sit in the temporary lambda object,
        // which is gone while the dialog is still open.
        spawnGuarded([](StateContainer *s, QPointer<Navigator> nav, ZaridoProjects *lists, ZaridoTokenStores stores,
                        LinkRequests *links, std::shared_ptr<UrlOpener> opener,
                        std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            // The state, lists and link requests are plain pointers here and must stay valid while
            // the dialog is open. `opener` and `flag` are kept alive by their shared pointers.
            co_await showZaridoFilesystem(*s, nav, *lists, std::move(stores), *links, *opener);
            *flag = true;
        }(&state, navigator, &projectLists, tokenStores(), &linkRequests, browser, done), QStringLiteral("dialog"));
        // EXPECT rather than ASSERT, because gtest's fatal macros need a function that returns
        // void. The cast below gives null when the top widget is of another type.
        EXPECT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
        return qobject_cast<ZaridoFilesystemDialog *>(navigator->top().widget);
    }
    // Both stores come from `env`, so the dialog finds a token the test has stored, and the test
    // can check what a logout removed.
    ZaridoTokenStores tokenStores() const { return ZaridoTokenStores{env.secrets, env.prefs.shared()}; }
    void connectWithToken() { test::runTask(storeZaridoToken(tokenStores(), FakeZarido::kToken)); }
    static bool listed(ZaridoFilesystemDialog *d)
    {
        // True for each state but loading, so also after a failed fetch. A test that needs rows
        // has to check their number or the state as well.
        return d->listState() != ZaridoFilesystemDialog::ListState::loading;
    }
    // The rows shown, "name/creator", the chosen one marked with "*".
    static QStringList names(ZaridoFilesystemDialog *d)
    {
        // Reads the view's own model, so rows hidden by the search are left out and the positions
        // match those clickRow() takes. Without a list the result is empty. The chosen "Film
        // Score" by "Bo" gives "Film Score/Bo*".
        QStringList out;
        ZaridoProjectList *list = d->projectList();
        for (int row = 0; list && row < list->model()->rowCount(); ++row) {
            const QModelIndex i = list->model()->index(row, 0);
            out << i.data(ZaridoProjectListModel::NameRole).toString() + u'/' +
                       i.data(ZaridoProjectListModel::CreatorRole).toString() +
                       (i.data(ZaridoProjectListModel::SelectedRole).toBool() ? QStringLiteral("*") : QString());
        }
        return out;
    }
    // Zero can mean that there is no list or that the search hides all its rows.
    static int shown(ZaridoFilesystemDialog *d) { return d->projectList() ? d->projectList()->shownCount() : 0; }
    // A click on a shown row, as the user makes it.
    static void clickRow(ZaridoFilesystemDialog *d, int row)
    {
        // `row` counts the rows the search has left, not the projects fetched. The ASSERTs leave
        // just this helper; the calling test goes on after a failure.
        ZaridoProjectList *list = d->projectList();
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->shownCount());
        // The row must be inside the viewport before its rectangle is taken, or the click could
        // land outside the visible area.
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // Brings every row into view once (a row asks for its picture when it
    // is first drawn).
    static void showEachRow(ZaridoFilesystemDialog *d)
    {
        ZaridoProjectList *list = d->projectList();
        for (int row = 0; list && row < list->shownCount(); ++row) {
            list->scrollTo(list->model()->index(row, 0));
            // repaint() draws at once, where update() would only schedule it, so this row is
            // painted before the loop scrolls to the next.
            list->viewport()->repaint();
        }
    }
    // Whether every shown row has its picture.
    static bool picturesShown(ZaridoFilesystemDialog *d)
    {
        ZaridoProjectList *list = d->projectList();
        for (int row = 0; list && row < list->model()->rowCount(); ++row)
            if (!list->model()->index(row, 0).data(ZaridoProjectListModel::HasPictureRole).toBool())
                return false;
        // No list or no rows counts as false, so the check cannot pass for lack of rows.
        return list && list->model()->rowCount() > 0;
    }
    void expectNoTokenInLog() const
    {
        // Covers the lines logged up to this call, so it belongs after the steps that handle the
        // token.
        for (const QString &line : env.console.lines())
            EXPECT_FALSE(line.contains(FakeZarido::kToken)) << line.toStdString();
    }

    // Declared first and so destroyed last: the console, secrets and preferences stay there while
    // the members below are taken down.
    test::AppEnvironment env;
    FakeZarido service;
    StateContainer state;
    // Outlives the window, and with it any dialog a test leaves open.
    ZaridoProjects projectLists;
    // Outlives the dialogs a test leaves open (it is made before them).
    LinkRequests linkRequests;
    // The dialog's coroutine holds a second reference, so the opener lives as long as that
    // coroutine needs it. Tests read the addresses it was given from `opened`.
    std::shared_ptr<test::RecordingUrlOpener> browser = std::make_shared<test::RecordingUrlOpener>();
    QWidget window;
    // Owned by the window as its child, so the fixture does not delete it.
    Navigator *navigator = nullptr;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

// The token comes from outside the dialog. The test plays that part itself: it stores a token and
// invalidates the lists while the dialog stays open on its login face.
TEST_F(ZaridoDialogTest, WithoutATokenTheLoginFaceOpensTheLoginPageAndTurnsToTheLibraryWhenTheTokenArrives)
{
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::login);
    EXPECT_EQ(dialog->size(), QSize(400, 150));
    EXPECT_TRUE(env.console.contains(QStringLiteral("Token is empty.")));
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Login to Zarido")));

    // Asked before and after the click, so the later true can be put down to the Login button.
    EXPECT_FALSE(linkRequests.take(LinkRequest::zaridoLogin)) << "not asked before the login";
    dialog->button(QStringLiteral("Login"))->click();
    // The token's link is now awaited.
    EXPECT_TRUE(linkRequests.take(LinkRequest::zaridoLogin));
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened[0], QUrl(QStringLiteral("http://web.example.com/auth/partner/zarido")));
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::login);
    // The login page goes through the URL opener, and without a token no list is fetched, so the
    // service has seen nothing yet.
    EXPECT_TRUE(service.requests().isEmpty());
    // A refresh of the lists without a token changes nothing.
    projectLists.invalidate();
    // Lets the event loop run, so that a face changing by mistake has the chance to do so before
    // the check.
    test::runTask(delay(1));
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::login);

    // The token's link arrives (stored, the lists invalidated, as the link
    // dispatcher does): the open dialog turns to the signed-in library.
    test::runTask(storeZaridoToken(tokenStores(), FakeZarido::kToken));
    // The order matters: invalidate() makes the open dialog look again, and the call further up,
    // made before a token was stored, left it on the login face.
    projectLists.invalidate();
    // The face can turn before the projects have arrived, so both conditions are awaited before
    // the rows are counted.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->face() == ZaridoFilesystemDialog::Face::library && listed(dialog); }));
    // button() gives null for a caption that is not there: the login button has gone together with
    // its face.
    EXPECT_EQ(dialog->button(QStringLiteral("Login")), nullptr);
    EXPECT_EQ(names(dialog).size(), 3);
    expectNoTokenInLog();

    ASSERT_NE(dialog->button(QStringLiteral("Cancel")), nullptr);
    dialog->button(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ZaridoDialogTest, LibraryListsSearchesSelectsAndConfirms)
{
    connectWithToken();
    // The id and name in the export data become the dialog's first selection, which puts the star
    // on "Film Score" below.
    data().setZaridoProjectID(QStringLiteral("p2"));
    data().setZaridoProjectName(QStringLiteral("Film Score"));
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::library);
    EXPECT_EQ(dialog->size(), QSize(500, 600));
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    // Rows keep the service's order. Sorting without regard to case would have put "album stems"
    // second.
    EXPECT_EQ(names(dialog), (QStringList{"Album Mixes/Ada", "Film Score/Bo*", "album stems/Cy"}));
    EXPECT_FALSE(picturesShown(dialog)) << "no project has artwork";

    // Search: trimmed, case-insensitive; no match is an empty list, not the
    // "No projects found." text.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("  ALB "));
    // "  ALB " comes down to "alb", which is in "Album Mixes" and "album stems" but not in "Film
    // Score". There is no wait here, because the filter takes effect as the keys are typed.
    EXPECT_EQ(names(dialog), (QStringList{"Album Mixes/Ada", "album stems/Cy"}));
    EXPECT_TRUE(dialog->clearSearchVisible());
    dialog->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(names(dialog).isEmpty());
    // The state describes the fetched list and not the search: three projects are loaded although
    // none is shown.
    EXPECT_EQ(dialog->listState(), ZaridoFilesystemDialog::ListState::projects);
    dialog->findChild<QAbstractButton *>(QStringLiteral("clearSearch"))->click();
    EXPECT_EQ(dialog->searchField()->text(), QString());
    EXPECT_FALSE(dialog->clearSearchVisible());
    EXPECT_EQ(shown(dialog), 3);

    // A tap selects, a second tap on the same row clears.
    clickRow(dialog, 0);
    EXPECT_EQ(names(dialog).value(0), QStringLiteral("Album Mixes/Ada*"));
    EXPECT_EQ(names(dialog).value(1), QStringLiteral("Film Score/Bo"));
    clickRow(dialog, 0);
    // The id is optional. No value means that nothing is chosen, which is not the same as a chosen
    // project with an empty id.
    EXPECT_FALSE(dialog->selectedId());
    clickRow(dialog, 2);
    EXPECT_EQ(dialog->selectedId(), QStringLiteral("p3"));

    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    // Confirm writes id and name together, so nothing is left of the p2 and "Film Score" set
    // before opening.
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p3"));
    EXPECT_EQ(data().zaridoProjectName, QStringLiteral("album stems"));
    expectNoTokenInLog();
}

// A click on a row changes the dialog's own selection, and the export data is written on Confirm.
// Three openings in a row show this; a choice dropped in one does not reach the next, which starts
// again from the stored p1.
TEST_F(ZaridoDialogTest, CancelOrAClickOutsideKeepTheExportDataAndConfirmWithoutSelectionClearsIt)
{
    connectWithToken();
    data().setZaridoProjectID(QStringLiteral("p1"));
    data().setZaridoProjectName(QStringLiteral("Album Mixes"));

    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    clickRow(dialog, 1);
    EXPECT_EQ(dialog->selectedId(), QStringLiteral("p2"));
    dialog->button(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p1"));

    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    clickRow(dialog, 1);
    // The click goes to the parent, near its top left corner, where the dialog does not reach. It
    // closes the dialog as Cancel does, and the choice of p2 is dropped.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p1"));
    EXPECT_EQ(data().zaridoProjectName, QStringLiteral("Album Mixes"));

    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    // Row 0 is already chosen from the export data, so a single click leaves nothing selected.
    clickRow(dialog, 0); // clears p1
    EXPECT_FALSE(dialog->selectedId());
    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    // Confirming no selection is an answer of its own: it resets the id and the name, where Cancel
    // left both alone.
    EXPECT_FALSE(data().zaridoProjectId);
    EXPECT_FALSE(data().zaridoProjectName);
}

TEST_F(ZaridoDialogTest, AProjectWithoutItsFieldsAndAFailedFetchThatRefreshRepairs)
{
    connectWithToken();
    // The first list request is answered with a 503, the second with one project that has no id,
    // name or creator.
    service.respondSequence(QStringLiteral("GET"), QStringLiteral("/api/v0/projects"),
                            {FakeResponse::text("down", 503),
                             FakeResponse::json(Json::array({Json{{"artwork", ""}}}))});
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    // The failure is not spelled out to the user, who reads the plain "No projects found." and can
    // try again with Refresh.
    EXPECT_EQ(dialog->listState(), ZaridoFilesystemDialog::ListState::failedOrEmpty);
    EXPECT_TRUE(dialog->messageLabel()->isVisible());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("No projects found."));

    dialog->button(QStringLiteral("Refresh"))->click();
    // Waits for the row rather than for listed(), which could still be true from the failed fetch
    // just after the click.
    ASSERT_TRUE(test::waitUntil([&] { return shown(dialog) == 1; }));
    EXPECT_EQ(names(dialog), QStringList{"Unnamed Project/Unknown creator"});
    clickRow(dialog, 0);
    // An optional without a value does not equal QString(), so this proves that the project was
    // chosen, by its empty id.
    EXPECT_EQ(dialog->selectedId(), QString());
    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    // The empty id reaches the export data as a value, unlike the cleared id after confirming no
    // selection.
    EXPECT_EQ(data().zaridoProjectId, QString());
}

// Pictures are kept in projectLists by address and so outlast a dialog. The request counts at the
// service show when a fetch really happened; the third address fails twice before it succeeds.
TEST_F(ZaridoDialogTest, EachArtworkIsFetchedOnceWhateverIsClickedAndHoweverOftenTheLibraryOpens)
{
    connectWithToken();
    // Each a picture of the service's own; the third's fails.
    service.serveArtwork(QStringLiteral("a.png"), Qt::red);
    service.serveArtwork(QStringLiteral("b.png"), Qt::blue);
    service.serveArtwork(QStringLiteral("c.png"), FakeResponse::text("down", 503));
    // With the three projects from SetUp this makes six rows, those with artwork last.
    service.addProject(QStringLiteral("Red"), QStringLiteral("Di"), FakeZarido::artworkPath(QStringLiteral("a.png")));
    service.addProject(QStringLiteral("Blue"), QStringLiteral("Ed"), FakeZarido::artworkPath(QStringLiteral("b.png")));
    service.addProject(QStringLiteral("Broken"), QStringLiteral("Fe"),
                       FakeZarido::artworkPath(QStringLiteral("c.png")));
    // Looks through the view's model, so a project the search hides would read as having no
    // picture.
    const auto pictureOf = [](ZaridoFilesystemDialog *d, const QString &name) {
        QAbstractItemModel *m = d->projectList()->model();
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->index(row, 0).data(ZaridoProjectListModel::NameRole) == name)
                return m->index(row, 0).data(ZaridoProjectListModel::HasPictureRole).toBool();
        return false;
    };
    // Counts in the order a, b, c: {1, 1, 2} means that only the failing picture was asked for
    // twice.
    const auto requestsFor = [&] {
        return QList<int>{service.artworkRequests(QStringLiteral("a.png")),
                          service.artworkRequests(QStringLiteral("b.png")),
                          service.artworkRequests(QStringLiteral("c.png"))};
    };

    // A picture's status is looked up by its full address, the service's base URL followed by the
    // path.
    const QString broken = service.baseUrl() + FakeZarido::artworkPath(QStringLiteral("c.png"));
    const auto brokenFailed = [&] { return projectLists.artwork().status(broken) == ZaridoArtwork::Status::failed; };

    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog) && shown(dialog) == 6; }));
    showEachRow(dialog);
    ASSERT_TRUE(test::waitUntil([&] {
        // The failure has to be recorded too. Otherwise the clicks below could run during the
        // first try and would say nothing about repeats.
        return pictureOf(dialog, QStringLiteral("Red")) && pictureOf(dialog, QStringLiteral("Blue")) && brokenFailed();
    }));
    // Clicks and a search fetch nothing again, the failed one included.
    for (int round = 0; round < 3; ++round)
        for (int row = 0; row < shown(dialog); ++row) {
            clickRow(dialog, row);
            // Lets a request that a click might have started go out now, so the counts below would
            // catch it.
            QCoreApplication::processEvents();
        }
    dialog->searchField()->setText(QStringLiteral("r"));
    dialog->searchField()->clear();
    showEachRow(dialog);
    EXPECT_EQ(requestsFor(), (QList<int>{1, 1, 1}));

    // Refresh tries the failed one again, only that one.
    dialog->button(QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog) && shown(dialog) == 6; }));
    showEachRow(dialog);
    // The status was already failed before the Refresh, so the count of 2 is what proves the
    // second try.
    ASSERT_TRUE(test::waitUntil([&] { return service.artworkRequests(QStringLiteral("c.png")) == 2 && brokenFailed(); }));
    EXPECT_TRUE(pictureOf(dialog, QStringLiteral("Red")));
    EXPECT_FALSE(pictureOf(dialog, QStringLiteral("Broken")));
    dialog->button(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(requestsFor(), (QList<int>{1, 1, 2}));

    // Reopened: the pictures show at once, from the kept ones; the failed
    // one is tried again (and now arrives).
    service.serveArtwork(QStringLiteral("c.png"), Qt::green);
    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    // Read as soon as the list is there, without waiting for pictures; the final counts confirm
    // that neither was fetched again.
    EXPECT_TRUE(pictureOf(dialog, QStringLiteral("Red")));
    EXPECT_TRUE(pictureOf(dialog, QStringLiteral("Blue")));
    showEachRow(dialog);
    ASSERT_TRUE(test::waitUntil([&] { return pictureOf(dialog, QStringLiteral("Broken")); }));
    for (int row = 0; row < shown(dialog); ++row)
        clickRow(dialog, row);
    dialog->button(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return *done; }));
    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    showEachRow(dialog);
    EXPECT_TRUE(pictureOf(dialog, QStringLiteral("Broken")));
    // For c.png the first opening, the Refresh and the second opening make 3. The third opening
    // adds none, since the picture is now kept.
    EXPECT_EQ(requestsFor(), (QList<int>{1, 1, 3}));
}

// The fetch belongs to projectLists and not to the dialog that asked for it, so it goes on when
// that dialog closes.
TEST_F(ZaridoDialogTest, ALibraryClosedWhileItsPicturesLoadKeepsThemForTheNextOne)
{
    connectWithToken();
    FakeResponse slow{200, FakeZarido::png(Qt::red), "image/png", 0};
    // A held answer stays at the service until releaseHeld(), so the dialog can be closed while
    // the request is certain to be open.
    slow.held = true;
    service.serveArtwork(QStringLiteral("slow.png"), slow);
    service.addProject(QStringLiteral("Slow"), QStringLiteral("Di"), FakeZarido::artworkPath(QStringLiteral("slow.png")));
    ZaridoFilesystemDialog *dialog = open();
    // There is no showEachRow() here: the wait relies on the fourth row being drawn as the dialog
    // comes up.
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    // Turns null when the widget is deleted, which a plain pointer could not tell.
    QPointer<ZaridoFilesystemDialog> watched(dialog);
    dialog->button(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] {
        // Qt leaves deferred deletions out of processEvents(), so they are sent by hand; otherwise
        // the closed dialog could linger until the wait runs out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *done && !watched;
    })) << "the dialog is gone";
    service.releaseHeld();
    const QString address = service.baseUrl() + FakeZarido::artworkPath(QStringLiteral("slow.png"));
    // The picture becomes ready with no dialog open, so the kept store alone has received it.
    ASSERT_TRUE(test::waitUntil([&] { return projectLists.artwork().status(address) == ZaridoArtwork::Status::ready; }));

    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    const int row = dialog->projectModel()->rowOf(QStringLiteral("p4"));
    ASSERT_GE(row, 0);
    // Read from the project model itself, for which no row needs to be scrolled to or drawn.
    EXPECT_TRUE(dialog->projectModel()->index(row).data(ZaridoProjectListModel::HasPictureRole).toBool());
    EXPECT_EQ(service.artworkRequests(QStringLiteral("slow.png")), 1);
}

// The selection follows the id and not the position: p2 moves from row 1 to row 2, and Confirm
// still writes it.
TEST_F(ZaridoDialogTest, TheChosenProjectStaysChosenWhenARefreshReordersAndAddsProjects)
{
    connectWithToken();
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    clickRow(dialog, 1);
    ASSERT_EQ(dialog->selectedId(), QStringLiteral("p2"));

    // The service now lists a new project first and the others reversed.
    Json reordered = Json::array({Json{{"id", "p9"}, {"name", "Brand New"}}});
    // Goes through the service's projects from the back, so p9 is followed by p3, p2 and p1. p9
    // has no creator and is shown with "Unknown creator".
    for (auto it = service.projects().rbegin(); it != service.projects().rend(); ++it)
        reordered.push_back(*it);
    service.respond(QStringLiteral("GET"), QStringLiteral("/api/v0/projects"), FakeResponse::json(reordered));
    dialog->button(QStringLiteral("Refresh"))->click();
    // Four rows tell the new list from the old one, which had three.
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog) && shown(dialog) == 4; }));
    EXPECT_EQ(names(dialog), (QStringList{"Brand New/Unknown creator", "album stems/Cy", "Film Score/Bo*",
                                          "Album Mixes/Ada"}));
    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p2"));
    EXPECT_EQ(data().zaridoProjectName, QStringLiteral("Film Score"));
}

TEST_F(ZaridoDialogTest, AddNewAsksForANameCreatesTheProjectAndReloadsTheList)
{
    connectWithToken();
    // The base file name of the export is what the name dialog suggests for a new project.
    data().baseFileName = QStringLiteral("Session 12");
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));

    // An emptied name creates nothing.
    dialog->button(QStringLiteral("+ Add new"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoProjectName"; }));
    auto *nameDialog = qobject_cast<AlertDialog *>(navigator->top().widget);
    ASSERT_NE(nameDialog, nullptr);
    EXPECT_EQ(nameDialog->titleLabel()->text(), QStringLiteral("Create new Zarido project"));
    auto *field = nameDialog->findChild<QLineEdit *>(QStringLiteral("projectName"));
    EXPECT_EQ(field->text(), QStringLiteral("Session 12"));
    EXPECT_EQ(field->maxLength(), 50);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Insert project name"));
    field->clear();
    nameDialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return navigator->top().widget == dialog; }));
    // Gives a creation request, had one been started, the chance to go out before the count.
    QCoreApplication::processEvents();
    // The count takes in GET and POST to this path alike, so a single entry is the list fetched on
    // opening.
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v0/projects")).size() == 1) << "only the list";

    // A name confirmed with Enter; the creation shows its own loading text.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/v0/projects"), [this](const test::RecordedRequest &r) {
        // Adds the project at the service itself, so the list fetched after the creation contains
        // it.
        const QString id = service.addProject(json::stringOr(*r.jsonBody(), "name"));
        FakeResponse answer = FakeResponse::json(Json{{"id", id}}, 201);
        // Keeps the creating state up long enough for the wait below to see it.
        answer.delayMs = 150;
        return answer;
    });
    dialog->button(QStringLiteral("+ Add new"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoProjectName"; }));
    field = navigator->top().widget->findChild<QLineEdit *>(QStringLiteral("projectName"));
    // The field starts with "Session 12"; with all of it selected, the typed name replaces it
    // instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("New Cut"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return dialog->listState() == ZaridoFilesystemDialog::ListState::creating; }));
    ASSERT_TRUE(test::waitUntil([&] { return shown(dialog) == 4; }));
    EXPECT_EQ(names(dialog).last(), QStringLiteral("New Cut/Ada"));
    EXPECT_FALSE(dialog->selectedId()) << "the new project is not selected";
    const auto posts = service.requestsTo(QStringLiteral("/api/v0/projects"));
    // The path has seen the first list, the creation and the reload. Of these three the last but
    // one, index 1, is the creation.
    EXPECT_EQ(posts[posts.size() - 2].body, QByteArray("{\"name\":\"New Cut\"}"));

    // A failed creation: the error dialog, the list as it was.
    service.respond(QStringLiteral("POST"), QStringLiteral("/api/v0/projects"), FakeResponse::text("no", 500));
    dialog->button(QStringLiteral("+ Add new"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoProjectName"; }));
    // Confirms the suggested name unchanged, so the failure comes from the 500 and not from an
    // empty name.
    qobject_cast<AlertDialog *>(navigator->top().widget)->button(QStringLiteral("Confirm"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoError"; }));
    auto *error = qobject_cast<AlertDialog *>(navigator->top().widget);
    EXPECT_EQ(error->titleLabel()->text(), QStringLiteral("Error"));
    EXPECT_TRUE(error->findChildren<QLabel *>().last()->text().startsWith(
        QStringLiteral("Failed to create project: please check your internet connection")));
    error->button(QStringLiteral("Dismiss"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return navigator->top().widget == dialog; }));
    // Still the three first projects and "New Cut": the failed creation has neither added nor
    // removed a row.
    EXPECT_EQ(shown(dialog), 4);
    EXPECT_EQ(dialog->listState(), ZaridoFilesystemDialog::ListState::projects);
    expectNoTokenInLog();
}

TEST_F(ZaridoDialogTest, LogoutForgetsTheTokenAndTheSelectionAndShowsTheLoginFace)
{
    connectWithToken();
    data().setZaridoProjectID(QStringLiteral("p1"));
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    dialog->button(QStringLiteral("Logout"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->face() == ZaridoFilesystemDialog::Face::login; }));
    // Logout clears the stored choice directly, without a Confirm.
    EXPECT_FALSE(data().zaridoProjectId);
    // The token must be gone from the secrets and the preferences alike, or a later opening could
    // still find it.
    EXPECT_FALSE(env.secrets->value(kZaridoTokenKey));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("zarido_token")));
    EXPECT_TRUE(env.console.contains(QStringLiteral("Logged out from Zarido.")));
    EXPECT_EQ(dialog->size(), QSize(400, 150));
    expectNoTokenInLog();
}

} // namespace

