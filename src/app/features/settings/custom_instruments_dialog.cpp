/*
 * Lets the user choose, order, name and delete the instrument types of one category, on a Default
 * and a Custom tab. Edits go to the model first, and the rows are then built again from it, so the
 * widgets hold no state of their own beyond unfinished text. Tab number 0 or 1 selects the page,
 * list and search field alike. Questions and messages are awaited as popups on the same navigator,
 * so each task checks that the dialog still exists before going on. Saving settles conflicts,
 * saves the model, stores the custom types and only then asks to be closed.
 */
#include "features/settings/custom_instruments_dialog.h"

#include "shared/widgets/save_problem.h"
#include "core/utils/task_spawner.h"
#include "features/settings/custom_instrument_row.h"
#include "features/settings/reorderable_column.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

QLineEdit *makeSearchField(const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    // The hint disappears from view once text is typed; the accessible name keeps the field
    // identifiable.
    field->setAccessibleName(hint);
    field->setClearButtonEnabled(true);
    field->addAction(veltoIcon(VeltoIcon::search, appTheme().secondaryLabel), QLineEdit::LeadingPosition);
    return field;
}

QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    // The content follows the width of the area, which is why the horizontal scroll bar can be
    // switched off.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area takes ownership of the content, so the holders can be created without a parent.
    area->setWidget(content);
    return area;
}

} // namespace

