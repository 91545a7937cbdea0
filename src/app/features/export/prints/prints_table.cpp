/*
 * Draws the session's prints as a table of live row widgets and turns taps on them into changes of
 * the export data. Data flows in a circle: a tap edits a print and notifies, the model reports
 * inserted, removed, moved or changed rows, and those signals create, drop or refresh widgets
 * before arrange() lays the card out again. Widgets are held by print key, while the tap methods
 * take a position in the export data, so row handlers translate key to position at the moment of
 * the tap. Changes to a print's name or favourite state, and deletions, are also written to the
 * favourites store.
 */
#include "features/export/shortcut_prints/shortcut_hot_keys.h"
#include "features/export/prints/prints_table.h"

#include "core/models/export_data_model.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/favorite_prints_store.h"
#include "features/export/prints/print_columns.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_settings_card.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "features/export/prints/prints_model.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace velto {

namespace {

// Reads the modifier state when the tap is handled, because the row's selection signal does not
// carry it.
bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

QLabel *headerText(const QString &text)
{
    return themedLabel(text, 12, QFont::DemiBold, argb(kSecondaryTextColor));
}

// The colour is written with its alpha (HexArgb), so a translucent hairline stays translucent in
// the style sheet.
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

// Backdrop of a placeholder row. Qt paints a parent before its children, so the ghost blocks
// appear on top of it.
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

// Builds the tooltip as rich text. Plain text goes through esc() and key names through bold(),
// which escapes for itself; passing bold()'s result to esc() would show its tags as text.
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
    // The key list is read by position: 0 groups the selection, 1 groups everything but the
    // selection, 2 exports individual files. It must hold at least three entries, and the bullets
    // show them in the order 0, 2, 1.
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

    m_header = tableHeader();
    m_divider = divider();
    m_favorites = sectionHeader(true);
    m_custom = sectionHeader(false);
    m_footer = addPrintFooter();
    // The card becomes the parent at once, although arrange() decides later which of these enter
    // the layout. The footer, for instance, stays out of it while the skeleton shows.
    for (QWidget *w : {m_header, m_divider, m_favorites.header, m_custom.header, m_footer})
        w->setParent(card);

    m_model = new PrintsModel(m_state.exportProvider(), this);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        addRows(first, last);
        arrange();
    });
    // Widgets are dropped before the model removes its rows, because keyAt() must still find the
    // keys of the rows that go. The new layout waits for rowsRemoved, when rowCount() no longer
    // includes them.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { dropRows(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { arrange(); });
    // A move needs no new or refreshed widgets: they are found by key, so laying them out in the
    // new order is enough.
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { arrange(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // The rows are refreshed first because arrange() asks the widgets whether they are
                // favourites; a changed flag moves a row to the other section.
                showRows(topLeft.row(), bottomRight.row());
                arrange();
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &PrintsTable::startOver);
    // The select-all box reads every print's selection and tracks.
    connect(&m_state.exportProvider(), &StateHolder::changed, this,
            [this] { m_selectAll->setValue(selectAllTicked()); });
    connect(&m_state.utilityStatesProvider(), &StateHolder::changed, this, [this] {
        if (m_shortcutInfo)
            m_shortcutInfo->setToolTip(shortcutTooltip());
    });
    // Runs last, since arrange() uses the headers, the footer, the select-all box and the create
    // button made above. It also picks up prints that the model already holds.
    startOver();
}

PrintsTable::~PrintsTable() = default;

// Returns null when the position is out of range, which the tap methods treat as nothing to do.
// The pointer leads into the export data, so code that needs the print later keeps its key
// instead, as deletePrint() does.
PrintModel *PrintsTable::printAt(qsizetype printIndex)
{
    ExportDataModel &data = m_state.exportProvider().value();
    if (printIndex < 0 || printIndex >= data.prints().size())
        return nullptr;
    return &data.print(printIndex);
}

