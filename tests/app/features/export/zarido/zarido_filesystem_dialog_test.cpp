#include "features/export/zarido/zarido_filesystem_dialog.h"

#include "core/services/link_requests.h"
#include "core/models/deployment.h"
#include "core/models/export_data_model.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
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

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeResponse;
using velto::test::FakeZarido;

namespace {

class ZaridoDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(service.start(), 0);
        Deployment deployment;
        deployment.zaridoBaseApiUrl = service.baseUrl();
        deployment.zaridoLoginUrl = QStringLiteral("http://web.example.com/auth/partner/zarido");
        state.deploymentProvider().set(deployment);
        window.resize(771, 823);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        navigator->push(new QLabel(QStringLiteral("export")));
        window.show();
        service.addProject(QStringLiteral("Album Mixes"), QStringLiteral("Ada"));
        service.addProject(QStringLiteral("Film Score"), QStringLiteral("Bo"));
        service.addProject(QStringLiteral("album stems"), QStringLiteral("Cy"));
    }
    ExportDataModel &data() { return state.exportProvider().value(); }
    // Opens the dialog; `done` turns true when it has closed. The flag is
    // shared: a dialog a test leaves open closes after the fixture is gone.
    ZaridoFilesystemDialog *open()
    {
        done = std::make_shared<bool>(false);
        spawnGuarded([](StateContainer *s, QPointer<Navigator> nav, ZaridoProjects *lists, ZaridoTokenStores stores,
                        LinkRequests *links, std::shared_ptr<UrlOpener> opener,
                        std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            co_await showZaridoFilesystem(*s, nav, *lists, std::move(stores), *links, *opener);
            *flag = true;
        }(&state, navigator, &projectLists, tokenStores(), &linkRequests, browser, done), QStringLiteral("dialog"));
        EXPECT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
        return qobject_cast<ZaridoFilesystemDialog *>(navigator->top().widget);
    }
    ZaridoTokenStores tokenStores() const { return ZaridoTokenStores{env.secrets, env.prefs.shared()}; }
    void connectWithToken() { test::runTask(storeZaridoToken(tokenStores(), FakeZarido::kToken)); }
    static bool listed(ZaridoFilesystemDialog *d)
    {
        return d->listState() != ZaridoFilesystemDialog::ListState::loading;
    }
    static QStringList names(ZaridoFilesystemDialog *d)
    {
        QStringList out;
        for (ZaridoProjectRow *r : d->rows())
            out << r->name() + u'/' + r->creator() + (r->isSelected() ? QStringLiteral("*") : QString());
        return out;
    }
    void expectNoTokenInLog() const
    {
        for (const QString &line : env.console.lines())
            EXPECT_FALSE(line.contains(FakeZarido::kToken)) << line.toStdString();
    }

    test::AppEnvironment env;
    FakeZarido service;
    StateContainer state;
    // Outlives the window, and with it any dialog a test leaves open.
    ZaridoProjects projectLists;
    // Outlives the dialogs a test leaves open (it is made before them).
    LinkRequests linkRequests;
    std::shared_ptr<test::RecordingUrlOpener> browser = std::make_shared<test::RecordingUrlOpener>();
    QWidget window;
    Navigator *navigator = nullptr;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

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

    EXPECT_FALSE(linkRequests.take(LinkRequest::zaridoLogin)) << "not asked before the login";
    dialog->button(QStringLiteral("Login"))->click();
    // The token's link is now awaited.
    EXPECT_TRUE(linkRequests.take(LinkRequest::zaridoLogin));
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened[0], QUrl(QStringLiteral("http://web.example.com/auth/partner/zarido")));
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::login);
    EXPECT_TRUE(service.requests().isEmpty());
    // A refresh of the lists without a token changes nothing.
    projectLists.invalidate();
    test::runTask(delay(1));
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::login);

    // The token's link arrives (stored, the lists invalidated, as the link
    // dispatcher does): the open dialog turns to the signed-in library.
    test::runTask(storeZaridoToken(tokenStores(), FakeZarido::kToken));
    projectLists.invalidate();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->face() == ZaridoFilesystemDialog::Face::library && listed(dialog); }));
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
    data().setZaridoProjectID(QStringLiteral("p2"));
    data().setZaridoProjectName(QStringLiteral("Film Score"));
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->face(), ZaridoFilesystemDialog::Face::library);
    EXPECT_EQ(dialog->size(), QSize(500, 600));
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    EXPECT_EQ(names(dialog), (QStringList{"Album Mixes/Ada", "Film Score/Bo*", "album stems/Cy"}));
    for (ZaridoProjectRow *r : dialog->rows()) {
        QColor expected = r->isSelected() ? QColor(255, 255, 255, int(0.12 * 255 + 0.5)) : QColor::fromRgba(0x66151515);
        EXPECT_EQ(r->fill().rgba() >> 24, expected.rgba() >> 24) << r->name().toStdString();
        EXPECT_FALSE(r->showsArtwork());
    }

    // Search: trimmed, case-insensitive; no match is an empty list, not the
    // "No projects found." text.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("  ALB "));
    EXPECT_EQ(names(dialog), (QStringList{"Album Mixes/Ada", "album stems/Cy"}));
    EXPECT_TRUE(dialog->clearSearchVisible());
    dialog->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(names(dialog).isEmpty());
    EXPECT_EQ(dialog->listState(), ZaridoFilesystemDialog::ListState::projects);
    dialog->findChild<QAbstractButton *>(QStringLiteral("clearSearch"))->click();
    EXPECT_EQ(dialog->searchField()->text(), QString());
    EXPECT_FALSE(dialog->clearSearchVisible());
    EXPECT_EQ(dialog->rows().size(), 3);

    // A tap selects, a second tap on the same row clears.
    QTest::mouseClick(dialog->rows()[0], Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return names(dialog).value(0) == u"Album Mixes/Ada*"; }));
    EXPECT_EQ(names(dialog).value(1), QStringLiteral("Film Score/Bo"));
    QTest::mouseClick(dialog->rows()[0], Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !dialog->selectedId(); }));
    QTest::mouseClick(dialog->rows()[2], Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return dialog->selectedId() == QStringLiteral("p3"); }));

    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p3"));
    EXPECT_EQ(data().zaridoProjectName, QStringLiteral("album stems"));
    expectNoTokenInLog();
}