CustomInstrumentsDialog::CustomInstrumentsDialog(StateContainer &state, qsizetype categoryIndex,
                                                 QPointer<Navigator> navigator, QWidget *parent)
    : QFrame(parent), m_state(&state), m_navigator(std::move(navigator)),
      m_model(state.instrumentClassProvider(), state.instrumentTypeProvider(), categoryIndex)
{
    setObjectName(QStringLiteral("customInstrumentsDialog"));
    setFixedSize(460, 560);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 16);
    layout->setSpacing(10);
    m_title = themedLabel(m_model.categoryName(), 16, QFont::Bold, hig.label, this);
    // The category name is text the user types; as plain text, markup in it is shown literally.
    m_title->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    layout->addWidget(themedLabel(QStringLiteral("Choose which instruments belong to this category."), 12,
                                  QFont::Normal, hig.secondaryLabel, this));
    auto *tabsLine = new QHBoxLayout;
    // Kept because rebuild() swaps the segmented control inside this layout.
    m_tabsLine = tabsLine;
    m_tabs = new VeltoSegmentedControl({QStringLiteral("Default"), QStringLiteral("Custom")}, 0, 260, 32, this);
    tabsLine->addWidget(m_tabs);
    auto *info = new QLabel(this);
    info->setPixmap(veltoIconPixmap(VeltoIcon::info, 16, hig.secondaryLabel));
    info->setToolTip(QStringLiteral("Add custom keywords if you want specific tracks \u2014 for example \u201Cambi\u201D "
                                    "\u2014 to be recognised."));
    m_info = info;
    tabsLine->addWidget(info);
    tabsLine->addStretch(1);
    layout->addLayout(tabsLine);
    connect(m_tabs, &VeltoSegmentedControl::currentChanged, this, &CustomInstrumentsDialog::selectTab);

    m_pages = new QStackedWidget(this);
    auto *defaultPage = new QWidget(m_pages);
    auto *dl = new QVBoxLayout(defaultPage);
    dl->setContentsMargins(0, 0, 0, 0);
    m_defaultSearch = makeSearchField(QStringLiteral("Search instrument..."), defaultPage);
    dl->addWidget(m_defaultSearch);
    m_defaultList = new ReorderableColumn;
    auto *defaultHolder = new QWidget;
    auto *dh = new QVBoxLayout(defaultHolder);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(m_defaultList);
    // The stretch takes the spare height, so a short list stays at the top and its rows are not
    // pulled apart.
    dh->addStretch(1);
    dl->addWidget(scrolling(defaultHolder, defaultPage), 1);
    auto *customPage = new QWidget(m_pages);
    auto *cl = new QVBoxLayout(customPage);
    cl->setContentsMargins(0, 0, 0, 0);
    m_customSearch = makeSearchField(QStringLiteral("Search custom instrument..."), customPage);
    cl->addWidget(m_customSearch);
    m_addNew = new VeltoTextButton(QStringLiteral("Add New"), VeltoTextButtonVariant::ghost, Sizes::sm, customPage);
    cl->addWidget(m_addNew, 0, Qt::AlignLeft);
    m_customList = new ReorderableColumn;
    auto *customHolder = new QWidget;
    auto *ch = new QVBoxLayout(customHolder);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(m_customList);
    ch->addStretch(1);
    cl->addWidget(scrolling(customHolder, customPage), 1);
    // The order matters: the page index is the tab number, 0 for Default and 1 for Custom.
    m_pages->addWidget(defaultPage);
    m_pages->addWidget(customPage);
    layout->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::sm, this);
    m_save = new VeltoTextButton(QStringLiteral("Save"), VeltoTextButtonVariant::primary, Sizes::sm, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_saveProblem = new SaveProblemLabel(this);
    layout->addWidget(m_saveProblem);
    layout->addLayout(buttons);

    // Only this tab's list is filled again. The search field lies outside the list, so it keeps
    // focus and cursor while the user types.
    connect(m_defaultSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.setDefaultSearch(text);
        fillList(0);
    });
    connect(m_customSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.setCustomSearch(text);
        fillList(1);
    });
    connect(m_addNew, &QAbstractButton::clicked, this, &CustomInstrumentsDialog::addNew);
    connect(m_cancel, &QAbstractButton::clicked, this, &CustomInstrumentsDialog::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, [this] { spawnGuarded(save(), QStringLiteral("saving instrument types")); });
    for (int tab : {0, 1}) {
        connect(list(tab), &ReorderableColumn::moved, this, [this, tab](int from, int drop) {
            // Both positions count rows as shown, so the model gets the shown list along with
            // them, read before the order changes.
            const InstrumentTypeList shown = tab == 0 ? m_model.defaultList() : m_model.customList();
            m_model.reorder(from, drop, tab == 1, shown);
            fillList(tab);
        });
    }
    // Changes made elsewhere to the categories or types show up here too, since either notifier
    // triggers a full rebuild.
    connect(&state.instrumentClassProvider(), &StateHolder::changed, this, &CustomInstrumentsDialog::rebuild);
    connect(&state.instrumentTypeProvider(), &StateHolder::changed, this, &CustomInstrumentsDialog::rebuild);
    // Comes after all widgets exist, because rebuild() uses the title, tabs, info icon, pages and
    // both lists.
    rebuild();
    // Waits for the event loop, as the dialog is not on screen while it is being constructed.
    QTimer::singleShot(0, m_defaultSearch, [field = m_defaultSearch] { field->setFocus(Qt::OtherFocusReason); });
}

QList<CustomInstrumentRow *> CustomInstrumentsDialog::rows(int tab) const
{
    QList<CustomInstrumentRow *> out;
    ReorderableColumn *column = list(tab);
    // The cast relies on fillList() putting nothing but CustomInstrumentRow objects into the
    // columns.
    for (int i = 0; i < column->rowCount(); ++i)
        out.append(static_cast<CustomInstrumentRow *>(column->row(i)));
    return out;
}

