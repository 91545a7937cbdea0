/*
 * Runs the editor for one print, from preparing it to placing the keyboard focus afterwards. Every
 * control reaches the print through print(), which finds it anew in the export data, or falls back
 * to the dialog's own print. A change is written to that print at once, and refresh() then derives
 * the count, the buttons and the favourite row from it. Saving and cancelling settle the data and
 * then only ask to be closed; the coroutine that opened the dialog pops it and resumes once it is
 * gone.
 */
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/prints_table.h"

#include "shared/widgets/save_problem.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/favorite_prints_store.h"
#include "features/export/prints/print_editor_controls.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "features/export/prints/track_category_picker.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

namespace velto {

// Only builds the print; the export data stays unchanged until the editor saves. The count is
// therefore taken without the new print and serves as its zero-based index. Tracks and categories
// are copied one by one, so that the print starts with entries of its own.
PrintModel newPrintForEditor(StateContainer &state)
{
    const ExportDataModel &data = state.exportProvider().value();
    const qsizetype count = data.prints().size();
    TrackList tracks;
    for (const TrackModel &t : data.sessionTracks)
        tracks << t.copyWith();
    std::vector<ExportCategory> categories;
    for (const ExportCategory &c : state.exportCategoriesProvider()->categories())
        categories.push_back(c.copyWith());
    return PrintModel({.format = FormatModel(Channel::stereo, false),
                       .index = int(count),
                       .name = newPrintName(count),
                       .selected = true,
                       .tracks = tracks,
                       .categories = std::move(categories),
                       .favorite = false,
                       .fromShortcut = false,
                       .isSetSoloExport = true});
}

// A window 800 high gives 752; one of 500 gives the lower limit 620, and one of 1000 the upper
// limit 900.
QSize PrintEditorDialog::sizeForWindowHeight(int windowHeight)
{
    return {800, std::clamp(windowHeight - 48, 620, 900)};
}

// `state` is held by reference and must outlive the dialog. `newPrint` matters with an index too,
// as the print used when that index no longer fits the list.
PrintEditorDialog::PrintEditorDialog(StateContainer &state, std::optional<qsizetype> index, PrintModel newPrint,
                                     PrintsSeams seams, QWidget *parent)
    : QFrame(parent), m_state(state), m_index(index), m_newPrint(std::move(newPrint)), m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("printEditorDialog"));
    logDebug(QStringLiteral("newPrint: ") + print().name + QStringLiteral(" - ") +
             QString::number(print().categories().size()));
    // Must be taken before any control can write to the print, or Cancel would restore an edited
    // state. Categories dropped before the dialog opened are missing here too, so Cancel does not
    // bring them back.
    m_backup = print().copyWith();

    // The controls get this lookup instead of a reference, which could dangle once the list of
    // prints changes.
    auto accessor = [this]() -> PrintModel & { return print(); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);

    m_title = themedLabel(m_index ? QStringLiteral("Edit print") : QStringLiteral("Create custom print"), 22,
                          QFont::Bold, Qt::white);
    column->addWidget(m_title);
    // Read once at opening: it picks the subtitle and decides whether the type menu offers mono.
    const bool proTools = m_state.utilityStatesProvider().currentDaw() == Daw::protools;
    m_subtitle = themedLabel(proTools ? QStringLiteral("Select tracks from the list below or select them directly "
                                                       "in your Pro Tools session")
                                      : QStringLiteral("Select tracks from the list below or select them directly "
                                                       "in your Logic Pro project"),
                             13, QFont::Normal, argb(kSecondaryTextColor));
    column->addWidget(m_subtitle);

    auto *card = new PrintCardFrame;
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 12, 16, 12);
    cardRow->setSpacing(16);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    nameColumn->addWidget(themedLabel(QStringLiteral("Name"), 12, QFont::DemiBold, argb(kSecondaryTextColor)));
    m_name = new QLineEdit(print().name);
    m_name->setObjectName(QStringLiteral("printName"));
    m_name->setAccessibleName(QStringLiteral("Print name"));
    m_name->setPlaceholderText(QStringLiteral("Insert print name"));
    m_name->setFixedHeight(34);
    // Connected after the field got its first text, so opening the editor notifies nobody. A new
    // print is not in the table yet and needs no notice.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        print().name = text;
        // The prints table shows an existing print's name as it is typed.
        if (m_index)
            print().notifyListeners();
        refresh();
    });
    nameColumn->addWidget(m_name);
    cardRow->addLayout(nameColumn, 3);
    // The callbacks given to the controls run refresh(), which uses labels and buttons created
    // further down. No control may therefore report a change while it is being constructed.
    m_format = new PrintFormatSelector(accessor, proTools, [this] { refresh(); });
    cardRow->addWidget(m_format, 2);
    m_mode = new PrintModeSelector(accessor, [this] { refresh(); });
    cardRow->addWidget(m_mode, 0, Qt::AlignBottom);
    column->addWidget(card);

    m_timeline = new PrintTimelineSection(false, print().startTime, print().stopTime);
    connect(m_timeline, &PrintTimelineSection::startChanged, this, [this](const QString &t) { print().startTime = t; });
    connect(m_timeline, &PrintTimelineSection::stopChanged, this, [this](const QString &t) { print().stopTime = t; });
    column->addWidget(m_timeline);

    m_picker = new StickyHeadersListScreen(m_state, accessor, [this] { refresh(); }, !m_index, m_seams);
    column->addWidget(m_picker, 1);

    m_favoriteRow = new QWidget;
    m_favoriteRow->setObjectName(QStringLiteral("favoriteRow"));
    auto *favRow = new QHBoxLayout(m_favoriteRow);
    favRow->setContentsMargins(0, 0, 0, 0);
    m_favoriteBox = new VeltoCheckbox(print().favorite);
    m_favoriteBox->setAccessibleName(QStringLiteral("Add to favorite prints"));
    // A print without a selected category keeps its favourite flag as it was. refresh() hides the
    // row under the same condition, so the check matters only if a toggle arrives regardless.
    connect(m_favoriteBox, &VeltoCheckbox::toggled, this, [this](bool value) {
        bool anySelected = false;
        for (const ExportCategory &c : print().categories())
            anySelected = anySelected || c.selected;
        if (!anySelected)
            return;
        print().favorite = value;
        refresh();
    });
    favRow->addWidget(m_favoriteBox);
    favRow->addWidget(themedLabel(QStringLiteral("Add to favorite prints"), 13, QFont::Normal, Qt::white));
    favRow->addWidget(infoIcon(QStringLiteral("Favorite prints will always be readily available each time you "
                                              "start Velto.")));
    favRow->addStretch(1);
    column->addWidget(m_favoriteRow);

    auto *bottom = new QHBoxLayout;
    m_count = themedLabel(QString(), 13, QFont::Normal, argb(kSecondaryTextColor));
    m_count->setObjectName(QStringLiteral("selectedCount"));
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { cancel(); });
    bottom->addWidget(m_cancel);
    m_main = new VeltoTextButton(m_index ? QStringLiteral("Save") : QStringLiteral("Create print"),
                                 VeltoTextButtonVariant::primary, Sizes::md);
    m_main->setObjectName(QStringLiteral("mainButton"));
    // Return creates (or saves) only while the print can be.
    setDialogKey(m_main, DialogKey::accept);
    connect(m_main, &QAbstractButton::clicked, this, [this] { save(); });
    bottom->addWidget(m_main);
    m_saveProblem = new SaveProblemLabel(this);
    column->addWidget(m_saveProblem);
    column->addLayout(bottom);

    // Comes last because it touches widgets from the whole constructor; it also fills the count,
    // which was created blank.
    refresh();
}