TEST_F(ZaridoDialogTest, CancelOrAClickOutsideKeepTheExportDataAndConfirmWithoutSelectionClearsIt)
{
    connectWithToken();
    data().setZaridoProjectID(QStringLiteral("p1"));
    data().setZaridoProjectName(QStringLiteral("Album Mixes"));

    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    QTest::mouseClick(dialog->rows()[1], Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return dialog->selectedId() == QStringLiteral("p2"); }));
    dialog->button(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p1"));

    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    QTest::mouseClick(dialog->rows()[1], Qt::LeftButton);
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QStringLiteral("p1"));
    EXPECT_EQ(data().zaridoProjectName, QStringLiteral("Album Mixes"));

    dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    QTest::mouseClick(dialog->rows()[0], Qt::LeftButton); // clears p1
    EXPECT_TRUE(test::waitUntil([&] { return !dialog->selectedId(); }));
    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_FALSE(data().zaridoProjectId);
    EXPECT_FALSE(data().zaridoProjectName);
}

TEST_F(ZaridoDialogTest, AProjectWithoutItsFieldsAndAFailedFetchThatRefreshRepairs)
{
    connectWithToken();
    service.respondSequence(QStringLiteral("GET"), QStringLiteral("/api/v0/projects"),
                            {FakeResponse::text("down", 503),
                             FakeResponse::json(Json::array({Json{{"artwork", ""}}}))});
    ZaridoFilesystemDialog *dialog = open();
    ASSERT_TRUE(test::waitUntil([&] { return listed(dialog); }));
    EXPECT_EQ(dialog->listState(), ZaridoFilesystemDialog::ListState::failedOrEmpty);
    EXPECT_TRUE(dialog->messageLabel()->isVisible());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("No projects found."));

    dialog->button(QStringLiteral("Refresh"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->rows().size() == 1; }));
    EXPECT_EQ(names(dialog), QStringList{"Unnamed Project/Unknown creator"});
    QTest::mouseClick(dialog->rows()[0], Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return dialog->selectedId() == QString(); }));
    dialog->button(QStringLiteral("Confirm"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return *done; }));
    EXPECT_EQ(data().zaridoProjectId, QString());
}