// Searches from the start of the list, as positions shift whenever an earlier print is added or
// removed. With keys 7, 9, 12, key 12 is at 2; once 7 is gone it is at 1.
qsizetype PrintsTable::positionOf(quint64 key) const
{
    const auto &prints = m_state.exportProvider()->prints();
    for (qsizetype i = 0; i < prints.size(); ++i)
        if (prints[i].key() == key)
            return i;
    return -1;
}

QString PrintsTable::shortcutTooltip() const
{
    return shortcutTooltipMessage(m_state.utilityStatesProvider().daw() == RunningDaw::logic);
}

// Makes and connects widgets for the model rows first to last, both included. It does not place
// them: its callers run arrange() afterwards.
void PrintsTable::addRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const quint64 key = m_model->keyAt(row);
        auto *widget = new PrintRowWidget(key);
        // Each tap finds its print again by key: the row stays while prints
        // before it come and go.
        const auto at = [this, key](void (PrintsTable::*act)(qsizetype)) {
            // The key and the method are captured by value because the handler lives on after this
            // pass of the loop has ended.
            return [this, key, act] {
                const qsizetype i = positionOf(key);
                if (i >= 0)
                    (this->*act)(i);
            };
        };
        connect(widget, &PrintRowWidget::unfoldTapped, this, at(&PrintsTable::toggleExpanded));
        connect(widget, &PrintRowWidget::typeTapped, this, at(&PrintsTable::tapType));
        connect(widget, &PrintRowWidget::modeTapped, this, at(&PrintsTable::tapMode));
        connect(widget, &PrintRowWidget::editTapped, this, at(&PrintsTable::editPrint));
        connect(widget, &PrintRowWidget::favoriteTapped, this, at(&PrintsTable::tapFavorite));
        connect(widget, &PrintRowWidget::selectionTapped, this, [this, key] {
            const qsizetype i = positionOf(key);
            if (i >= 0)
                tapRowSelection(i, shiftHeld());
        });
        // deletePrint() is a coroutine that may wait for an answer, so it is started through
        // spawnGuarded() rather than called directly like the other taps.
        connect(widget, &PrintRowWidget::deleteTapped, this, [this, key] {
            const qsizetype i = positionOf(key);
            if (i >= 0)
                spawnGuarded(deletePrint(i), QStringLiteral("deletePrint"));
        });
        connect(widget, &PrintRowWidget::nameEdited, this, [this, key](const QString &text) {
            const qsizetype i = positionOf(key);
            if (i < 0)
                return;
            PrintModel &print = m_state.exportProvider().value().print(i);
            // The name is set before listeners are told, so they read the new text, and the
            // favourites are saved after that. This happens for custom prints too, as the handler
            // does not check the favourite flag.
            print.name = text;
            print.notifyListeners();
            rewriteFavorites();
        });
        widget->showRow(m_model->index(row));
        m_rowWidgets.insert(key, widget);
    }
}

void PrintsTable::dropRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // take() also removes the entry from the hash, so later lookups by this key find nothing
        // while the widget waits for its deletion.
        PrintRowWidget *widget = m_rowWidgets.take(m_model->keyAt(row));
        if (!widget)
            continue;
        // A row that goes with the focus (its delete pressed by key) hands
        // it to the same control of the row shown in its place.
        QWidget *focus = QApplication::focusWidget();
        if (focus && widget->isAncestorOf(focus)) {
            // m_rows still lists the rows as they were before the removal, so the index found is
            // the place the user saw. If the focus is on a child outside tabChain(), the second
            // number is -1 and arrange() falls back to the row's first control.
            for (qsizetype i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].row == widget)
                    m_focusAfterDrop = {i, widget->tabChain().indexOf(focus)};
        }
        m_cardLayout->removeWidget(widget);
        // arrange() hides widgets that m_arranged lists but the new order does not, so a deleted
        // row must not stay in it. When taking the row out already leaves the wanted order,
        // arrange() also skips the new layout.
        m_arranged.removeAll(widget);
        // Later: the tap that removes the print may still run in the row.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

void PrintsTable::showRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        if (PrintRowWidget *widget = m_rowWidgets.value(m_model->keyAt(row)))
            widget->showRow(m_model->index(row));
}

