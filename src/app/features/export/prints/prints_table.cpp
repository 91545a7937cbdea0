#include "features/export/shortcut_prints/shortcut_hot_keys.h"
#include "features/export/prints/prints_table.h"

#include "core/models/export_data_model.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/favorite_prints_store.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_settings_card.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

// Column ratios: box 1, name 3, content 2, type 1, mode 60 points,
// format 2, actions 96 points, after a 22-point lead.
constexpr int kLead = 22;
constexpr int kModeWidth = 60;
constexpr int kActionsWidth = 96;

bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

QWidget *cell(QWidget *content, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 4, 0);
    l->addWidget(content, 0, align);
    if (!(align & Qt::AlignHCenter))
        l->addStretch(1);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

void addColumns(QHBoxLayout *row, QWidget *lead, QWidget *box, QWidget *name, QWidget *content, QWidget *type,
                QWidget *mode, QWidget *format, QWidget *actions)
{
    lead->setFixedWidth(kLead);
    row->addWidget(lead);
    row->addWidget(box, 1);
    row->addWidget(name, 3);
    row->addWidget(content, 2);
    row->addWidget(type, 1);
    // A cell ignores its size hint; the mode column keeps its own width
    // only with a fixed policy (an ignored one lets it shrink to nothing).
    mode->setFixedWidth(kModeWidth);
    mode->setSizePolicy(QSizePolicy::Fixed, mode->sizePolicy().verticalPolicy());
    row->addWidget(mode);
    row->addWidget(format, 2);
    actions->setFixedWidth(kActionsWidth);
    row->addWidget(actions);
}

QLabel *headerText(const QString &text)
{
    return themedLabel(text, 12, QFont::DemiBold, argb(kSecondaryTextColor));
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(appTheme().hairline.name(QColor::HexArgb)));
    return line;
}

// A faint rounded block of the skeleton.
class GhostBlock : public QWidget {
public:
    GhostBlock(int w, int h)
    {
        setFixedSize(w, h);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor c(Qt::white);
        c.setAlphaF(0.06);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
};

class GhostRowFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0x33000000));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

QString shortcutTooltipMessage(bool logic)
{
    const QString secondary = argb(kSecondaryTextColor).name(QColor::HexArgb);
    auto bold = [](const QString &t) { return QStringLiteral("<b style=\"color:#ffffff\">") + t.toHtmlEscaped() + QStringLiteral("</b>"); };
    auto esc = [](const QString &t) { return t.toHtmlEscaped(); };
    QString html = QStringLiteral("<div style=\"max-width:400px; font-size:11px; line-height:1.5; color:%1\">")
                       .arg(secondary);
    html += QStringLiteral("<span style=\"font-size:13px; font-weight:bold; color:#ffffff\">Shortcut method</span><br><br>");
    html += esc(logic ? QStringLiteral("In Logic Pro, select the stems you want to export, then use one of these shortcuts:")
                      : QStringLiteral("In your DAW, select the stems — or even entire folders if you’re on Pro Tools "
                                       "— then use one of these shortcuts:"));
    html += QStringLiteral("<br><br>");
    auto bullet = [&](const QString &keys, const QString &description) {
        html += esc(QStringLiteral("•  ")) + bold(keys) + esc(QStringLiteral("  —  ") + description) +
                QStringLiteral("<br>");
    };
    // The keys of the platform the program runs on.
    const QStringList keys = ShortcutHotKeys::keyTexts();
    bullet(keys.at(0),
           QStringLiteral("group the selected stems") +
               (logic ? QStringLiteral(" or stacks") : QStringLiteral(" or folders")) +
               QStringLiteral(" into a single print, exported as one file."));
    bullet(keys.at(2), QStringLiteral("export the selected stems as individual files."));
    bullet(keys.at(1), QStringLiteral("group everything BUT the selected items into a single print."));
    html += QStringLiteral("<br>");
    if (logic) {
        html += esc(QStringLiteral("Note: only tracks visible in the Track View are included in prints created with "
                                   "these shortcuts."));
    } else {
        html += esc(QStringLiteral("On routing folders, ")) + bold(keys.at(2)) +
                esc(QStringLiteral(" behaves in two ways:")) + QStringLiteral("<br>");
        html += bold(QStringLiteral("•  A single folder")) +
                esc(QStringLiteral("  —  prints every track inside as individual files.")) + QStringLiteral("<br>");
        html += bold(QStringLiteral("•  Multiple routing folders")) +
                esc(QStringLiteral("  —  prints each one as its own group."));
    }
    html += QStringLiteral("</div>");
    return html;
}

