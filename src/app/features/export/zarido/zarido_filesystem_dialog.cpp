/*
 * Runs the modal flow for picking the Zarido project an export goes to. showZaridoFilesystem reads
 * the stored token and puts the dialog on the navigator, and whether that token is empty decides
 * between the login and the library face. Refreshing, logging in, logging out and creating a
 * project all end in an invalidation of the shared project lists, and its signal starts either a
 * reload or a look for a token, depending on the face. The selection stays in the model until
 * confirm() writes it to the export data. The coroutines hold a QPointer to the dialog and test it
 * after waiting, because the dialog may be destroyed meanwhile.
 */
#include "features/export/zarido/zarido_filesystem_dialog.h"

#include "core/models/deployment.h"
#include "core/services/link_requests.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/link_notice.h"
#include "features/export/zarido/zarido_artwork.h"
#include "features/export/zarido/zarido_client.h"
#include "features/export/zarido/zarido_project_list_model.h"
#include "features/export/zarido/zarido_project_list_view.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/export/zarido/zarido_token.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/state_container.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

// Each size serves both setFixedSize() and sizeHint() for its face, so the two agree.
constexpr QSize kLoginSize{400, 150};
constexpr QSize kLibrarySize{500, 600};
// A load that failed shows this text too, since showList() treats it like an empty list.
const QString kNoProjects = QStringLiteral("No projects found.");

// The service's mark: a rounded badge in the brand colour, 20 high.
class ZaridoLogo : public QWidget {
public:
    explicit ZaridoLogo(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath badge;
        badge.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(badge, appTheme().brand);
        QFont f = currentTheme().font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(appTheme().label);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Z"));
    }
};