// The index is checked at every call, because the list may have become shorter since the dialog
// opened: index 2 with two prints left gives m_newPrint. Use the reference at once and do not keep
// it across changes to the list.
PrintModel &PrintEditorDialog::print()
{
    ExportDataModel &data = m_state.exportProvider().value();
    if (m_index && *m_index >= 0 && *m_index < data.prints().size())
        return data.print(*m_index);
    return m_newPrint;
}

// Brings the widgets in line with the print after a change. Two separate conditions apply: the
// main button needs a selected track, the favourite row a selected category. The name field is
// left out because it is the source of the name, and setting its text while the user types would
// move the caret.
void PrintEditorDialog::refresh()
{
    const PrintModel &p = print();
    const qsizetype selected = p.getSelectedTracks().size();
    m_count->setText(selectedTracksText(selected));
    m_main->setVariant(selected > 0 ? VeltoTextButtonVariant::primary : VeltoTextButtonVariant::disabled);
    bool anyCategory = false;
    for (const ExportCategory &c : p.categories())
        anyCategory = anyCategory || c.selected;
    m_favoriteRow->setVisible(anyCategory);
    m_favoriteBox->setValue(p.favorite);
    m_format->refresh();
    m_mode->update();
}

// Applies the same change twice, first to a copy of the export data for the favourites to be
// written from, then to the real data once the write has succeeded.
void PrintEditorDialog::save()
{
    if (print().getSelectedTracks().isEmpty())
        return;
    ExportDataModel &data = m_state.exportProvider().value();
    // A copy is needed: print() may refer into the very list that is about to be updated, and both
    // runs of `apply` must store the same values.
    const PrintModel saved = print();
    const auto apply = [&](ExportDataModel &target) {
        if (m_index)
            target.updatePrint(*m_index, saved);
        else
            target.addPrint(saved);
        // m_backup tells whether the print was a favourite when the editor opened, and names the
        // entry to replace. A new favourite, or an ordinary print made one, is added instead; a
        // print that is a favourite neither before nor after leaves the list alone.
        if (m_index && m_backup.favorite) {
            // An edited favourite keeps its one entry.
            target.replaceFavoritePrint(m_backup, saved);
        } else if (saved.favorite) {
            target.addFavoritePrint(saved);
        }
    };
    // The favourites are stored first: when they cannot be, the dialog
    // stays open with the reason and the prints stay as they were.
    ExportDataModel next = data;
    // `next` is a separate copy, so giving up after a failed write needs nothing undone.
    apply(next);
    if (!saveOrSay(m_saveProblem, [&] { writeFavoritePrints(next, *m_seams.preferences); }))
        return;
    apply(data);
    // The same condition as the adding branch in `apply`: a replaced favourite is not logged as
    // new.
    if (saved.favorite && !(m_index && m_backup.favorite))
        logDebug(QStringLiteral("new favorite print added: ") +
                 (saved.isSetSoloExport ? QStringLiteral("true") : QStringLiteral("false")));
    emit closeRequested();
}

