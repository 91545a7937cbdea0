/*
 * Edits which tracks and categories a print includes, through two cards whose rows come from one
 * model. A tap on a row or header box changes the flags in the print itself, cascades from
 * categories to tracks where needed, and ends in changed(), which refreshes the model, then the
 * header boxes, then tells the owner. Filtering changes only which tracks the model shows, not the
 * print. build() makes both cards anew when one is folded or unfolded, while the model and its
 * filter stay.
 */
#include "features/export/prints/track_category_picker.h"

#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/new_category_dialog.h"
#include "features/export/prints/picker_rows_view.h"
#include "features/export/prints/print_picker_model.h"
#include "features/export/prints/print_picker_rules.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/elegant_toggle.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

// Asked at the time of the tap, because the row view's signal brings only the index.
bool shiftIsHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

QLabel *titleLabel(const QString &text)
{
    return themedLabel(text, 14, QFont::DemiBold, Qt::white);
}

} // namespace

// The print is completed before the model is made over it, and build() comes last because its
// lists and header boxes read the model.
StickyHeadersListScreen::StickyHeadersListScreen(StateContainer &state, std::function<PrintModel &()> print,
                                                 std::function<void()> onChanged, bool isNewPrint, PrintsSeams seams,
                                                 QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_print(std::move(print)),
      m_onChanged(std::move(onChanged)),
      m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("trackCategoryPicker"));
    const ExportDataModel &data = m_state.exportProvider().value();
    mergeSessionIntoPrint(this->print(), m_state.exportCategoriesProvider().value(), data.sessionTracks);
    // Runs after the merge, so tracks the merge has just added are deselected too. The categories'
    // flags are not touched here.
    if (isNewPrint)
        for (TrackModel &t : this->print().tracks)
            t.selected = false;
    colorCategoriesFromTracks(this->print(), data.sessionTracks);
    // Taken once: build() chooses by it between the full categories card and a lone add button.
    m_hasExportCategories = !m_state.exportCategoriesProvider()->categories().isEmpty();
    RouteOutputNotifier *routes = &m_state.routeOutputProvider();
    // The model gets functions, not references, so it asks for the current print and the current
    // outputs each time. The notifier behind the raw pointer has to outlive the model.
    m_model = new PrintPickerModel(
        [this]() -> const PrintModel & { return this->print(); },
        [routes](const ExportCategory &c) { return categoryMatchesOutputs(c, routes->exportOutputs()); }, this);
    // The visible tracks: the print's own list, or only the exportable ones
    // in Logic Pro's "Tracks" view.
    m_model->setTrackFilter(QString(), logicTracksOnly());
    build();
}

// The stored view choice counts only for Logic Pro; with another DAW the filter is off even if the
// choice is still set.
bool StickyHeadersListScreen::logicTracksOnly() const
{
    return m_state.utilityStatesProvider().currentDaw() == Daw::logicpro &&
           m_state.logicTracksViewVisualization().value();
}

void StickyHeadersListScreen::changed()
{
    // The rows stay (they are kept by the item's key): a box ticked from
    // the keyboard keeps the focus, so that Tab goes on from where it was.
    m_model->refresh();
    // Comes after the model's refresh, since the header values are read from the model and would
    // otherwise show the state before the change.
    showHeaderValues();
    if (m_onChanged)
        m_onChanged();
}

// Either box can be missing: the categories box isn't made when there are no export categories.
void StickyHeadersListScreen::showHeaderValues()
{
    if (m_allCategories)
        m_allCategories->setValue(allCategoriesSelected());
    if (m_allTracks)
        m_allTracks->setValue(allVisibleTracksSelected());
}

// A row's number is not its place in the print once a filter is on. If only the track at position
// 7 is on show, its row is 0, but the position role still gives 7, which is what the tap methods
// expect.
void StickyHeadersListScreen::tapped(const QModelIndex &index)
{
    const qsizetype position = index.data(PrintPickerModel::PositionRole).value<qsizetype>();
    if (index.parent() == m_model->sectionIndex(PrintPickerModel::tracksSection))
        tapTrack(position, shiftIsHeld());
    else
        tapCategory(position, shiftIsHeld());
}

