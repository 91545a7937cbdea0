/*
 * Edits a private copy of the export categories and hands it to the rest of the program only on
 * confirm. Name fields, route pickers, dragging, adding and deleting work on m_working; its change
 * listener redraws the whole body, which gives each row a fresh index. Typing a name is the
 * exception and skips the redraw. Confirm stores the categories first and replaces the shared ones
 * only when that succeeded. Presets go through file dialogs in coroutines, which may resume after
 * the page has gone. The last function pushes the page and waits until it is closed.
 */
#include "features/export/categories/export_categories_page.h"

#include "shared/widgets/save_problem.h"
#include "features/routing/destination_picker.h"

#include "core/daw/stored_settings/export_presets.h"
#include "core/daw/stored_settings/settings_persistence.h"
#include "core/models/export_data_model.h"
#include "core/models/track_model.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/export/prints/print_widgets.h"
#include "features/routing/destination_search.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

const QString kPresetTooltip = QStringLiteral(
    "Export categories let you build 'favorite prints' — e.g. Instrumental, A Cappella, All Drums — based on your "
    "template's routing structure.\n\nOnce saved, they travel from session to session, so they are always ready to "
    "use.\n\nJust keep your template's routing structure unchanged, otherwise Velto won't be able to read it "
    "correctly.");

// The drag handle of a row: a press starts the drag, the release tells
// where it ended.
class DragHandle : public QLabel {
public:
    // Called with the release position in screen coordinates; the table turns it into a row. It
    // may be left empty.
    std::function<void(QPoint)> dropped;

    DragHandle()
    {
        setPixmap(printIconPixmap(PrintIcon::dragHandle, 18, argb(kSecondaryTextColor)));
        setFixedSize(24, 24);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        // Accepted for every button, so that the press does not travel on to the row or the scroll
        // area. The label that took the press also gets the release, wherever the pointer is by
        // then.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only the release of a drag that began here drops the row.
        if (event->button() != Qt::LeftButton || !std::exchange(m_dragging, false))
            return;
        setCursor(Qt::OpenHandCursor);
        // Kept as the last step: the drop can reorder the list and redraw the table, which removes
        // this very handle, so nothing of it is used afterwards.
        if (dropped)
            dropped(event->globalPosition().toPoint());
    }

private:
    bool m_dragging = false;
};

// Copies the categories in order, each through fromExportCategory. It serves both directions: from
// the shared list into the page, and back again on confirm.
std::vector<ExportCategory> freshCopies(const NotifyingList<ExportCategory> &categories)
{
    std::vector<ExportCategory> out;
    for (const ExportCategory &c : categories)
        out.push_back(ExportCategory::fromExportCategory(c));
    return out;
}

} // namespace

ExportCategoriesPage::ExportCategoriesPage(StateContainer &state, EnginePresenter &presenter,
                                           std::function<QCoro::Task<RouteOutputList>()> readExportOutputs,
                                           std::shared_ptr<FileDialogs> fileDialogs,
                                           std::shared_ptr<PreferenceStore> preferences, QWidget *parent)
    : QWidget(parent), m_state(state), m_presenter(presenter), m_fileDialogs(std::move(fileDialogs)),
      m_readExportOutputs(std::move(readExportOutputs)), m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("exportCategoriesPage"));
    // Loaded before the change listener is added, as there is no body yet that a redraw could
    // fill. The constructor draws once itself at its end.
    m_working.setAllCategories(freshCopies(m_state.exportCategoriesProvider()->categories()));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *titleRow = new QHBoxLayout;
    auto *back = new VeltoTextButton(
        VeltoTextButton::Options{.variant = VeltoTextButtonVariant::secondary,
                                 .size = Sizes::sm,
                                 .label = QString(),
                                 .leadingIcon = veltoIcon(VeltoIcon::chevronLeft, Qt::white),
                                 .padding = QMargins(8, 0, 8, 0)});
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [this] { cancel(); });
    titleRow->addWidget(back);
    titleRow->addWidget(themedLabel(QStringLiteral("Export Categories"), 16, QFont::DemiBold, Qt::white));
    titleRow->addStretch(1);
    outer->addLayout(titleRow);

    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 8, 0, 8);
    m_body->setSpacing(16);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *cancelButton = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md);
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    footer->addWidget(cancelButton);
    auto *confirmButton = new VeltoTextButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary, Sizes::md);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    connect(confirmButton, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(confirm(), QStringLiteral("confirmExportCategories")); });
    footer->addWidget(confirmButton);
    // Belongs to the outer column and not to the body, so a reason shown here is not wiped when an
    // edit redraws the rows.
    m_saveProblem = new SaveProblemLabel(this);
    outer->addWidget(m_saveProblem);
    outer->addLayout(footer);

    // From here on a change of the working list redraws the page, so the methods that change it do
    // not call rebuild themselves.
    m_working.changes().addListener([this] { rebuild(); });
    rebuild();
}

