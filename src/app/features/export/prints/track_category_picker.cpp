#include "features/export/prints/track_category_picker.h"

#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/new_category_dialog.h"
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

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

bool shiftIsHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

QLabel *titleLabel(const QString &text)
{
    return themedLabel(text, 14, QFont::DemiBold, Qt::white);
}

QScrollArea *plainScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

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
    // The visible tracks: the print's own list, or only the exportable ones
    // in Logic Pro's "Tracks" view.
    if (logicTracksOnly())
        filterTracks(QString());

    const ExportDataModel &data = m_state.exportProvider().value();
    mergeSessionIntoPrint(this->print(), m_state.exportCategoriesProvider().value(), data.sessionTracks);
    if (isNewPrint)
        for (TrackModel &t : this->print().tracks)
            t.selected = false;
    colorCategoriesFromTracks(this->print(), data.sessionTracks);
    m_hasExportCategories = !m_state.exportCategoriesProvider()->categories().isEmpty();
    build();
}

bool StickyHeadersListScreen::logicTracksOnly() const
{
    return m_state.utilityStatesProvider().currentDaw() == Daw::logicpro &&
           m_state.logicTracksViewVisualization().value();
}

void StickyHeadersListScreen::changed()
{
    // The rows are made anew: a box ticked from the keyboard hands the
    // focus to its successor, so that Tab goes on from where it was.
    QString focusedBox;
    if (const auto *box = qobject_cast<const VeltoCheckbox *>(QApplication::focusWidget());
        box && isAncestorOf(box) && box != m_allCategories && box != m_allTracks)
        focusedBox = box->accessibleName();
    rebuildCategories();
    rebuildTracks();
    if (!focusedBox.isEmpty()) {
        const QList<VeltoCheckbox *> boxes = findChildren<VeltoCheckbox *>();
        const auto successor = std::find_if(boxes.begin(), boxes.end(), [&](const VeltoCheckbox *box) {
            return box->accessibleName() == focusedBox;
        });
        if (successor != boxes.end()) {
            // Its row would show only on the next turn of the event loop; a
            // hidden box takes no focus.
            (*successor)->parentWidget()->show();
            (*successor)->setFocus(Qt::OtherFocusReason);
        }
    }
    if (m_onChanged)
        m_onChanged();
}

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
        if (const auto range = shiftRange(selected, position))
            for (qsizetype i = range->first; i <= range->second; ++i)
                tracks[i].selected = true;
    }
    changed();
}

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
            for (qsizetype i = range->first; i <= range->second; ++i) {
                p.category(i).selected = true;
                cascadeCategoryToTracks(p, p.categories()[i], session, daw);
            }
        }
    }
    changed();
}

void StickyHeadersListScreen::tapAllTracks()
{
    const QList<qsizetype> visible = visibleTracks();
    if (visible.isEmpty())
        return;
    const bool value = !allVisibleTracksSelected();
    for (qsizetype i : visible)
        print().tracks[i].selected = value;
    changed();
}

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

void StickyHeadersListScreen::filterTracks(const QString &query)
{
    const TrackList &tracks = print().tracks;
    const bool logicOnly = logicTracksOnly();
    if (query.isEmpty() && !logicOnly) {
        m_filtered.reset();
    } else {
        QList<qsizetype> kept;
        const QString lowered = query.toLower();
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            if (!query.isEmpty() && !tracks[i].name.toLower().contains(lowered))
                continue;
            if (logicOnly && !tracks[i].exportable)
                continue;
            kept << i;
        }
        m_filtered = kept;
    }
    if (m_trackRows)
        rebuildTracks();
}

void StickyHeadersListScreen::setLogicTracksView(bool tracksOnly)
{
    m_state.logicTracksViewVisualization().set(tracksOnly);
    filterTracks(QString());
}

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

QList<qsizetype> StickyHeadersListScreen::visibleTracks() const
{
    if (m_filtered) {
        // A filtered list made before tracks were removed holds no stale positions.
        QList<qsizetype> kept;
        for (qsizetype i : *m_filtered)
            if (i < print().tracks.size())
                kept << i;
        return kept;
    }
    QList<qsizetype> all;
    for (qsizetype i = 0; i < print().tracks.size(); ++i)
        all << i;
    return all;
}

bool StickyHeadersListScreen::allVisibleTracksSelected() const
{
    const QList<qsizetype> visible = visibleTracks();
    if (visible.isEmpty())
        return false;
    for (qsizetype i : visible)
        if (!print().tracks[i].selected)
            return false;
    return true;
}

bool StickyHeadersListScreen::allCategoriesSelected() const
{
    for (const ExportCategory &c : print().categories())
        if (!c.selected)
            return false;
    return true;
}