// A plain tap flips one track; a shift tap only selects and never clears. A position outside the
// list is ignored without notifying the owner.
void StickyHeadersListScreen::tapTrack(qsizetype position, bool shift)
{
    TrackList &tracks = print().tracks;
    if (position < 0 || position >= tracks.size())
        return;
    if (!shift) {
        tracks[position].selected = !tracks[position].selected;
    } else {
        QList<bool> selected;
        for (const TrackModel &t : tracks)
            selected << t.selected;
        // Both ends belong to the range: 2 and 5 select positions 2, 3, 4 and 5. The range runs
        // over the print's list, so tracks the filter hides in between are selected as well.
        // Without a range no flag changes.
        if (const auto range = shiftRange(selected, position))
            for (qsizetype i = range->first; i <= range->second; ++i)
                tracks[i].selected = true;
    }
    changed();
}

// Works like tapTrack(), but each category that is set also passes its state on to tracks. The
// flag is written before the cascade, which is handed the category in its new state.
void StickyHeadersListScreen::tapCategory(qsizetype position, bool shift)
{
    PrintModel &p = print();
    if (position < 0 || position >= p.categories().size())
        return;
    const TrackList &session = m_state.exportProvider()->sessionTracks;
    const Daw daw = m_state.utilityStatesProvider().currentDaw();
    if (!shift) {
        ExportCategory &c = p.category(position);
        c.selected = !c.selected;
        cascadeCategoryToTracks(p, c, session, daw);
    } else {
        QList<bool> selected;
        for (const ExportCategory &c : p.categories())
            selected << c.selected;
        if (const auto range = shiftRange(selected, position)) {
            // The cascade runs for each category of the range, including those that were selected
            // before.
            for (qsizetype i = range->first; i <= range->second; ++i) {
                p.category(i).selected = true;
                cascadeCategoryToTracks(p, p.categories()[i], session, daw);
            }
        }
    }
    changed();
}

// Acts only on the tracks on show: with positions 1 and 4 visible, only these two change and the
// hidden ones keep their flags. With nothing on show the tap has no effect and the owner isn't
// told.
void StickyHeadersListScreen::tapAllTracks()
{
    const QList<qsizetype> visible = visibleTracks();
    if (visible.isEmpty())
        return;
    // Settled once before the loop, so all visible tracks get the same value: selected unless they
    // all were already, else cleared.
    const bool value = !allVisibleTracksSelected();
    for (qsizetype i : visible)
        print().tracks[i].selected = value;
    changed();
}

// The new value is fixed before the loop and given to every category of the print, also to those
// whose row shows a warning instead of a box. Each one then cascades to its tracks.
void StickyHeadersListScreen::tapAllCategories()
{
    PrintModel &p = print();
    const bool value = !allCategoriesSelected();
    const TrackList &session = m_state.exportProvider()->sessionTracks;
    const Daw daw = m_state.utilityStatesProvider().currentDaw();
    for (qsizetype i = 0; i < p.categories().size(); ++i) {
        p.category(i).selected = value;
        cascadeCategoryToTracks(p, p.categories()[i], session, daw);
    }
    changed();
}

// The header box stands for the visible tracks, so a new filter can change its value though no
// selection changed. For the same reason the owner isn't notified.
void StickyHeadersListScreen::filterTracks(const QString &query)
{
    m_model->setTrackFilter(query, logicTracksOnly());
    showHeaderValues();
}

// The choice is stored first, because filterTracks() reads it back through logicTracksOnly().
void StickyHeadersListScreen::setLogicTracksView(bool tracksOnly)
{
    m_state.logicTracksViewVisualization().set(tracksOnly);
    filterTracks(QString());
}

// Drops the outputs, session tracks and prints of the old session before asking for a new read, so
// the refresh doesn't begin with stale data beside it.
void StickyHeadersListScreen::refreshSession()
{
    RouteOutputNotifier &routes = m_state.routeOutputProvider();
    routes.clearExportOutputs();
    ExportDataModel &data = m_state.exportProvider().value();
    data.sessionTracks.clear();
    data.clearPrintsQuietly();
    if (m_seams.refreshExportSession)
        m_seams.refreshExportSession();
}

// These are positions in the print's track list, not row numbers, so they can index the tracks
// directly.
QList<qsizetype> StickyHeadersListScreen::visibleTracks() const
{
    return m_model->visibleTrackPositions();
}