// Builds the preset card and the table anew. The two lists point at widgets of the old rows, so
// they are emptied together with the layout and filled again by categoryTable.
void ExportCategoriesPage::rebuild()
{
    clearLayout(m_body);
    m_nameFields.clear();
    m_routeButtons.clear();
    m_body->addWidget(presetCard());
    m_body->addWidget(categoryTable());
    m_body->addStretch(1);
}

QWidget *ExportCategoriesPage::presetCard()
{
    auto *card = new PrintCardFrame;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(themedLabel(QStringLiteral("Track export preset"), 12, QFont::DemiBold,
                                  argb(kSecondaryTextColor)));
    auto *row = new QHBoxLayout;
    // Read again at each rebuild, which is how a newly opened preset's name reaches the label. A
    // missing name and an empty one both show "Default" in the dimmer colour.
    const std::optional<QString> name = m_state.instrumentNotifierProvider().exportPresetName();
    const bool named = name && !name->isEmpty();
    auto *picker = new PrintCardFrame(nullptr, 8);
    picker->setObjectName(QStringLiteral("presetPicker"));
    picker->setFixedHeight(36);
    picker->setCursor(Qt::PointingHandCursor);
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(10, 0, 10, 0);
    m_presetLabel = themedLabel(named ? *name : QStringLiteral("Default"), 13, QFont::Normal,
                                named ? QColor(Qt::white) : argb(kTertiaryTextColor));
    m_presetLabel->setObjectName(QStringLiteral("presetName"));
    pickerRow->addWidget(m_presetLabel, 1);
    auto *chevron = new PrintRowAction(PrintIcon::expandDown, {});
    chevron->setAccessibleName(QStringLiteral("Track export preset"));
    pickerRow->addWidget(chevron);
    // The menu opens from the chevron and uses the picker only for its position. The chevron sits
    // inside the picker, so the captured pointer is valid whenever this runs.
    connect(chevron, &PrintRowAction::clicked, this, [this, picker] {
        auto *menu = new QMenu(this);
        // Each click makes a new menu, and this attribute frees it on closing; without it the
        // menus would pile up as children of the page.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        applyVeltoMenuStyle(menu);
        // A disabled entry that serves as the menu's heading.
        menu->addAction(QStringLiteral("Setting presets"))->setEnabled(false);
        connect(menu->addAction(QIcon(printIconPixmap(PrintIcon::folder, 16, Qt::white)), QStringLiteral("Open file")),
                &QAction::triggered, this, [this] { spawnGuarded(openPreset(), QStringLiteral("openExportPreset")); });
        connect(menu->addAction(QIcon(printIconPixmap(PrintIcon::add, 16, Qt::white)), QStringLiteral("Save preset as")),
                &QAction::triggered, this, [this] { spawnGuarded(savePreset(), QStringLiteral("saveExportPreset")); });
        // Opens at the picker's lower left corner. popup returns at once, so the choice arrives
        // later through the actions' signals.
        menu->popup(picker->mapToGlobal(QPoint(0, picker->height())));
    });
    row->addWidget(picker, 1);
    auto *save = new VeltoTextButton(QStringLiteral("Save preset"), VeltoTextButtonVariant::secondary, Sizes::md);
    connect(save, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(savePreset(), QStringLiteral("saveExportPreset")); });
    row->addWidget(save);
    column->addLayout(row);
    auto *explain = new QHBoxLayout;
    explain->addWidget(themedLabel(QStringLiteral("Create export categories based on the routing structure within "
                                                  "your mixing template."),
                                   12, QFont::Normal, argb(kSecondaryTextColor)));
    explain->addWidget(infoIcon(kPresetTooltip, 15, 320));
    explain->addStretch(1);
    column->addLayout(explain);
    return card;
}