// A small round button with a cross (closing, clearing a field).
class CrossButton : public QAbstractButton {
public:
    explicit CrossButton(const QString &name, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setObjectName(name);
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent() needs
        // because it draws the round background from underMouse().
        setAttribute(Qt::WA_Hover, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppleHigTheme hig = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(hig.fill);
            p.drawEllipse(rect());
        }
        p.setPen(QPen(hig.secondaryLabel, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Seven pixels off each side of the 22 pixel button leave an 8 by 8 square, from 7 to 15,
        // whose diagonals form the cross.
        const QRectF c = QRectF(rect()).adjusted(7, 7, -7, -7);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
};

// The loading animation: a turning arc, 200 wide.
class LoadingIndicator : public QWidget {
public:
    explicit LoadingIndicator(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loading"));
        setFixedSize(200, 60);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // At 8 degrees a tick a turn takes 45 ticks, nominally 720 ms. The remainder keeps the
            // angle within 0 to 352, as 352 + 8 wraps to 0.
            m_angle = (m_angle + 8) % 360;
            update();
        });
    }

protected:
    // The timer runs just while the indicator is shown. When the stack switches to another page,
    // the hide event stops it, so a hidden indicator causes no repaints.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
        p.setPen(QPen(appTheme().subtleSeparator, 3));
        p.drawEllipse(box);
        p.setPen(QPen(appTheme().tint, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The minus sign therefore turns the arc clockwise: an angle of 90 starts it at six
        // o'clock. Its length is a constant 100 degrees.
        p.drawArc(box, -m_angle * 16, 100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// A header line: the logo and the title.
QHBoxLayout *headerRow(const QString &title, QWidget *parent)
{
    // The row has no parent layout yet, so the caller must add it to one. It ends in a stretch,
    // which pushes widgets appended later, such as the close cross or "Logout", to the right edge.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new ZaridoLogo(parent));
    row->addWidget(themedLabel(title, 16, QFont::Bold, appTheme().label, parent));
    row->addStretch();
    return row;
}

QString lineEditStyle()
{
    const AppleHigTheme hig = appTheme();
    // The colours are written with their alpha part, so translucent theme colours stay translucent
    // in the style sheet. The fourth colour fills both the selection and the border of a focused
    // field.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                          " padding: 6px 10px; selection-background-color: %4; }"
                          "QLineEdit:focus { border-color: %4; }")
        .arg(hig.recessedFill.name(QColor::HexArgb), hig.label.name(QColor::HexArgb),
             hig.separator.name(QColor::HexArgb), hig.tint.name(QColor::HexArgb));
}

} // namespace

// ---- the dialog ----

ZaridoFilesystemDialog::ZaridoFilesystemDialog(StateContainer &state, ZaridoProjects &projectLists, QString token,
                                               ZaridoTokenStores tokenStores, LinkRequests &linkRequests,
                                               UrlOpener &urlOpener, QWidget *parent)
    : QFrame(parent), m_state(state), m_projectLists(projectLists), m_token(std::move(token)),
      m_tokenStores(std::move(tokenStores)), m_linkRequests(linkRequests), m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("zaridoFilesystem"));
    // The pictures come from the program's kept ones; one that could not
    // be fetched before is tried again in this library.
    m_projectLists.artwork().forgetFailures();
    // The model belongs to the dialog and not to the face's body, so the projects and the
    // selection survive when clearFace() discards the widgets.
    m_projects = new ZaridoProjectListModel(&m_projectLists.artwork(), this);
    const ExportDataModel &data = m_state.exportProvider().value();
    // The selection is set before a list has arrived, so the project chosen for the export earlier
    // is already selected when the first load completes.
    m_projects->setSelection(data.zaridoProjectId, data.zaridoProjectName);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(20, 18, 20, 18);
    // The lists are invalidated when a new token arrives (and on a refresh
    // or a new project): the library reloads, the login face looks for the
    // token.
    connect(&m_projectLists, &ZaridoProjects::invalidated, this, [this] {
        // The face is looked at when the signal arrives, not when it was connected, so this one
        // connection serves the dialog through logins and logouts.
        if (m_face == Face::library)
            spawnGuarded(reload(), QStringLiteral("Zarido projects"));
        else
            spawnGuarded(takeArrivedToken(), QStringLiteral("Zarido token"));
    });
    // The member has to be tested here, because the parameter was moved from in the initializer
    // list.
    if (m_token.isEmpty()) {
        buildLogin();
    } else {
        buildLibrary();
        spawnGuarded(reload(), QStringLiteral("Zarido projects"));
    }
}

QSize ZaridoFilesystemDialog::sizeHint() const { return m_face == Face::login ? kLoginSize : kLibrarySize; }

void ZaridoFilesystemDialog::paintEvent(QPaintEvent *) { paintDialogCard(this); }

void ZaridoFilesystemDialog::clearFace()
{
    // These are plain pointers to widgets of the old body, so they are dropped before that body
    // goes. Methods such as showList() and clearSearchVisible() take null to mean that the face
    // lacks the widget.
    m_buttons.clear();
    m_search = nullptr;
    m_clearSearch = nullptr;
    m_listStack = nullptr;
    m_message = nullptr;
    m_list = nullptr;
    if (m_body) {
        // The old body lives on until the event loop deletes it, so it is taken out of the layout
        // and hidden first; otherwise it would share the space with the new one. Deleting it at
        // once would be wrong, as a face can be replaced from within a click on one of its own
        // buttons.
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
}

VeltoTextButton *ZaridoFilesystemDialog::button(const QString &label) const
{
    // Just the buttons of the current face are searched, so asking for "Confirm" on the login face
    // gives null.
    for (VeltoTextButton *b : m_buttons)
        if (b->text() == label)
            return b;
    return nullptr;
}

void ZaridoFilesystemDialog::buildLogin()
{
    // The face is set first because sizeHint() depends on it, and updateGeometry() below makes the
    // parent layout ask for that hint again.
    m_face = Face::login;
    clearFace();
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout *header = headerRow(QStringLiteral("Login to Zarido"), m_body);
    auto *close = new CrossButton(QStringLiteral("close"), m_body);
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QAbstractButton::clicked, this, &ZaridoFilesystemDialog::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    column->addStretch();
    auto *login = new VeltoTextButton(QStringLiteral("Login"), VeltoTextButtonVariant::primary, Sizes::md, m_body);
    m_buttons << login;
    connect(login, &QAbstractButton::clicked, this, [this] {
        // The token comes back by link; only then is it taken.
        m_linkRequests.expect(LinkRequest::zaridoLogin);
        // The link is expected before the page opens, so an answer cannot come back before
        // something waits for it.
        openLinkFrom(m_state.deploymentProvider().value().zaridoLoginUrl, this, m_urlOpener);
        // On the login face this invalidation leads to takeArrivedToken(), so a token that is
        // already stored turns the dialog to the library without another link.
        m_projectLists.invalidate();
    });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(login);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    setFixedSize(kLoginSize);
    updateGeometry();
}

void ZaridoFilesystemDialog::buildLibrary()
{
    // Must be set before showList() at the end, which does nothing on another face. This method
    // starts no load itself: its callers follow it with reload(), which replaces the state shown
    // here.
    m_face = Face::library;
    clearFace();
    const AppleHigTheme hig = appTheme();
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QHBoxLayout *header = headerRow(QStringLiteral("Zarido library"), m_body);
    auto *refresh = new VeltoTextButton(QStringLiteral("Refresh"), VeltoTextButtonVariant::ghost, Sizes::sm, m_body);
    auto *logoutButton =
        new VeltoTextButton(QStringLiteral("Logout"), VeltoTextButtonVariant::secondary, Sizes::sm, m_body);
    m_buttons << refresh << logoutButton;
    header->addWidget(refresh);
    header->addWidget(logoutButton);
    column->addLayout(header);
    // There is no direct call of reload() here: the invalidated signal comes back to the
    // constructor's connection, which starts it.
    connect(refresh, &QAbstractButton::clicked, this, [this] { m_projectLists.invalidate(); });
    connect(logoutButton, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(logout(), QStringLiteral("Zarido logout")); });

    auto *searchRow = new QHBoxLayout;
    m_search = new VeltoMenuSearchField(QStringLiteral("Search project..."), m_body);
    auto *clear = new CrossButton(QStringLiteral("clearSearch"), m_body);
    clear->setAccessibleName(QStringLiteral("Clear the search"));
    clear->hide();
    m_clearSearch = clear;
    connect(clear, &QAbstractButton::clicked, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Trimming affects the cross alone; the filter gets the text as typed. Two spaces, for
        // example, keep the cross hidden but still reach the list. A click on the cross clears the
        // field, which runs this handler again and so hides the cross and empties the filter.
        m_clearSearch->setVisible(!text.trimmed().isEmpty());
        m_list->setFilterText(text);
    });
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(clear);
    column->addLayout(searchRow);