QString PrintEditorDialog::saveProblem() const
{
    return m_saveProblem->problem();
}

// Only an existing print needs restoring; a new one never entered the list and goes with the
// dialog. If the index no longer fits, nothing is put back, but the dialog still closes.
void PrintEditorDialog::cancel()
{
    ExportDataModel &data = m_state.exportProvider().value();
    if (m_index && *m_index >= 0 && *m_index < data.prints().size())
        data.updatePrint(*m_index, m_backup.copyWith());
    emit closeRequested();
}

void PrintEditorDialog::paintEvent(QPaintEvent *)
{
    paintDialogCard(this);
}

// Puts the caret in the name field whenever the dialog is shown, so typing can start without a
// click.
void PrintEditorDialog::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    m_name->setFocus();
}

// The index, seams and navigator are taken by value because a coroutine outlives the caller's
// arguments once it waits. `state` is a reference and must stay alive until the editor has closed.
// A missing navigator or an index outside the list ends it without opening anything.
QCoro::Task<void> addOrEditPrintDialog(StateContainer &state, std::optional<qsizetype> index, PrintsSeams seams,
                                       QPointer<Navigator> navigator)
{
    if (!navigator)
        co_return;
    ExportDataModel &data = state.exportProvider().value();
    PrintModel created;
    if (index) {
        if (*index < 0 || *index >= data.prints().size())
            co_return;
        // Categories renamed or removed on the export categories page leave
        // the print at once.
        QSet<QString> current;
        for (const ExportCategory &c : state.exportCategoriesProvider()->categories())
            current.insert(c.categoryName);
        PrintModel &edited = data.print(*index);
        // Runs from the end, so a removal does not shift entries still to be checked: with A, B
        // and C and B gone, it visits 2, removes 1 and goes on to 0.
        for (qsizetype i = edited.categories().size() - 1; i >= 0; --i)
            if (!current.contains(edited.categories()[i].categoryName))
                edited.removeCategoryAt(i);
        // Copied after the removal, so the dialog's fallback print lacks the dropped categories
        // too.
        created = edited.copyWith();
    } else {
        created = newPrintForEditor(state);
    }
    auto *dialog = new PrintEditorDialog(state, index, std::move(created), std::move(seams));
    QWidget *window = navigator->window();
    // Without a window the height counts as 823, which gives a dialog 775 high.
    dialog->setFixedSize(PrintEditorDialog::sizeForWindowHeight(window ? window->height() : 823));
    QPointer<Navigator> nav = navigator;
    // The dialog is also the context object, so the connection ends with it. The navigator is held
    // weakly, as it may go first.
    QObject::connect(dialog, &PrintEditorDialog::closeRequested, dialog,
                     [nav, dialog] { popIfTop(nav, dialog); });
    // The keys present before the editor opens are the means to recognise a new print afterwards,
    // since the dialog returns no result.
    QSet<quint64> keysBefore;
    for (const PrintModel &p : data.prints())
        keysBefore.insert(p.key());
    const QVariant unused = co_await showPopup(navigator, dialog, QStringLiteral("printEditor"), true);
    Q_UNUSED(unused);
    // A print made: its row in the prints table takes the keyboard (the
    // control that opened the editor may have gone with the empty list).
    if (index || !nav)
        co_return;
    // The prints are read from the provider again, as the wait may have been long. The first
    // unknown key is the new print; after Cancel there is none, and the focus stays where it is.
    for (const PrintModel &p : state.exportProvider()->prints()) {
        if (!keysBefore.contains(p.key())) {
            PrintsTable::focusPrintIn(nav->window(), p.key());
            break;
        }
    }
}

// Starts the coroutine and returns while the editor is still open, for callers that cannot wait,
// such as click handlers.
void showAddOrEditPrintDialog(StateContainer &state, std::optional<qsizetype> index, PrintsSeams seams,
                              QPointer<Navigator> navigator)
{
    spawnGuarded(addOrEditPrintDialog(state, index, std::move(seams), navigator),
                 QStringLiteral("showAddOrEditPrintDialog"));
}

} // namespace velto