// Builds the heading and one row per category. Heading and rows use the same stretch factors, 3
// for the name and 2 for the route, so that the columns line up.
QWidget *ExportCategoriesPage::categoryTable()
{
    auto *card = new PrintCardFrame;
    card->setObjectName(QStringLiteral("categoryTable"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    auto headerText = [](const QString &t) {
        return themedLabel(t, 11, QFont::DemiBold, argb(kSecondaryTextColor));
    };
    QLabel *hash = headerText(QStringLiteral("#"));
    // As wide as what stands before the name in a row: the 24 pixel handle plus the 16 pixel gap.
    hash->setFixedWidth(40);
    header->addWidget(hash);
    header->addWidget(headerText(QStringLiteral("CATEGORY")), 3);
    header->addWidget(headerText(QStringLiteral("ROUTING SOURCE")), 2);
    header->addSpacing(32);
    column->addLayout(header);

    auto *rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    // The handlers below capture the row's index by value. That holds because a change in the
    // order or number of rows redraws the table, so a new category or move must go through the
    // list's own calls.
    for (qsizetype i = 0; i < m_working.categories().size(); ++i) {
        const ExportCategory &c = m_working.categories()[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("category:") + c.id);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *handle = new DragHandle;
        // Picks the first row whose bottom edge lies below the drop point; a point below all rows
        // means the last one. With rows at 0 to 35, 40 to 75 and 80 to 115, a drop at 50 gives row
        // 1, one at 37 in the gap also gives row 1, and one at 200 gives row 2.
        handle->dropped = [this, i, rowsHost](QPoint global) {
            const QPoint local = rowsHost->mapFromGlobal(global);
            qsizetype to = m_working.categories().size() - 1;
            for (int r = 0; r < m_rows->count(); ++r) {
                QWidget *w = m_rows->itemAt(r)->widget();
                if (w && local.y() < w->geometry().bottom()) {
                    to = r;
                    break;
                }
            }
            if (local.y() < 0)
                to = 0;
            moveCategory(i, to);
        };
        h->addWidget(handle);
        h->addSpacing(16);
        auto *name = new QLineEdit(c.categoryName);
        name->setPlaceholderText(QStringLiteral("New category name"));
        name->setAccessibleName(QStringLiteral("Category name"));
        onUserText(name, this, [this, i](const QString &t) { renameCategory(i, t); });
        h->addWidget(name, 3);
        m_nameFields << name;
        // The picker's callback can come when the page has already been closed, so it checks this
        // pointer first.
        QPointer<ExportCategoriesPage> self(this);
        // The picker is given the category of the working list, not the shared one, so a route
        // chosen here is dropped with the page on cancel.
        DestinationPicker *route = selectOutputCategory(
            m_state, m_working.category(i),
            [self] {
                if (self)
                    self->rebuild();
            },
            m_readExportOutputs, &m_presenter);
        h->addWidget(route, 2);
        m_routeButtons << route;
        auto *remove = new PrintRowAction(PrintIcon::trash, {}, std::nullopt, argb(kDeleteHoverColor));
        remove->setObjectName(QStringLiteral("deleteCategory"));
        // Read out by screen readers, so that the otherwise equal buttons can be told apart:
        // "Delete Drums" for a category named Drums, "Delete category" for one without a name.
        remove->setAccessibleName(QStringLiteral("Delete ") +
                                  (c.categoryName.isEmpty() ? QStringLiteral("category") : c.categoryName));
        connect(remove, &PrintRowAction::clicked, this, [this, i] { deleteCategory(i); });
        h->addWidget(remove);
        m_rows->addWidget(row);
    }
    column->addWidget(rowsHost);
    auto *add = new VeltoTextButton(QStringLiteral("+ Add category"), VeltoTextButtonVariant::ghost, Sizes::md);
    add->setObjectName(QStringLiteral("addCategory"));
    connect(add, &QAbstractButton::clicked, this, [this] { addCategory(); });
    column->addWidget(add, 0, Qt::AlignLeft);
    return card;
}

void ExportCategoriesPage::addCategory()
{
    // Several new categories may all be called "Custom"; the fresh id is what tells them apart.
    m_working.addCategory(ExportCategory({.id = newUuid(),
                                          .categoryName = QStringLiteral("Custom"),
                                          .color = ExportCategory::defaultColor,
                                          .match = false,
                                          .selected = false}));
}

void ExportCategoriesPage::renameCategory(qsizetype index, const QString &name)
{
    // An index outside the list is ignored, so text arriving for a row that no longer exists
    // changes nothing.
    if (index < 0 || index >= m_working.categories().size())
        return;
    // Stored at once, without rebuilding the row being typed in.
    m_working.category(index).categoryName = name;
}

void ExportCategoriesPage::setRoute(qsizetype index, const RouteOutput &route)
{
    // Changes the working copy only, and ignores an index outside the list.
    if (index >= 0 && index < m_working.categories().size())
        m_working.category(index).setRouteOutput(route);
}

void ExportCategoriesPage::deleteCategory(qsizetype index)
{
    // No rebuild is called here: the page relies on the list's change listener to draw the
    // remaining rows with their new indices.
    m_working.removeCategoryAt(index);
}

// `to` is the place the category has after the move. In A B C D, moving 0 to 2 gives B C A D, and
// moving 3 to 1 gives A D B C. An empty list, an index out of range or a drop on its own row
// leaves the list untouched.
void ExportCategoriesPage::moveCategory(qsizetype from, qsizetype to)
{
    const qsizetype n = m_working.categories().size();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // Works on a copy and sets it in one go, so that listeners never see the list with the moved
    // category missing.
    std::vector<ExportCategory> order = m_working.categories().items();
    // Copied before the erase, which shifts the later categories over this slot.
    ExportCategory moved = order[size_t(from)];
    order.erase(order.begin() + from);
    // Needs no correction for downward moves: the erase has already closed the gap, so `to` is the
    // final index in either direction.
    order.insert(order.begin() + to, moved);
    m_working.setAllCategories(std::move(order));
}

QCoro::Task<void> ExportCategoriesPage::confirm()
{
    QPointer<ExportCategoriesPage> self(this);
    ExportLocalData &shared = m_state.exportCategoriesProvider().value();
    // The shared categories change only once they are stored: a failed
    // write keeps the page open with the reason and the edits.
    ExportLocalData next = shared;
    // Only the categories are replaced; the other settings in `next` are those of the shared data,
    // so storing it does not lose them.
    next.setAllCategories(freshCopies(m_working.categories()));
    if (!saveOrSay(m_saveProblem, [&] { saveExportSettingsLocal(next, *m_preferences); }))
        co_return;
    // Copied once more from the working list, so the shared list gets its own categories and the
    // page's copy stays as it was.
    shared.setAllCategories(freshCopies(m_working.categories()));
    // Setting the shared list can set off listeners elsewhere, so the page is checked before it is
    // asked to close.
    if (self)
        emit self->closeRequested(true);
    co_return;
}

QString ExportCategoriesPage::saveProblem() const
{
    return m_saveProblem->problem();
}

void ExportCategoriesPage::cancel()
{
    // Nothing is rolled back: the shared categories were not touched by the edits, which go with
    // the page. A preset name set by opening or saving a preset stays.
    emit closeRequested(false);
}

QCoro::Task<void> ExportCategoriesPage::savePreset()
{
    // The page may be closed while the file dialog is open. What is needed after the wait is
    // therefore taken into locals first, and the members are left alone until `self` has been
    // checked.
    QPointer<ExportCategoriesPage> self(this);
    StateContainer *state = &m_state;
    const std::shared_ptr<FileDialogs> dialogs = m_fileDialogs;
    if (!dialogs)
        co_return;
    // Copies made before the dialog opens, so changes during the wait do not alter what is being
    // saved.
    ExportLocalData categories = state->exportCategoriesProvider().value();
    ExportDataModel data = state->exportProvider().value();
    const std::optional<QString> name = state->instrumentNotifierProvider().exportPresetName();
    // Carries the reason out of the handler, because C++ allows no co_await inside a catch block
    // and the message below has to wait.
    QString problem;
    try {
        const std::optional<QString> saved =
            co_await saveExportSettingsTemplate(std::move(categories), std::move(data), name, *dialogs);
        // Without a name in the result, the preset name stays as it was and no message is shown.
        if (saved)
            state->instrumentNotifierProvider().setExportPresetName(saved);
        co_return;
    } catch (const VeltoError &e) {
        problem = errorText(e);
        logDebug(QStringLiteral("Preset not saved: ") + problem, LogLevel::error);
    }
    // With the page gone there is no place for the message; the reason is then found in the log
    // only.
    if (!self)
        co_return;
    // Said where it was asked; the page and its edits stay.
    auto *message = new AlertDialog(QStringLiteral("Preset not saved"));
    message->addText(problem);
    message->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::primary);
    QPointer<Navigator> nav = Navigator::of(self);
    closeOnRequest(nav, message);
    const QVariant unused = co_await showPopup(nav, message, QStringLiteral("Preset not saved"), true);
    Q_UNUSED(unused);
}

QCoro::Task<void> ExportCategoriesPage::openPreset()
{
    // Guards the steps after the wait, as in savePreset: the file dialog can outlast the page.
    QPointer<ExportCategoriesPage> self(this);
    StateContainer *state = &m_state;
    const std::shared_ptr<FileDialogs> dialogs = m_fileDialogs;
    if (!dialogs)
        co_return;
    const Daw daw = state->utilityStatesProvider().currentDaw();
    const OpenedExportPreset opened =
        co_await getExportSettingsTemplate(daw, state->exportProvider().value(), m_presenter, *dialogs);
    // The name and the notification belong to the shared state, so they are handled before the
    // page is checked and take effect even if it was closed meanwhile. The name must also be set
    // before the redraw below, which reads it.
    if (opened.presetName)
        state->instrumentNotifierProvider().setExportPresetName(opened.presetName);
    state->exportProvider()->notifyListeners();
    if (!self)
        co_return;
    // Replacing the working list redraws the page through its listener. A preset without
    // categories keeps the present ones, so the redraw is called by hand to show the new preset
    // name.
    if (!opened.categories.empty())
        m_working.setAllCategories(opened.categories);
    else
        rebuild();
}

// Finishes only once the page has been closed, so a caller that awaits it goes on after the edits
// were confirmed or dropped. Without a navigator it ends at once and builds no page.
QCoro::Task<void> showExportSettings(StateContainer &state, EnginePresenter &presenter,
                                     std::function<QCoro::Task<RouteOutputList>()> readExportOutputs,
                                     QPointer<Navigator> exportNavigator, std::shared_ptr<FileDialogs> fileDialogs,
                                     std::shared_ptr<PreferenceStore> preferences)
{
    if (!exportNavigator)
        co_return;
    auto *page = new ExportCategoriesPage(state, presenter, std::move(readExportOutputs), std::move(fileDialogs),
                                          std::move(preferences));
    QPointer<Navigator> nav = exportNavigator;
    // The page is the context object, so the connection ends with it. The navigator is held by a
    // pointer that turns null, in case it goes first.
    QObject::connect(page, &ExportCategoriesPage::closeRequested, page,
                     [nav, page](bool confirmed) { popIfTop(nav, page, confirmed); });
    // The answer can be ignored, because confirm has already stored and shared the categories
    // before the page closes.
    const QVariant unused = co_await exportNavigator->pushAndWait(page, QStringLiteral("ExportSettings"));
    Q_UNUSED(unused);
}

} // namespace velto