bool StickyHeadersListScreen::allVisibleTracksSelected() const
{
    return m_model->sectionChecked(PrintPickerModel::tracksSection);
}

bool StickyHeadersListScreen::allCategoriesSelected() const
{
    return m_model->sectionChecked(PrintPickerModel::categoriesSection);
}

QList<bool> StickyHeadersListScreen::categoryRowsMatched() const
{
    QList<bool> out;
    const QModelIndex section = m_model->sectionIndex(PrintPickerModel::categoriesSection);
    for (int r = 0; r < m_model->rowCount(section); ++r)
        out << m_model->index(r, 0, section).data(PrintPickerModel::MatchedRole).toBool();
    return out;
}

QWidget *StickyHeadersListScreen::categoriesHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    m_allCategories = new VeltoCheckbox(false);
    m_allCategories->setObjectName(QStringLiteral("allCategories"));
    m_allCategories->setAccessibleName(QStringLiteral("All categories"));
    // The box's own new value is ignored. tapAllCategories() works out the value from the model,
    // and showHeaderValues() then sets the box to match.
    connect(m_allCategories, &VeltoCheckbox::toggled, this, [this] { tapAllCategories(); });
    row->addWidget(m_allCategories);
    row->addWidget(titleLabel(QStringLiteral("Categories")));
    auto *arrow = new PrintRowAction(m_categoriesExpanded ? PrintIcon::expandDown : PrintIcon::expandRight, {});
    arrow->setObjectName(QStringLiteral("categoriesArrow"));
    arrow->setAccessibleName(m_categoriesExpanded ? QStringLiteral("Fold the categories")
                                                  : QStringLiteral("Unfold the categories"));
    // Folding is a flag plus a full rebuild: build() reads the flag to choose the arrow and to
    // decide whether the list is made.
    connect(arrow, &PrintRowAction::clicked, this, [this] {
        m_categoriesExpanded = !m_categoriesExpanded;
        build();
    });
    row->addWidget(arrow);
    row->addStretch(1);
    auto *add = new PrintRowAction(PrintIcon::add, QStringLiteral("Add a category"));
    add->setObjectName(QStringLiteral("addCategory"));
    connect(add, &PrintRowAction::clicked, this, [this] {
        spawnGuarded(showDecisionDialog(Navigator::rootOf(this), this, m_seams.showExportSettings),
                     QStringLiteral("showDecisionDialog"));
    });
    row->addWidget(add);
    auto *refresh = new PrintRowAction(PrintIcon::refresh, QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("refreshSession"));
    connect(refresh, &PrintRowAction::clicked, this, [this] { refreshSession(); });
    row->addWidget(refresh);
    return header;
}

QWidget *StickyHeadersListScreen::tracksHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    m_allTracks = new VeltoCheckbox(false);
    m_allTracks->setObjectName(QStringLiteral("allTracks"));
    m_allTracks->setAccessibleName(QStringLiteral("All tracks"));
    connect(m_allTracks, &VeltoCheckbox::toggled, this, [this] { tapAllTracks(); });
    row->addWidget(m_allTracks);
    row->addWidget(titleLabel(QStringLiteral("Tracks")));
    const QString kept = m_search ? m_search->text() : QString();
    m_search = new VeltoMenuSearchField(QStringLiteral("Search tracks"));
    m_search->setObjectName(QStringLiteral("searchTracks"));
    // Set before the signal is connected, so putting the text back after a rebuild doesn't filter
    // again; the model has kept its filter.
    m_search->setText(kept);
    m_search->setMaximumWidth(260);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { filterTracks(text); });
    row->addWidget(m_search, 1);
    // Reset first, because the toggle is made only for Logic Pro and its accessor should give null
    // otherwise.
    m_logicToggle = nullptr;
    if (m_state.utilityStatesProvider().currentDaw() == Daw::logicpro) {
        // Index 0 is "Tracks" and 1 is "All", both for the starting value here and in the handler
        // below, so the order of the two labels must not be swapped alone.
        m_logicToggle = new ElegantToggle(QStringLiteral("Tracks"), QStringLiteral("All"),
                                          m_state.logicTracksViewVisualization().value() ? 0 : 1);
        m_logicToggle->setObjectName(QStringLiteral("logicTracksView"));
        m_logicToggle->setAccessibleName(QStringLiteral("Tracks shown"));
        connect(m_logicToggle, &ElegantToggle::currentChanged, this,
                [this](int index) { setLogicTracksView(index == 0); });
        row->addWidget(m_logicToggle);
    }
    auto *arrow = new PrintRowAction(m_tracksExpanded ? PrintIcon::expandDown : PrintIcon::expandRight, {});
    arrow->setObjectName(QStringLiteral("tracksArrow"));
    arrow->setAccessibleName(m_tracksExpanded ? QStringLiteral("Fold the tracks") : QStringLiteral("Unfold the tracks"));
    connect(arrow, &PrintRowAction::clicked, this, [this] {
        m_tracksExpanded = !m_tracksExpanded;
        build();
    });
    row->addWidget(arrow);
    return header;
}