    auto *add = new VeltoTextButton(QStringLiteral("+ Add new"), VeltoTextButtonVariant::ghost, Sizes::sm, m_body);
    m_buttons << add;
    connect(add, &QAbstractButton::clicked, this, [this] { spawnGuarded(addNew(), QStringLiteral("Zarido add new")); });
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch();
    column->addLayout(addRow);

    auto *listArea = new QWidget(m_body);
    m_listStack = new QStackedLayout(listArea);
    // One page serves both waiting states; showList() shows the label below the animation just
    // while a project is being created.
    m_loadingPage = new QWidget(listArea);
    auto *loadingColumn = new QVBoxLayout(m_loadingPage);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new LoadingIndicator(m_loadingPage), 0, Qt::AlignHCenter);
    m_creatingLabel = themedLabel(QStringLiteral("Creating project..."), 13, QFont::Normal, hig.secondaryLabel,
                                  m_loadingPage);
    m_creatingLabel->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(m_creatingLabel);
    loadingColumn->addStretch();
    m_message = themedLabel(kNoProjects, 13, QFont::Normal, hig.secondaryLabel, listArea);
    m_message->setAlignment(Qt::AlignCenter);
    m_list = new ZaridoProjectList(m_projects, listArea);
    m_listStack->addWidget(m_loadingPage);
    m_listStack->addWidget(m_message);
    m_listStack->addWidget(m_list);
    column->addWidget(listArea, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addStretch();
    auto *cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md, m_body);
    auto *confirmButton =
        new VeltoTextButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary, Sizes::md, m_body);
    m_buttons << cancel << confirmButton;
    footer->addWidget(cancel);
    footer->addWidget(confirmButton);
    column->addLayout(footer);
    connect(cancel, &QAbstractButton::clicked, this, &ZaridoFilesystemDialog::closeRequested);
    connect(confirmButton, &QAbstractButton::clicked, this, &ZaridoFilesystemDialog::confirm);

    setFixedSize(kLibrarySize);
    updateGeometry();
    showList();
}

ZaridoProjectList *ZaridoFilesystemDialog::projectList() const { return m_face == Face::library ? m_list : nullptr; }

std::optional<QString> ZaridoFilesystemDialog::selectedId() const { return m_projects->selectedId(); }

std::optional<QString> ZaridoFilesystemDialog::selectedName() const { return m_projects->selectedName(); }

// Asks whether the cross was hidden explicitly, so the answer is right even while the dialog
// itself is not on screen, when isVisible() would be false.
bool ZaridoFilesystemDialog::clearSearchVisible() const { return m_clearSearch && !m_clearSearch->isHidden(); }