// Rebuilds the rows from nothing, at construction and after a model reset. The old widgets are
// found through the hash and not the model, which after a reset may no longer know their keys.
void PrintsTable::startOver()
{
    // The keys are copied first because take() changes the hash during the loop.
    const QList<quint64> keys = m_rowWidgets.keys();
    for (quint64 key : keys) {
        PrintRowWidget *widget = m_rowWidgets.take(key);
        m_cardLayout->removeWidget(widget);
        m_arranged.removeAll(widget);
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    if (m_model->rowCount() > 0)
        addRows(0, m_model->rowCount() - 1);
    arrange();
}

void PrintsTable::arrange()
{
    const int count = m_model->rowCount();
    // The skeleton stands for a list without prints, not for folded sections: with both sections
    // folded their headers and the footer still show.
    m_skeleton = count == 0;
    QList<PrintRowWidget *> favorites;
    QList<PrintRowWidget *> custom;
    QHash<PrintRowWidget *, int> rowOfWidget;
    for (int row = 0; row < count; ++row) {
        PrintRowWidget *widget = m_rowWidgets.value(m_model->keyAt(row));
        if (!widget)
            continue;
        (widget->favorite() ? favorites : custom) << widget;
        // Splitting into sections loses the model row, which view() needs below. With model rows
        // favourite, custom, favourite, the shown order becomes rows 0, 2, 1.
        rowOfWidget.insert(widget, row);
    }

    // The skeleton's rows are made when it shows and go when prints come.
    if (m_skeleton && m_ghosts.isEmpty()) {
        for (int i = 0; i < kGhostRows; ++i)
            m_ghosts << ghostRow();
    } else if (!m_skeleton && !m_ghosts.isEmpty()) {
        for (QWidget *ghost : std::as_const(m_ghosts)) {
            m_cardLayout->removeWidget(ghost);
            m_arranged.removeAll(ghost);
            ghost->hide();
            ghost->setParent(nullptr);
            ghost->deleteLater();
        }
        m_ghosts.clear();
    }

    QList<QWidget *> shown{m_header, m_divider};
    m_sectionTitles.clear();
    m_rows.clear();
    if (m_skeleton) {
        shown << m_ghosts;
    } else {
        // An empty section adds neither header nor title. A folded one adds both but no rows, so
        // its title still counts them: two folded favourites read "Favorite prints (2)" while
        // rows() leaves them out.
        const auto section = [&](Section &s, bool favorite, const QList<PrintRowWidget *> &rows) {
            if (rows.isEmpty())
                return;
            const QString title = (favorite ? QStringLiteral("Favorite prints (") : QStringLiteral("Custom Prints (")) +
                                  QString::number(rows.size()) + QStringLiteral(")");
            m_sectionTitles << title;
            s.title->setText(title);
            s.arrow->setIcon(s.unfolded ? PrintIcon::expandDown : PrintIcon::expandRight);
            s.arrow->setAccessibleName((s.unfolded ? QStringLiteral("Fold ") : QStringLiteral("Unfold ")) + title);
            shown << s.header;
            if (!s.unfolded)
                return;
            for (PrintRowWidget *widget : rows) {
                shown << widget;
                m_rows << widget->view(rowOfWidget.value(widget));
            }
        };
        section(m_favorites, true, favorites);
        section(m_custom, false, custom);
        shown << m_footer;
    }
    m_selectAll->setValue(selectAllTicked());

    // Compares the same widgets in the same order. When they match, as after a rename, the layout
    // and Tab order are left alone; the titles, rows() and the select-all box were already updated
    // above.
    if (shown != m_arranged) {
        // Widgets that stay are only taken out and put back: nothing is
        // made again, a field keeps its text and a control its focus.
        while (QLayoutItem *item = m_cardLayout->takeAt(0))
            delete item;
        QWidget *card = m_cardLayout->parentWidget();
        for (QWidget *w : std::as_const(shown)) {
            // Changing a widget's parent hides it, so this is done just for widgets not yet in the
            // card, and show() follows.
            if (w->parentWidget() != card)
                w->setParent(card);
            m_cardLayout->addWidget(w);
            w->show();
        }
        // The rows keep their height; the free space stays below the list.
        m_cardLayout->addStretch(1);
        const QSet<QWidget *> now(shown.cbegin(), shown.cend());
        for (QWidget *w : std::as_const(m_arranged))
            if (!now.contains(w))
                w->hide();
        // Covers rows that were never in m_arranged, such as a print added to a folded section,
        // which the loop before this one cannot reach.
        for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it)
            if (!now.contains(it.value()))
                it.value()->hide();
        // Must be set before orderTabs(), which reads m_arranged to see which headers are shown
        // and whether the footer is.
        m_arranged = shown;
        orderTabs();
    }
    // Comes after the layout so that the row taking over is already in its place and shown.
    if (m_focusAfterDrop) {
        const auto [place, control] = *m_focusAfterDrop;
        // Cleared before the focus moves, so that a later arrange() does not pull the focus back
        // here.
        m_focusAfterDrop.reset();
        // Used when no row is shown: the create button normally, or the select-all box in the
        // skeleton, where the footer is hidden.
        QWidget *next = m_skeleton ? static_cast<QWidget *>(m_selectAll) : m_create;
        if (!m_rows.isEmpty()) {
            // The place is limited to the last row. If the third of three rows goes, place is 2,
            // two rows remain, and min(2, 1) picks the new last one.
            const auto *row = static_cast<PrintRowWidget *>(m_rows[std::min(place, m_rows.size() - 1)].row);
            const QList<QWidget *> chain = row->tabChain();
            // The test for -1 must come first, before chain[control] is read. The index was taken
            // from the dropped row, so tabChain() has to list its controls in the same places for
            // every row.
            next = control >= 0 && chain[control]->isVisibleTo(row) ? chain[control] : chain.first();
        }
        next->setFocus(Qt::TabFocusReason);
    }
}