void CustomInstrumentsDialog::rebuild()
{
    m_title->setText(m_model.categoryName());
    // Three selected types give "Default (3)"; none gives plain "Default".
    const auto count = [](const QString &label, qsizetype n) {
        return n == 0 ? label : label + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    };
    // The segmented control keeps its labels; a new one takes the counts.
    const QStringList labels{count(QStringLiteral("Default"), m_model.selectedDefault().size()),
                             count(QStringLiteral("Custom"), m_model.selectedCustom().size())};
    // The control is replaced only when a count has changed. The new one starts on the current
    // tab, so the swap does not move the user.
    if (labels != m_tabs->labels()) {
        auto *tabs = new VeltoSegmentedControl(labels, m_tab, 260, 32, this);
        // The layout hands back the old control's item, which is ours to free.
        delete m_tabsLine->replaceWidget(m_tabs, tabs);
        // Deletion is deferred because this can run inside the old control's own currentChanged
        // signal, by way of selectTab().
        m_tabs->deleteLater();
        m_tabs = tabs;
        // The connection to the old control does not carry over, so the new one needs its own.
        connect(m_tabs, &VeltoSegmentedControl::currentChanged, this, &CustomInstrumentsDialog::selectTab);
    }
    m_info->setVisible(m_tab == 1);
    m_pages->setCurrentIndex(m_tab);
    fillList(0);
    fillList(1);
}

void CustomInstrumentsDialog::fillList(int tab)
{
    ReorderableColumn *column = list(tab);
    // Must come before clear(): removing a row whose field has the focus can end the editing, and
    // the row would then submit a name in the middle of the refill.
    for (CustomInstrumentRow *row : rows(tab))
        row->detach();
    column->clear();
    const bool custom = tab == 1;
    const InstrumentTypeList shown = custom ? m_model.customList() : m_model.defaultList();
    const bool searching = !(custom ? m_model.customSearch() : m_model.defaultSearch()).isEmpty();
    for (const auto &type : shown) {
        CustomInstrumentRowOptions options;
        options.type = type;
        options.ticked = m_model.isTicked(type);
        // While a search hides some types, the shown positions do not stand for the whole list, so
        // dragging is off.
        options.canReorder = options.ticked && !searching;
        options.customTab = custom;
        // True for one fill only. The first fill after adding a type remembers its id, and later
        // fills find it there and leave the focus alone.
        options.newlyAdded = custom && m_model.newlyAddedId() == type.id && m_focusedNewId != type.id;
        if (options.newlyAdded)
            m_focusedNewId = type.id;
        options.onToggle = [this](const InstrumentType &t, bool on) {
            // A tick can change the count in the tab label, so the whole dialog is rebuilt and not
            // just this list.
            m_model.toggle(t, on);
            rebuild();
        };
        options.onNameChanged = [this](const InstrumentType &t, const QString &name) {
            spawnGuarded(nameChanged(t, name), QStringLiteral("renaming an instrument type"));
        };
        if (custom)
            options.onDelete = [this](const InstrumentType &t) {
                spawnGuarded(deleteAsked(t), QStringLiteral("deleting an instrument type"));
            };
        auto *row = new CustomInstrumentRow(options);
        // The handle is null for a row that cannot be dragged.
        column->addRow(row, row->handle());
    }
}

void CustomInstrumentsDialog::selectTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    const int left = m_tab;
    // Set before the control is told: should that call report back through currentChanged, the
    // check at the top finds the tab already current and stops.
    m_tab = tab;
    m_tabs->setSelectedIndex(tab);
    // Clearing a field that holds text emits textChanged, which resets the model's search and
    // fills that list again, so the user returns to an unfiltered tab.
    searchField(left)->clear();
    rebuild();
    QTimer::singleShot(0, searchField(tab), [field = searchField(tab)] { field->setFocus(Qt::OtherFocusReason); });
}

void CustomInstrumentsDialog::addNew()
{
    // The model remembers the id of the new type, by which fillList() finds the row that gets the
    // focus.
    m_model.addNew();
    rebuild();
}