PrintsTable::PrintsTable(StateContainer &state, PrintsSeams seams, QWidget *parent)
    : QWidget(parent), m_state(state), m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("printsTable"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new PrintCardFrame;
    card->setObjectName(QStringLiteral("printsCard"));
    m_cardLayout = new QVBoxLayout(card);
    m_cardLayout->setContentsMargins(12, 10, 12, 12);
    m_cardLayout->setSpacing(4);
    outer->addWidget(card);
    connect(&m_state.exportProvider(), &StateHolder::changed, this, [this] {
        if (!m_quiet)
            rebuild();
    });
    connect(&m_state.utilityStatesProvider(), &StateHolder::changed, this, [this] {
        if (m_shortcutInfo)
            m_shortcutInfo->setToolTip(shortcutTooltip());
    });
    rebuild();
}

PrintsTable::~PrintsTable() = default;

PrintModel *PrintsTable::printAt(qsizetype printIndex)
{
    ExportDataModel &data = m_state.exportProvider().value();
    if (printIndex < 0 || printIndex >= data.prints().size())
        return nullptr;
    return &data.print(printIndex);
}

QString PrintsTable::shortcutTooltip() const
{
    return shortcutTooltipMessage(m_state.utilityStatesProvider().daw() == RunningDaw::logic);
}

void PrintsTable::rebuild()
{
    clearLayout(m_cardLayout);
    m_rows.clear();
    m_sectionTitles.clear();
    m_footer = nullptr;
    m_shortcutInfo = nullptr;
    m_ghostRows = 0;
    const ExportDataModel &data = m_state.exportProvider().value();
    const auto &prints = data.prints();

    // Forget rows of prints that are gone.
    QSet<const PrintModel *> live;
    for (const PrintModel &p : prints)
        live.insert(&p);
    m_expanded.intersect(live);

    m_skeleton = prints.isEmpty();
    m_cardLayout->addWidget(tableHeader());
    m_cardLayout->addWidget(divider());
    if (m_skeleton) {
        for (int i = 0; i < kGhostRows; ++i) {
            m_cardLayout->addWidget(ghostRow());
            ++m_ghostRows;
        }
        m_cardLayout->addStretch(1);
        return;
    }

    QList<qsizetype> favorites;
    QList<qsizetype> custom;
    for (qsizetype i = 0; i < prints.size(); ++i)
        (prints[i].favorite ? favorites : custom) << i;
    if (!favorites.isEmpty()) {
        m_cardLayout->addWidget(sectionHeader(true, favorites.size()));
        if (m_favoritesExpanded)
            for (qsizetype i : favorites)
                m_cardLayout->addWidget(printRow(i));
    }
    if (!custom.isEmpty()) {
        m_cardLayout->addWidget(sectionHeader(false, custom.size()));
        if (m_customExpanded)
            for (qsizetype i : custom)
                m_cardLayout->addWidget(printRow(i));
    }
    m_footer = addPrintFooter();
    m_cardLayout->addWidget(m_footer);
    // The rows keep their height; the free space stays below the list.
    m_cardLayout->addStretch(1);
}

bool PrintsTable::selectAllTicked() const
{
    const auto &prints = m_state.exportProvider()->prints();
    if (prints.isEmpty())
        return false;
    for (const PrintModel &p : prints)
        if (!p.selected)
            return false;
    return true;
}

QWidget *PrintsTable::tableHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    m_selectAll = new VeltoCheckbox(selectAllTicked());
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    m_selectAll->setAccessibleName(QStringLiteral("Select all prints"));
    if (!m_skeleton)
        connect(m_selectAll, &VeltoCheckbox::toggled, this, [this] { tapSelectAll(); });
    auto *actions = new QWidget;
    addColumns(row, new QWidget, cell(m_selectAll), cell(headerText(QStringLiteral("Name"))),
               cell(headerText(QStringLiteral("Content"))), cell(headerText(QStringLiteral("Type"))),
               cell(headerText(QStringLiteral("Mode"))), cell(headerText(QStringLiteral("Format"))), actions);
    return header;
}