// Builds one chain from top to bottom: select-all box, then per section its arrow and rows, then
// the create button. A folded section adds just its arrow, since m_rows holds none of its rows.
void PrintsTable::orderTabs()
{
    QList<QWidget *> chain{m_selectAll};
    const auto sectionChain = [&](const Section &s, bool favorite) {
        if (!m_arranged.contains(s.header))
            return;
        chain << s.arrow;
        for (const PrintRowView &row : std::as_const(m_rows))
            if (static_cast<PrintRowWidget *>(row.row)->favorite() == favorite)
                chain << static_cast<PrintRowWidget *>(row.row)->tabChain();
    };
    sectionChain(m_favorites, true);
    sectionChain(m_custom, false);
    if (m_arranged.contains(m_footer))
        chain << m_create;
    // Links neighbours in pairs: a chain A, B, C gives A to B, then B to C. Qt needs both widgets
    // in the same window, so this runs after arrange() has put them in the card.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

bool PrintsTable::selectAllTicked() const
{
    const auto &prints = m_state.exportProvider()->prints();
    // Without this test the loop would find no unticked print and an empty table would show a
    // ticked box.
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
    m_selectAll = new VeltoCheckbox(false);
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    m_selectAll->setAccessibleName(QStringLiteral("Select all prints"));
    // The box's own new value is ignored: tapSelectAll() decides from the data, and the handler
    // for the export data's change signal writes the result back into the box.
    connect(m_selectAll, &VeltoCheckbox::toggled, this, [this] { tapSelectAll(); });
    auto *actions = new QWidget;
    // Uses the same column helper as ghostRow(), so titles and placeholders line up. The empty
    // widgets hold the places of the unfold arrow and the actions.
    addPrintColumns(row, new QWidget, printColumnCell(m_selectAll), printColumnCell(headerText(QStringLiteral("Name"))),
                    printColumnCell(headerText(QStringLiteral("Content"))),
                    printColumnCell(headerText(QStringLiteral("Type"))),
                    printColumnCell(headerText(QStringLiteral("Mode"))),
                    printColumnCell(headerText(QStringLiteral("Format"))), actions);
    return header;
}

PrintsTable::Section PrintsTable::sectionHeader(bool favorites)
{
    Section s;
    s.header = new QWidget;
    s.header->setObjectName(favorites ? QStringLiteral("favoritesHeader") : QStringLiteral("customHeader"));
    auto *row = new QHBoxLayout(s.header);
    row->setContentsMargins(0, 8, 0, 4);
    s.arrow = new PrintRowAction(PrintIcon::expandDown, {});
    // Captures the flag and not the Section, because s is a local that is returned by value;
    // toggleSection() picks the member from the flag.
    connect(s.arrow, &PrintRowAction::clicked, this, [this, favorites] { toggleSection(favorites); });
    row->addWidget(s.arrow);
    // The text stays empty here because arrange() writes the title with its count whenever the
    // section has rows.
    s.title = themedLabel(QString(), 13, QFont::DemiBold, Qt::white);
    row->addWidget(s.title);
    row->addStretch(1);
    s.header->hide();
    return s;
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
    m_create = create;
    m_shortcutInfo = infoIcon(QString(), 16, 400);
    m_shortcutInfo->setObjectName(QStringLiteral("shortcutInfo"));
    m_shortcutInfo->setToolTip(shortcutTooltip());
    row->addWidget(m_shortcutInfo);
    row->addStretch(1);
    footer->hide();
    return footer;
}

// Makes one placeholder row without a parent; arrange() puts it in the card and deletes it when
// prints arrive.
QWidget *PrintsTable::ghostRow()
{
    auto *row = new GhostRowFrame;
    row->setObjectName(QStringLiteral("ghostRow"));
    row->setFixedHeight(36);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 8, 0);
    h->setSpacing(0);
    auto block = [](int w) { return printColumnCell(new GhostBlock(w, 12)); };
    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->addStretch(1);
    a->addWidget(new GhostBlock(16, 16));
    a->addWidget(new GhostBlock(16, 16));
    addPrintColumns(h, new QWidget, printColumnCell(new GhostBlock(18, 18)), block(120), block(60),
                    printColumnCell(new GhostBlock(20, 20)), printColumnCell(new GhostBlock(20, 20)), block(70),
                    actions);
    return row;
}