// Type and name are taken by value because the row they come from may be replaced while the
// message is open.
QCoro::Task<void> CustomInstrumentsDialog::nameChanged(InstrumentType type, QString name)
{
    QPointer<CustomInstrumentsDialog> self(this);
    const bool unchanged = type.name == name;
    // A refused name leads on to the duplicate message; an accepted one ends the task without a
    // popup.
    if (m_model.rename(type, name)) {
        // An unchanged name needs no new rows (the focus stays where it went).
        if (!unchanged)
            rebuild();
        co_return;
    }
    auto *message = new AlertDialog(QStringLiteral("Duplicate detected"));
    message->addText(QStringLiteral("\u201C") + name + QStringLiteral("\u201D is already in use"));
    message->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::primary);
    closeOnRequest(m_navigator, message);
    const QVariant unused = co_await showPopup(m_navigator, message, QStringLiteral("Duplicate detected"), true);
    Q_UNUSED(unused);
    // The refused text still stands in the field, so the rows are filled from the model again.
    if (self)
        self->rebuild();
}

QCoro::Task<void> CustomInstrumentsDialog::deleteAsked(InstrumentType type)
{
    QPointer<CustomInstrumentsDialog> self(this);
    auto *confirm = new AlertDialog(QStringLiteral("Delete custom instrument"));
    confirm->addText(QStringLiteral("Are you sure you want to delete \u201C") + type.name + QStringLiteral("\u201D?"));
    confirm->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, false);
    confirm->addButton(QStringLiteral("Confirm"), VeltoTextButtonVariant::primary, true);
    closeOnRequest(m_navigator, confirm);
    const QVariant answer = co_await showPopup(m_navigator, confirm, QStringLiteral("Delete custom instrument"), true);
    // Only the Confirm button's true deletes. A popup closed in another way, with an empty answer,
    // counts as no. The dialog is checked first, since the model is part of it.
    if (!self || answer != QVariant(true))
        co_return;
    self->m_model.remove(type);
    self->rebuild();
}

QCoro::Task<void> CustomInstrumentsDialog::save()
{
    QPointer<CustomInstrumentsDialog> self(this);
    const QList<TypeConflict> conflicts = m_model.conflicts();
    if (!conflicts.isEmpty()) {
        auto *question = new AlertDialog(conflictQuestionTitle(conflicts));
        QLabel *text = question->addText(conflictQuestionText(conflicts, m_model.categoryName()));
        text->setAlignment(Qt::AlignCenter);
        question->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, false);
        question->addButton(QStringLiteral("Yes"), VeltoTextButtonVariant::primary, true);
        closeOnRequest(m_navigator, question);
        const QVariant answer = co_await showPopup(m_navigator, question, QStringLiteral("Instrument already assigned"), true);
        // Without a Yes nothing has been saved yet, and the dialog stays open for further changes.
        if (!self || answer != QVariant(true))
            co_return;
    }
    self->m_model.save(true);
    // The types reach the store here as one write: a failure keeps the
    // dialog open with the reason.
    if (!saveOrSay(self->m_saveProblem, [self] { self->m_model.storeCustomTypes(); }))
        co_return;
    // Comes last, as the request can take the dialog off the navigator.
    emit self->closeRequested();
}

QString CustomInstrumentsDialog::saveProblem() const
{
    return m_saveProblem->problem();
}

void CustomInstrumentsDialog::paintEvent(QPaintEvent *)
{
    // Draws the whole background; the frame's own painting is not called.
    paintDialogCard(this);
}

QCoro::Task<void> showCustomInstrumentsDialog(QPointer<Navigator> navigator, StateContainer &state,
                                              qsizetype categoryIndex)
{
    auto *dialog = new CustomInstrumentsDialog(state, categoryIndex, navigator);
    // With the dialog as context object, the connection ends with it, so the captured pointer is
    // not used after its destruction.
    QObject::connect(dialog, &CustomInstrumentsDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    // Resumes once the popup has closed, by Save, Cancel or otherwise. The answer is dropped, so
    // callers cannot tell these apart.
    const QVariant unused = co_await showPopup(navigator, dialog, QStringLiteral("Custom instruments"), true);
    Q_UNUSED(unused);
}

} // namespace velto