QWidget *PrintsTable::sectionHeader(bool favorites, qsizetype count)
{
    const QString title = (favorites ? QStringLiteral("Favorite prints (") : QStringLiteral("Custom Prints (")) +
                          QString::number(count) + QStringLiteral(")");
    m_sectionTitles << title;
    auto *header = new QWidget;
    header->setObjectName(favorites ? QStringLiteral("favoritesHeader") : QStringLiteral("customHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 8, 0, 4);
    const bool expanded = favorites ? m_favoritesExpanded : m_customExpanded;
    auto *arrow = new PrintRowAction(expanded ? PrintIcon::expandDown : PrintIcon::expandRight, {});
    arrow->setAccessibleName((expanded ? QStringLiteral("Fold ") : QStringLiteral("Unfold ")) + title);
    connect(arrow, &PrintRowAction::clicked, this, [this, favorites] { toggleSection(favorites); });
    row->addWidget(arrow);
    row->addWidget(themedLabel(title, 13, QFont::DemiBold, Qt::white));
    row->addStretch(1);
    return header;
}

QWidget *PrintsTable::printRow(qsizetype printIndex)
{
    const PrintModel &p = m_state.exportProvider()->prints()[printIndex];
    PrintRowView view;
    view.printIndex = printIndex;

    auto *wrapper = new QWidget;
    wrapper->setObjectName(QStringLiteral("printRow"));
    auto *wrapperColumn = new QVBoxLayout(wrapper);
    wrapperColumn->setContentsMargins(0, 0, 0, 0);
    wrapperColumn->setSpacing(2);
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);

    const bool expanded = m_expanded.contains(&p);
    auto *arrow = new PrintRowAction(expanded ? PrintIcon::expandDown : PrintIcon::expandRight, {});
    arrow->setAccessibleName((expanded ? QStringLiteral("Fold ") : QStringLiteral("Unfold ")) + p.name);
    connect(arrow, &PrintRowAction::clicked, this, [this, printIndex] { toggleExpanded(printIndex); });

    QWidget *selection = nullptr;
    if (p.getSelectedTracks().isEmpty()) {
        view.warning = iconLabel(PrintIcon::warning, 18, Qt::white);
        view.warning->setObjectName(QStringLiteral("noTracksWarning"));
        view.warning->setToolTip(
            QStringLiteral("Categories don't match the session's routing structure, export cannot proceed."));
        selection = cell(view.warning);
    } else {
        view.box = new VeltoCheckbox(p.selected);
        view.box->setAccessibleName(QStringLiteral("Select ") + p.name);
        connect(view.box, &VeltoCheckbox::toggled, this,
                [this, printIndex] { tapRowSelection(printIndex, shiftHeld()); });
        selection = cell(view.box);
    }

    view.name = new QLineEdit(p.name);
    view.name->setObjectName(QStringLiteral("printName"));
    view.name->setAccessibleName(QStringLiteral("Print name"));
    view.name->setPlaceholderText(QStringLiteral("Print name"));
    view.name->setFrame(false);
    onUserText(view.name, this, [this, printIndex](const QString &text) {
        if (PrintModel *print = printAt(printIndex)) {
            print->name = text;
            rewriteFavorites();
        }
    });
    auto *nameCell = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameCell);
    nameLayout->setContentsMargins(0, 0, 8, 0);
    nameLayout->addWidget(view.name);
    nameCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    view.content = themedLabel(printContentText(p), 13, QFont::Normal, argb(kSecondaryTextColor));
    view.type = new PrintRowAction(p.format.individualTracks ? PrintIcon::individualFiles : PrintIcon::groupedFile,
                                   p.format.individualTracks ? QStringLiteral("Individual") : QStringLiteral("Grouped"),
                                   QColor(Qt::white), QColor(Qt::white));
    view.type->setInert(!p.isSetSoloExport);
    connect(view.type, &PrintRowAction::clicked, this, [this, printIndex] { tapType(printIndex); });
    view.mode = new ModeBadge(p.isSetSoloExport);
    connect(view.mode, &ModeBadge::clicked, this, [this, printIndex] { tapMode(printIndex); });
    view.format = themedLabel(channelText(p.format.channel), 13, QFont::Normal, argb(kSecondaryTextColor));

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    actionRow->addStretch(1);
    view.edit = new PrintRowAction(PrintIcon::pencil, {});
    view.edit->setObjectName(QStringLiteral("editPrint"));
    view.edit->setAccessibleName(QStringLiteral("Edit ") + p.name);
    connect(view.edit, &PrintRowAction::clicked, this, [this, printIndex] { editPrint(printIndex); });
    actionRow->addWidget(view.edit);
    bool anyCategory = false;
    for (const ExportCategory &c : p.categories())
        anyCategory = anyCategory || c.selected;
    if (anyCategory) {
        view.favorite = p.favorite
                            ? new PrintRowAction(PrintIcon::starFilled, QStringLiteral("Remove from favorites"),
                                                 argb(kFavoriteColor), argb(kFavoriteColor))
                            : new PrintRowAction(PrintIcon::star, QStringLiteral("Add to favorites"), std::nullopt,
                                                 argb(kFavoriteColor));
        view.favorite->setObjectName(QStringLiteral("favoritePrint"));
        connect(view.favorite, &PrintRowAction::clicked, this, [this, printIndex] { tapFavorite(printIndex); });
        actionRow->addWidget(view.favorite);
    }
    view.remove = new PrintRowAction(PrintIcon::trash, {}, std::nullopt, argb(kDeleteHoverColor));
    view.remove->setObjectName(QStringLiteral("deletePrint"));
    view.remove->setAccessibleName(QStringLiteral("Delete ") + p.name);
    connect(view.remove, &PrintRowAction::clicked, this, [this, printIndex] {
        spawnGuarded(deletePrint(printIndex), QStringLiteral("deletePrint"));
    });
    actionRow->addWidget(view.remove);

    addColumns(row, arrow, selection, nameCell, cell(view.content), cell(view.type), cell(view.mode, Qt::AlignCenter),
               cell(view.format), actions);
    wrapperColumn->addWidget(rowWidget);
    if (expanded) {
        view.breakdown = printBreakdown(p);
        wrapperColumn->addWidget(view.breakdown);
    }
    m_rows << view;
    return wrapper;
}