namespace {

// The last control of a header that Tab stops at: its list's boxes follow it.
QWidget *lastTabStop(QWidget *header)
{
    QWidget *last = nullptr;
    // The focus policy is a set of bits, so it is tested with a mask: strong focus (11) contains
    // the tab bit (1) and counts, click focus (2) doesn't. Children come in the order they joined
    // the header, which is the order of the row. The result is null if none takes Tab.
    for (QWidget *w : header->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            last = w;
    return last;
}

} // namespace

// Replaces the whole content. The old layout has to be deleted first, since a widget that still
// has one accepts no other.
void StickyHeadersListScreen::build()
{
    if (QLayout *old = layout()) {
        clearLayout(old);
        delete old;
    }
    // These three aren't made on every pass, as a card may be folded or have no categories. Null
    // keeps the accessors and showHeaderValues() from using widgets of the previous pass.
    m_categoryList = nullptr;
    m_trackList = nullptr;
    m_allCategories = nullptr;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *categories = new PrintCardFrame;
    categories->setObjectName(QStringLiteral("categoriesCard"));
    // The cap keeps a long category list from crowding out the tracks card, which takes the
    // remaining height.
    categories->setMaximumHeight(220);
    auto *catColumn = new QVBoxLayout(categories);
    catColumn->setContentsMargins(4, 4, 4, 4);
    if (m_hasExportCategories) {
        QWidget *header = categoriesHeader();
        catColumn->addWidget(header);
        if (m_categoriesExpanded) {
            m_categoryList = new PickerRowsView(m_model, PrintPickerModel::categoriesSection);
            connect(m_categoryList, &PickerRowsView::tapped, this, &StickyHeadersListScreen::tapped);
            catColumn->addWidget(m_categoryList, 1);
            // Once both are in one window: Tab goes from the header to the boxes.
            m_categoryList->setTabAnchor(lastTabStop(header));
        }
    } else {
        auto *add = new VeltoTextButton(QStringLiteral("+ Add a category"), VeltoTextButtonVariant::ghost, Sizes::md);
        add->setObjectName(QStringLiteral("addFirstCategory"));
        connect(add, &QAbstractButton::clicked, this, [this] {
            spawnGuarded(showDecisionDialog(Navigator::rootOf(this), this, m_seams.showExportSettings),
                         QStringLiteral("showDecisionDialog"));
        });
        catColumn->addWidget(add, 0, Qt::AlignLeft);
    }
    column->addWidget(categories);

    auto *tracks = new PrintCardFrame;
    tracks->setObjectName(QStringLiteral("tracksCard"));
    auto *trackColumn = new QVBoxLayout(tracks);
    trackColumn->setContentsMargins(4, 4, 4, 4);
    QWidget *header = tracksHeader();
    trackColumn->addWidget(header);
    if (m_tracksExpanded) {
        m_trackList = new PickerRowsView(m_model, PrintPickerModel::tracksSection);
        connect(m_trackList, &PickerRowsView::tapped, this, &StickyHeadersListScreen::tapped);
        trackColumn->addWidget(m_trackList, 1);
        m_trackList->setTabAnchor(lastTabStop(header));
    } else {
        // The card keeps its share of the height when folded; the stretch holds its header at the
        // top.
        trackColumn->addStretch(1);
    }
    column->addWidget(tracks, 1);
    // Both header boxes are created unticked, so their real values are filled in once the headers
    // exist.
    showHeaderValues();
}

} // namespace velto
