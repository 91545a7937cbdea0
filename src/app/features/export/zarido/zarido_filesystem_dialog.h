#pragma once

#include "core/utils/json.h"
#include "features/export/zarido/zarido_token.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace velto {

class AlertDialog;
class LinkRequests;
class Navigator;
class StateContainer;
class UrlOpener;
class VeltoMenuSearchField;
class VeltoTextButton;
class ZaridoProjectList;
class ZaridoProjectListModel;
class ZaridoProjects;

// The "Zarido library" dialog. Without a token it is the login face (400 ×
// 150): the logo, "Login to Zarido", a close cross and "Login", which opens
// the service's login page. With a token it is the library face (500 ×
// 600): the header with refresh and "Logout", the search field, "+ Add new",
// the project list and Cancel and Confirm. Confirm writes the selection
// into the live export data; Cancel changes nothing. A close is asked for
// with closeRequested.
class ZaridoFilesystemDialog : public QFrame {
    Q_OBJECT
public:
    enum class Face { login, library };
    enum class ListState { loading, creating, failedOrEmpty, projects };

    // The projects are read from `projectLists`, which outlives the dialog;
    // "Logout" removes the token from `tokenStores`; "Login" opens the login
    // page through `urlOpener` and has `linkRequests` await the token's link
    // (both outlive the dialog).
    ZaridoFilesystemDialog(StateContainer &state, ZaridoProjects &projectLists, QString token,
                           ZaridoTokenStores tokenStores, LinkRequests &linkRequests, UrlOpener &urlOpener,
                           QWidget *parent = nullptr);

    Face face() const { return m_face; }
    ListState listState() const { return m_listState; }
    // The chosen project, kept by its id across new lists.
    std::optional<QString> selectedId() const;
    std::optional<QString> selectedName() const;
    // The project list of the library face (none on the login face) and the
    // projects it shows, which live as long as the dialog.
    ZaridoProjectList *projectList() const;
    ZaridoProjectListModel *projectModel() const { return m_projects; }

    VeltoMenuSearchField *searchField() const { return m_search; }
    VeltoTextButton *button(const QString &label) const;
    QLabel *messageLabel() const { return m_message; }
    bool clearSearchVisible() const;

    // Completes once the list shown has been fetched (or failed).
    QCoro::Task<void> reload();
    // "+ Add new": the name dialog, then the creation.
    QCoro::Task<void> addNew();
    QCoro::Task<void> logout();
    // The login face after the lists were invalidated: a token that has
    // arrived (by the login link) turns the dialog to the library.
    QCoro::Task<void> takeArrivedToken();

    QSize sizeHint() const override;

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildLogin();
    void buildLibrary();
    void clearFace();
    void showList();
    void confirm();

    StateContainer &m_state;
    ZaridoProjects &m_projectLists;
    QString m_token;
    Face m_face = Face::login;
    ListState m_listState = ListState::loading;
    ZaridoProjectListModel *m_projects = nullptr;
    bool m_creating = false;
    bool m_loading = false;
    bool m_failed = false;
    quint64 m_loads = 0;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    VeltoMenuSearchField *m_search = nullptr;
    QWidget *m_clearSearch = nullptr;
    QStackedLayout *m_listStack = nullptr;
    QWidget *m_loadingPage = nullptr;
    QLabel *m_creatingLabel = nullptr;
    QLabel *m_message = nullptr;
    ZaridoProjectList *m_list = nullptr;
    QList<VeltoTextButton *> m_buttons;
    ZaridoTokenStores m_tokenStores;
    LinkRequests &m_linkRequests;
    UrlOpener &m_urlOpener;
};

// Opens the dialog over the whole window on the root navigator and completes
// when it closes (a click outside closes it like Cancel). Fails without a
// navigator. The token is read from `tokenStores`; its login link is awaited
// in `linkRequests`.
QCoro::Task<void> showZaridoFilesystem(StateContainer &state, QPointer<Navigator> navigator,
                                       ZaridoProjects &projectLists, ZaridoTokenStores tokenStores,
                                       LinkRequests &linkRequests, UrlOpener &urlOpener);

// The name dialog of "+ Add new": the entered text, or none when cancelled.
QCoro::Task<std::optional<QString>> showProjectNameDialog(QPointer<Navigator> navigator, QString initialName);

} // namespace velto