QWidget *PrintsTable::printBreakdown(const PrintModel &print)
{
    auto *panel = new PrintCardFrame(nullptr, 8);
    panel->setObjectName(QStringLiteral("printBreakdown"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kLead + 12, 8, 12, 8);
    column->setSpacing(4);
    auto line = [&](const QString &a, const QString &b, const QString &c, bool title) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        const QColor color = title ? argb(kSecondaryTextColor) : QColor(Qt::white);
        const QFont::Weight weight = title ? QFont::DemiBold : QFont::Normal;
        QLabel *name = themedLabel(a, 12, weight, color);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setText(name->fontMetrics().elidedText(a, Qt::ElideRight, 260));
        h->addWidget(name, 3);
        h->addWidget(themedLabel(b, 12, weight, color), 1);
        h->addWidget(themedLabel(c, 12, weight, color), 1);
        column->addWidget(w);
    };
    line(QStringLiteral("Track"), QStringLiteral("Format"), QStringLiteral("Mode"), true);
    const TrackList selected = print.getSelectedTracks();
    if (selected.isEmpty()) {
        QLabel *none = themedLabel(QStringLiteral("No tracks selected"), 12, QFont::Normal, argb(kSecondaryTextColor));
        QFont f = none->font();
        f.setItalic(true);
        none->setFont(f);
        column->addWidget(none);
    }
    for (const TrackModel &t : selected)
        line(t.name, channelText(print.format.channel), modeText(print.isSetSoloExport), false);
    return panel;
}

QWidget *PrintsTable::addPrintFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("printsFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 12, 0, 4);
    row->addStretch(1);
    auto *create = new VeltoTextButton(QStringLiteral("Create custom print"), VeltoTextButtonVariant::secondary,
                                       Sizes::md);
    create->setObjectName(QStringLiteral("createCustomPrint"));
    create->setFixedWidth(195);
    connect(create, &QAbstractButton::clicked, this, [this] { createCustomPrint(); });
    row->addWidget(create);
    m_shortcutInfo = infoIcon(QString(), 16, 400);
    m_shortcutInfo->setObjectName(QStringLiteral("shortcutInfo"));
    m_shortcutInfo->setToolTip(shortcutTooltip());
    row->addWidget(m_shortcutInfo);
    row->addStretch(1);
    return footer;
}

QWidget *PrintsTable::ghostRow()
{
    auto *row = new GhostRowFrame;
    row->setObjectName(QStringLiteral("ghostRow"));
    row->setFixedHeight(36);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 8, 0);
    h->setSpacing(0);
    auto block = [](int w) { return cell(new GhostBlock(w, 12)); };
    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->addStretch(1);
    a->addWidget(new GhostBlock(16, 16));
    a->addWidget(new GhostBlock(16, 16));
    addColumns(h, new QWidget, cell(new GhostBlock(18, 18)), block(120), block(60), cell(new GhostBlock(20, 20)),
               cell(new GhostBlock(20, 20)), block(70), actions);
    return row;
}