QCoro::Task<void> ZaridoFilesystemDialog::reload()
{
    QPointer<ZaridoFilesystemDialog> self(this);
    // Numbers the loads so that a late answer cannot replace a newer one. If load 1 is still
    // waiting when a refresh starts load 2, load 1 finds 1 != 2 on its return and leaves the list
    // and the loading flag to load 2. The same test drops an answer that arrives after a logout.
    const quint64 load = ++m_loads;
    m_loading = true;
    showList();
    Json projects = Json::array();
    bool failed = false;
    const QString service = m_state.deploymentProvider().value().zaridoBaseApiUrl;
    try {
        projects = co_await m_projectLists.projects(service, m_token);
    } catch (const std::exception &e) {
        // The dialog may be gone by now, so the handler touches just local variables; the members
        // follow after the check below.
        failed = true;
        logDebug(QStringLiteral("Zarido projects could not be read: ") + errorText(e));
    }
    // Only the newest load shows.
    if (!self || load != m_loads || m_face != Face::library)
        co_return;
    // After a failure this is the empty array from above, so projects from an earlier load do not
    // stay in the model.
    m_projects->setProjects(projects);
    m_failed = failed;
    m_loading = false;
    showList();
}

void ZaridoFilesystemDialog::showList()
{
    if (m_face != Face::library || !m_listStack)
        return;
    // The order of the tests sets the priority: creating, then loading, then failed or empty, then
    // the list. If a creation ends while a load is still running, the page stays and just its
    // label disappears.
    if (m_creating || m_loading) {
        m_listState = m_creating ? ListState::creating : ListState::loading;
        m_creatingLabel->setVisible(m_creating);
        m_listStack->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_failed || m_projects->projectCount() == 0) {
        m_listState = ListState::failedOrEmpty;
        m_listStack->setCurrentWidget(m_message);
        return;
    }
    // A search that matches nothing shows the empty list, not the message.
    m_listState = ListState::projects;
    m_listStack->setCurrentWidget(m_list);
}

void ZaridoFilesystemDialog::confirm()
{
    ExportDataModel &data = m_state.exportProvider().value();
    // Confirming without a selection is valid and clears the project stored for the export.
    if (const std::optional<QString> id = m_projects->selectedId()) {
        data.setZaridoProjectID(*id);
        data.setZaridoProjectName(m_projects->selectedName().value_or(QString()));
    } else {
        data.emptyZaridoProjectSelection();
    }
    // The dialog does not close itself; showZaridoFilesystem() connects this signal to the pop
    // from the navigator.
    emit closeRequested();
}

QCoro::Task<void> ZaridoFilesystemDialog::logout()
{
    QPointer<ZaridoFilesystemDialog> self(this);
    // Done before the wait, so the export loses its project even if the dialog closes while the
    // token is being forgotten. Cancel does not bring it back.
    m_state.exportProvider().value().emptyZaridoProjectSelection();
    // If this throws, the rest is skipped: the dialog keeps its token and stays on the library
    // face.
    co_await forgetZaridoToken(m_tokenStores);
    if (!self)
        co_return;
    m_token.clear();
    m_projects->setSelection(std::nullopt);
    logDebug(QStringLiteral("Logged out from Zarido."));
    // The login face must be in place before the lists are invalidated. In the other order the
    // signal would find the library face and start a reload with the token just cleared.
    buildLogin();
    m_projectLists.invalidate();
}

QCoro::Task<void> ZaridoFilesystemDialog::takeArrivedToken()
{
    QPointer<ZaridoFilesystemDialog> self(this);
    const QString token = co_await readZaridoToken(m_tokenStores);
    // Several invalidations can have reads under way at once. The first to find a token turns the
    // face, and the later ones see the library here and leave, so it is not built twice.
    if (!self || m_face != Face::login || token.isEmpty())
        co_return;
    // The token is stored before the reload below, which sends the member's value.
    m_token = token;
    logDebug(QStringLiteral("Connected to Zarido."));
    buildLibrary();
    co_await reload();
}