QList<bool> StickyHeadersListScreen::categoryRowsMatched() const
{
    QList<bool> out;
    const RouteOutputList &outputs = m_state.routeOutputProvider().exportOutputs();
    for (const ExportCategory &c : print().categories())
        out << categoryMatchesOutputs(c, outputs);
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
    connect(m_allCategories, &VeltoCheckbox::toggled, this, [this] { tapAllCategories(); });
    row->addWidget(m_allCategories);
    row->addWidget(titleLabel(QStringLiteral("Categories")));
    auto *arrow = new PrintRowAction(m_categoriesExpanded ? PrintIcon::expandDown : PrintIcon::expandRight, {});
    arrow->setObjectName(QStringLiteral("categoriesArrow"));
    arrow->setAccessibleName(m_categoriesExpanded ? QStringLiteral("Fold the categories")
                                                  : QStringLiteral("Unfold the categories"));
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
    m_search->setText(kept);
    m_search->setMaximumWidth(260);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { filterTracks(text); });
    row->addWidget(m_search, 1);
    m_logicToggle = nullptr;
    if (m_state.utilityStatesProvider().currentDaw() == Daw::logicpro) {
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

void StickyHeadersListScreen::build()
{
    if (QLayout *old = layout()) {
        clearLayout(old);
        delete old;
    }
    m_categoryRows = nullptr;
    m_trackRows = nullptr;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *categories = new PrintCardFrame;
    categories->setObjectName(QStringLiteral("categoriesCard"));
    categories->setMaximumHeight(220);
    auto *catColumn = new QVBoxLayout(categories);
    catColumn->setContentsMargins(4, 4, 4, 4);
    if (m_hasExportCategories) {
        catColumn->addWidget(categoriesHeader());
        if (m_categoriesExpanded) {
            auto *body = new QWidget;
            m_categoryRows = new QVBoxLayout(body);
            m_categoryRows->setContentsMargins(8, 0, 8, 4);
            m_categoryRows->setSpacing(2);
            catColumn->addWidget(plainScroll(body), 1);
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
    trackColumn->addWidget(tracksHeader());
    if (m_tracksExpanded) {
        auto *body = new QWidget;
        m_trackRows = new QVBoxLayout(body);
        m_trackRows->setContentsMargins(8, 0, 8, 4);
        m_trackRows->setSpacing(2);
        m_trackScroll = plainScroll(body);
        trackColumn->addWidget(m_trackScroll, 1);
    } else {
        trackColumn->addStretch(1);
    }
    column->addWidget(tracks, 1);
    rebuildCategories();
    rebuildTracks();
}

void StickyHeadersListScreen::rebuildCategories()
{
    if (m_allCategories)
        m_allCategories->setValue(allCategoriesSelected());
    if (!m_categoryRows)
        return;
    clearLayout(m_categoryRows);
    const QList<bool> matched = categoryRowsMatched();
    const PrintModel &p = print();
    for (qsizetype i = 0; i < p.categories().size(); ++i) {
        const ExportCategory &c = p.categories()[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("categoryRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        if (matched[i]) {
            auto *box = new VeltoCheckbox(c.selected);
            // Tracks may have a category's name: the role of the box says which.
            box->setAccessibleName(c.categoryName + QStringLiteral(" category"));
            connect(box, &VeltoCheckbox::toggled, this, [this, i] { tapCategory(i, shiftIsHeld()); });
            h->addWidget(box);
        } else {
            auto *warning = iconLabel(PrintIcon::warning, 18, QColor(0xFF, 0xB3, 0x00));
            warning->setObjectName(QStringLiteral("categoryWarning"));
            warning->setFixedSize(VeltoCheckbox::kHitArea, VeltoCheckbox::kHitArea);
            warning->setAlignment(Qt::AlignCenter);
            warning->setToolTip(QStringLiteral("Categories don't match the session's routing structure, export "
                                               "cannot proceed. Just to make sure we are right, click on the "
                                               "refresh button"));
            h->addWidget(warning);
        }
        auto *chip = new ColorChip(c.categoryName, QColor::fromRgba(c.color));
        // The box beside it does the same: one stop for Tab per row.
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &ColorChip::clicked, this, [this, i] { tapCategory(i, shiftIsHeld()); });
        h->addWidget(chip);
        h->addStretch(1);
        m_categoryRows->addWidget(row);
    }
    m_categoryRows->addStretch(1);
}

void StickyHeadersListScreen::rebuildTracks()
{
    if (m_allTracks)
        m_allTracks->setValue(allVisibleTracksSelected());
    if (!m_trackRows)
        return;
    clearLayout(m_trackRows);
    const PrintModel &p = print();
    for (qsizetype i : visibleTracks()) {
        const TrackModel &t = p.tracks[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("trackRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *box = new VeltoCheckbox(t.selected);
        box->setAccessibleName(t.name);
        connect(box, &VeltoCheckbox::toggled, this, [this, i] { tapTrack(i, shiftIsHeld()); });
        h->addWidget(box);
        auto *chip = new ColorChip(t.name, QColor::fromRgba(t.color));
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &ColorChip::clicked, this, [this, i] { tapTrack(i, shiftIsHeld()); });
        h->addWidget(chip);
        h->addStretch(1);
        m_trackRows->addWidget(row);
    }
    m_trackRows->addStretch(1);
}

} // namespace velto