TEST_F(ZaridoDialogTest, ArtworkIsFetchedOnlyFromAWebAddress)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("art.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "PNG"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    service.respond(QStringLiteral("GET"), QStringLiteral("/art.png"), FakeResponse{200, png, "image/png", 0});

    // Addresses of other schemes, each naming a picture that would load.
    const QString refused[] = {QUrl::fromLocalFile(picture).toString(),
                               QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()),
                               QStringLiteral("ftp://127.0.0.1:%1/art.png").arg(service.port())};
    std::vector<std::unique_ptr<ZaridoProjectRow>> rows;
    for (const QString &address : refused)
        rows.push_back(std::make_unique<ZaridoProjectRow>(
            Json{{"name", "P"}, {"artwork", address.toStdString()}}, false));
    // The loopback stand-in of the service's picture host loads; once it
    // has, the local and other addresses have long had their turn.
    ZaridoProjectRow served(Json{{"name", "P"}, {"artwork", (service.baseUrl() + "/art.png").toStdString()}},
                            false);
    EXPECT_TRUE(test::waitUntil([&] { return served.showsArtwork(); }));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_FALSE(rows[i]->showsArtwork()) << refused[i].left(40).toStdString();
    EXPECT_EQ(service.requestsTo(QStringLiteral("/art.png")).size(), 1);
}

TEST_F(ZaridoDialogTest, AddNewAsksForANameCreatesTheProjectAndReloadsTheList)
{
    connectWithToken();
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
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v0/projects")).size() == 1) << "only the list";

    // A name confirmed with Enter; the creation shows its own loading text.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/v0/projects"), [this](const test::RecordedRequest &r) {
        const QString id = service.addProject(json::stringOr(*r.jsonBody(), "name"));
        FakeResponse answer = FakeResponse::json(Json{{"id", id}}, 201);
        answer.delayMs = 150;
        return answer;
    });
    dialog->button(QStringLiteral("+ Add new"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoProjectName"; }));
    field = navigator->top().widget->findChild<QLineEdit *>(QStringLiteral("projectName"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("New Cut"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return dialog->listState() == ZaridoFilesystemDialog::ListState::creating; }));
    ASSERT_TRUE(test::waitUntil([&] { return dialog->rows().size() == 4; }));
    EXPECT_EQ(names(dialog).last(), QStringLiteral("New Cut/Ada"));
    EXPECT_FALSE(dialog->selectedId()) << "the new project is not selected";
    const auto posts = service.requestsTo(QStringLiteral("/api/v0/projects"));
    EXPECT_EQ(posts[posts.size() - 2].body, QByteArray("{\"name\":\"New Cut\"}"));

    // A failed creation: the error dialog, the list as it was.
    service.respond(QStringLiteral("POST"), QStringLiteral("/api/v0/projects"), FakeResponse::text("no", 500));
    dialog->button(QStringLiteral("+ Add new"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoProjectName"; }));
    qobject_cast<AlertDialog *>(navigator->top().widget)->button(QStringLiteral("Confirm"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().name == u"zaridoError"; }));
    auto *error = qobject_cast<AlertDialog *>(navigator->top().widget);
    EXPECT_EQ(error->titleLabel()->text(), QStringLiteral("Error"));
    EXPECT_TRUE(error->findChildren<QLabel *>().last()->text().startsWith(
        QStringLiteral("Failed to create project: please check your internet connection")));
    error->button(QStringLiteral("Dismiss"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return navigator->top().widget == dialog; }));
    EXPECT_EQ(dialog->rows().size(), 4);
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
    EXPECT_FALSE(data().zaridoProjectId);
    EXPECT_FALSE(env.secrets->value(kZaridoTokenKey));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("zarido_token")));
    EXPECT_TRUE(env.console.contains(QStringLiteral("Logged out from Zarido.")));
    EXPECT_EQ(dialog->size(), QSize(400, 150));
    expectNoTokenInLog();
}

} // namespace