// Saves the favourites from the current export data, so callers change the data first. A
// VeltoError is logged and shown in a snack bar but goes no further: the change made in the table
// stays. m_seams.preferences must be set, as it is dereferenced here.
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
    // Decided once before the loop, because the loop changes the very flags that selectAllTicked()
    // reads.
    const bool untick = selectAllTicked();
    for (qsizetype i = 0; i < data.prints().size(); ++i) {
        // Unticking applies to every print, while ticking skips those without selected tracks. Of
        // three prints with one lacking tracks, a tap ticks two and selectAllTicked() stays false.
        if (untick)
            data.print(i).selected = false;
        else if (!data.prints()[i].getSelectedTracks().isEmpty())
            data.print(i).selected = true;
    }
    // One change for all of them.
    data.notifyListeners();
}

void PrintsTable::tapRowSelection(qsizetype printIndex, bool shift)
{
    ExportDataModel &data = m_state.exportProvider().value();
    PrintModel *tapped = printAt(printIndex);
    if (!tapped)
        return;
    if (!shift) {
        tapped->toggleSelected();
        return;
    }
    // Holds the data positions of the prints in the tapped print's section, so that the range is
    // worked out within the section and skips prints of the other one lying between.
    QList<qsizetype> section;
    for (qsizetype i = 0; i < data.prints().size(); ++i)
        if (data.prints()[i].favorite == tapped->favorite)
            section << i;
    QList<bool> selected;
    for (qsizetype i : section)
        selected << data.prints()[i].selected;
    // The range counts places in the section, not in the data. With favourites at 0, 2 and 4,
    // tapping 4 passes place 2; a range of 0 to 2 then ticks prints 0, 2 and 4 and leaves 1 and 3
    // alone.
    const auto range = shiftRange(selected, section.indexOf(printIndex));
    if (!range)
        return;
    // Both ends are included. A range just ticks: prints already ticked stay so, and nothing is
    // unticked.
    for (qsizetype k = range->first; k <= range->second; ++k)
        data.print(section[k]).selected = true;
    data.notifyListeners();
}