void PrintsTable::rewriteFavorites()
{
    try {
        writeFavoritePrints(m_state.exportProvider().value(), *m_seams.preferences);
    } catch (const VeltoError &e) {
        logDebug(QStringLiteral("Favourites not saved: ") + errorText(e), LogLevel::error);
        SnackBar::show(this, QStringLiteral("Favourites not saved: ") + errorText(e));
    }
}

void PrintsTable::tapSelectAll()
{
    ExportDataModel &data = m_state.exportProvider().value();
    if (data.prints().isEmpty())
        return;
    m_quiet = true;
    if (selectAllTicked()) {
        for (qsizetype i = 0; i < data.prints().size(); ++i) {
            data.print(i).selected = false;
            data.print(i).notifyListeners();
        }
    } else {
        for (qsizetype i = 0; i < data.prints().size(); ++i) {
            if (data.prints()[i].getSelectedTracks().isEmpty())
                continue;
            data.print(i).selected = true;
            data.print(i).notifyListeners();
        }
    }
    m_quiet = false;
    rebuild();
}

void PrintsTable::tapRowSelection(qsizetype printIndex, bool shift)
{
    ExportDataModel &data = m_state.exportProvider().value();
    PrintModel *tapped = printAt(printIndex);
    if (!tapped)
        return;
    if (!shift) {
        tapped->toggleSelected();
    } else {
        QList<qsizetype> section;
        for (qsizetype i = 0; i < data.prints().size(); ++i)
            if (data.prints()[i].favorite == tapped->favorite)
                section << i;
        QList<bool> selected;
        for (qsizetype i : section)
            selected << data.prints()[i].selected;
        if (const auto range = shiftRange(selected, section.indexOf(printIndex)))
            for (qsizetype k = range->first; k <= range->second; ++k)
                data.print(section[k]).selected = true;
    }
    rebuild();
}

void PrintsTable::toggleExpanded(qsizetype printIndex)
{
    const PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    if (m_expanded.contains(p))
        m_expanded.remove(p);
    else
        m_expanded.insert(p);
    rebuild();
}

void PrintsTable::toggleSection(bool favorites)
{
    bool &flag = favorites ? m_favoritesExpanded : m_customExpanded;
    flag = !flag;
    rebuild();
}

void PrintsTable::tapType(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    if (!p || !p->isSetSoloExport)
        return;
    p->format.individualTracks = !p->format.individualTracks;
    rebuild();
}

void PrintsTable::tapMode(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    p->format.individualTracks = false;
    p->isSetSoloExport = !p->isSetSoloExport;
    rebuild();
}

void PrintsTable::tapFavorite(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    m_quiet = true;
    p->setFavorites();
    m_quiet = false;
    rewriteFavorites();
    rebuild();
}

QCoro::Task<void> PrintsTable::deletePrint(qsizetype printIndex)
{
    const PrintModel *p = printAt(printIndex);
    if (!p)
        co_return;
    QPointer<PrintsTable> self(this);
    // The print itself, found again after the question (the list may change
    // while it is open).
    const PrintModel target = *p;
    const std::function<void()> remove = [self, target] {
        if (!self)
            return;
        ExportDataModel &data = self->m_state.exportProvider().value();
        if (data.prints().indexOf(target) < 0)
            return;
        data.removePrint(target);
        self->rewriteFavorites();
        self->rebuild();
    };
    if (!p->favorite) {
        remove();
        co_return;
    }
    const QString title = QStringLiteral("Do you want to delete this favorite print?");
    co_await showDeleteConfirmationDialog(Navigator::rootOf(this), remove, title);
}

void PrintsTable::editPrint(qsizetype printIndex)
{
    if (!printAt(printIndex))
        return;
    showAddOrEditPrintDialog(m_state, printIndex, m_seams, Navigator::rootOf(this));
}

void PrintsTable::createCustomPrint()
{
    if (m_state.utilityStatesProvider().daw() == RunningDaw::none) {
        if (m_seams.sessionDialogNone)
            m_seams.sessionDialogNone();
        return;
    }
    showAddOrEditPrintDialog(m_state, std::nullopt, m_seams, Navigator::rootOf(this));
}

} // namespace velto