QCoro::Task<void> ZaridoFilesystemDialog::addNew()
{
    QPointer<ZaridoFilesystemDialog> self(this);
    QPointer<Navigator> navigator = Navigator::rootOf(this);
    // The export's base file name is offered as the project name.
    const QString initial = m_state.exportProvider().value().baseFileName;
    const std::optional<QString> name = co_await showProjectNameDialog(navigator, initial);
    // Cancelling gives no value and confirming an empty field gives an empty one; both end here
    // without a request.
    if (!self || !name || name->isEmpty())
        co_return;
    m_creating = true;
    showList();
    // The failure is kept in a flag because a coroutine cannot co_await inside a catch block, and
    // the error dialog further down is awaited.
    bool failed = false;
    const ZaridoClient client(m_state.deploymentProvider().value().zaridoBaseApiUrl);
    try {
        co_await client.createProject(*name, m_token);
    } catch (const std::exception &e) {
        failed = true;
        logDebug(QStringLiteral("Zarido project not created: ") + errorText(e));
    }
    if (!self)
        co_return;
    // Reset on success and failure alike, so a failed creation returns to the list that was there
    // before.
    m_creating = false;
    showList();
    if (!failed) {
        // The new project is not inserted locally; it appears through the reload that this
        // invalidation starts.
        m_projectLists.invalidate();
        co_return;
    }
    // The dialog may have closed meanwhile.
    if (!isVisible() || !navigator)
        co_return;
    auto *error = new AlertDialog(QStringLiteral("Error"));
    error->setObjectName(QStringLiteral("zaridoErrorDialog"));
    error->addText(QStringLiteral("Failed to create project: please check your internet connection and try again."));
    error->addButton(QStringLiteral("Dismiss"), VeltoTextButtonVariant::secondary);
    closeOnRequest(navigator, error);
    co_await showPopup(navigator, error, QStringLiteral("zaridoError"), true);
}

QCoro::Task<std::optional<QString>> showProjectNameDialog(QPointer<Navigator> navigator, QString initialName)
{
    auto *dialog = new AlertDialog(QStringLiteral("Create new Zarido project"));
    dialog->setObjectName(QStringLiteral("zaridoNameDialog"));
    QLabel *label = themedLabel(QStringLiteral("Name"), 13, QFont::Medium, appTheme().secondaryLabel, dialog);
    dialog->addContent(label);
    auto *field = new QLineEdit(initialName, dialog);
    field->setObjectName(QStringLiteral("projectName"));
    field->setAccessibleName(QStringLiteral("Name"));
    // Setting the limit also cuts the text already in the field, so a suggested name of 60
    // characters is shortened to its first 50.
    field->setMaxLength(50);
    field->setPlaceholderText(QStringLiteral("Insert project name"));
    field->setStyleSheet(lineEditStyle());
    dialog->addContent(field);
    dialog->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary);
    VeltoTextButton *confirm = dialog->addActionButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary);
    // Confirm and the Return key share this handler, which closes the dialog with the field's text
    // as its answer. Both connections have the dialog as context and end with it.
    const auto submit = [dialog, field] { dialog->requestClose(field->text()); };
    QObject::connect(confirm, &QAbstractButton::clicked, dialog, submit);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
    closeOnRequest(navigator, dialog);
    // Waits for the next pass of the event loop, because the dialog is put on screen just below.
    // With the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    const QVariant answer = co_await showPopup(navigator, dialog, QStringLiteral("zaridoProjectName"), true);
    // An invalid answer means closed without confirming. An empty name is still a valid answer and
    // comes back as an empty string, so callers can tell the two apart.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<void> showZaridoFilesystem(StateContainer &state, QPointer<Navigator> navigator,
                                       ZaridoProjects &projectLists, ZaridoTokenStores tokenStores,
                                       LinkRequests &linkRequests, UrlOpener &urlOpener)
{
    if (!navigator)
        throw StateError(QStringLiteral("No root navigator to show the Zarido library on"));
    const QString token = co_await readZaridoToken(tokenStores);
    // An empty token is no failure here: the dialog then opens on its login face.
    if (token.isEmpty())
        logDebug(QStringLiteral("Token is empty."));
    // Tested a second time because the navigator may have been destroyed while the token was being
    // read.
    if (!navigator)
        co_return;
    auto *dialog =
        new ZaridoFilesystemDialog(state, projectLists, token, std::move(tokenStores), linkRequests, urlOpener);
    // Connected before the popup is shown, so that Cancel, Confirm and the close cross work from
    // the start. The dialog is also the context, so the connection ends with it.
    QObject::connect(dialog, &ZaridoFilesystemDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    co_await showPopup(navigator, dialog, QStringLiteral("zaridoFilesystem"), true);
}

} // namespace velto