void PrintsTable::toggleExpanded(qsizetype printIndex)
{
    const PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    // Goes through the key to get the model's row, so the method does not depend on data positions
    // and model rows being equal.
    const int row = m_model->rowOf(p->key());
    m_model->setUnfolded(row, !m_model->isUnfolded(row));
}

void PrintsTable::toggleSection(bool favorites)
{
    Section &s = favorites ? m_favorites : m_custom;
    s.unfolded = !s.unfolded;
    arrange();
}

void PrintsTable::tapType(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    // The type cannot be switched while isSetSoloExport is on. Together with tapMode(), which
    // clears individualTracks, this keeps a tap from turning both on.
    if (!p || !p->isSetSoloExport)
        return;
    p->format.individualTracks = !p->format.individualTracks;
    p->notifyListeners();
}

void PrintsTable::tapMode(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    // Cleared in both directions: a print with individual tracks that is switched to set solo and
    // back returns with individualTracks false, not with its earlier value.
    p->format.individualTracks = false;
    p->isSetSoloExport = !p->isSetSoloExport;
    p->notifyListeners();
}

void PrintsTable::tapFavorite(qsizetype printIndex)
{
    PrintModel *p = printAt(printIndex);
    if (!p)
        return;
    // The flag changes before the save, so the store receives the favourites as they are after the
    // tap.
    p->setFavorites();
    rewriteFavorites();
}

QCoro::Task<void> PrintsTable::deletePrint(qsizetype printIndex)
{
    const PrintModel *p = printAt(printIndex);
    if (!p)
        co_return;
    // The table may be destroyed while the question is open. The guarded pointer then turns null
    // and remove() does nothing.
    QPointer<PrintsTable> self(this);
    // The print is found again by its key after the question (the list may
    // change while it is open).
    const quint64 key = p->key();
    const std::function<void()> remove = [self, key] {
        if (!self)
            return;
        const qsizetype at = self->positionOf(key);
        if (at < 0)
            return;
        self->m_state.exportProvider()->removePrintAt(at);
        self->rewriteFavorites();
    };
    // A custom print goes at once, without suspending. For a favourite, remove() is handed to the
    // dialog, and this coroutine does not touch the table after the wait.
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
    // The position tells the dialog which print to edit; createCustomPrint() passes no position to
    // ask for a new one.
    showAddOrEditPrintDialog(m_state, printIndex, m_seams, Navigator::rootOf(this));
}

bool PrintsTable::focusPrint(quint64 key)
{
    PrintRowWidget *row = m_rowWidgets.value(key);
    // An unknown key gives null, and a row in a folded section is hidden; both return false
    // without moving the focus.
    if (!row || !row->isVisible())
        return false;
    for (QWidget *control : row->tabChain()) {
        // Controls that are hidden, disabled or outside the Tab order are passed over, so the
        // focus lands on the first one the keyboard can use.
        if (control && control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

bool PrintsTable::focusPrintIn(QWidget *window, quint64 key)
{
    if (!window)
        return false;
    // Visible tables are tried in turn until one takes the focus, so a table that does not show
    // the print does not end the search.
    for (PrintsTable *table : window->findChildren<PrintsTable *>())
        if (table->isVisible() && table->focusPrint(key))
            return true;
    return false;
}

void PrintsTable::createCustomPrint()
{
    // Without a running DAW the editor does not open, even when no session chooser has been set.
    if (m_state.utilityStatesProvider().daw() == RunningDaw::none) {
        if (m_seams.sessionDialogNone)
            m_seams.sessionDialogNone();
        return;
    }
    showAddOrEditPrintDialog(m_state, std::nullopt, m_seams, Navigator::rootOf(this));
}

} // namespace velto
