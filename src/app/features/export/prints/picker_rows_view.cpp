/*
 * Mirrors one section of the picker model as widgets, matched by the item's key instead of its row
 * number. Structural signals of the model lead to sync(), which reuses the rows whose keys remain,
 * creates the missing ones, drops the rest and lays the column out again; a plain data change only
 * passes the affected rows to updateRow(). A tap goes the other way: the key is looked up in the
 * model and the index found is emitted, while the model itself is left to the receiver. After
 * changes to the boxes the Tab chain is set again from m_order.
 */
#include "features/export/prints/picker_rows_view.h"

#include "features/export/prints/print_widgets.h"
#include "shared/widgets/velto_checkbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

PickerRowsView::PickerRowsView(PrintPickerModel *model, PrintPickerModel::Section section, QWidget *parent)
    : QScrollArea(parent), m_model(model), m_section(section)
{
    setObjectName(section == PrintPickerModel::tracksSection ? QStringLiteral("trackList")
                                                             : QStringLiteral("categoryList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // The scroll area itself is no stop for Tab: its boxes are.
    setFocusPolicy(Qt::NoFocus);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(8, 0, 8, 4);
    m_column->setSpacing(2);
    m_column->addStretch(1);
    setWidget(m_content);

    // sync() compares the whole section with the rows on hand, so the signals' arguments are not
    // needed, and a change in another section merely costs an extra pass.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { sync(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { sync(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { sync(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { sync(); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { sync(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Row numbers count within their parent, so a range from another section would hit
                // the wrong rows here.
                if (from.parent() != sectionIndex())
                    return;
                for (int r = from.row(); r <= to.row(); ++r) {
                    const QModelIndex index = m_model->index(r, 0, sectionIndex());
                    const auto found = m_rows.find(index.data(PrintPickerModel::KeyRole).toString());
                    if (found != m_rows.end())
                        updateRow(*found, index);
                }
            });
    sync();
}

QModelIndex PickerRowsView::sectionIndex() const
{
    // Asked for anew each time, because a plain QModelIndex must not be kept across changes of the
    // model.
    return m_model->sectionIndex(m_section);
}

void PickerRowsView::setTabAnchor(QWidget *anchor)
{
    m_anchor = anchor;
    chainTabs();
}

QWidget *PickerRowsView::rowOf(const QString &key) const
{
    const auto found = m_rows.constFind(key);
    return found == m_rows.constEnd() ? nullptr : found->row;
}

VeltoCheckbox *PickerRowsView::boxOf(const QString &key) const
{
    const auto found = m_rows.constFind(key);
    return found == m_rows.constEnd() ? nullptr : found->box;
}

void PickerRowsView::sync()
{
    const QModelIndex section = sectionIndex();
    const int count = m_model->rowCount(section);
    QHash<QString, RowWidgets> kept;
    QStringList order;
    for (int r = 0; r < count; ++r) {
        const QModelIndex index = m_model->index(r, 0, section);
        const QString key = index.data(PrintPickerModel::KeyRole).toString();
        // take() moves a known row out of m_rows and yields empty widgets for a new key. What is
        // left in m_rows after the loop has therefore gone from the model. Keys have to be unique
        // within the section, as one row is kept for each.
        RowWidgets widgets = m_rows.take(key);
        if (!widgets.row) {
            widgets.row = new QWidget(m_content);
            widgets.row->setObjectName(m_section == PrintPickerModel::tracksSection ? QStringLiteral("trackRow")
                                                                                    : QStringLiteral("categoryRow"));
            auto *line = new QHBoxLayout(widgets.row);
            line->setContentsMargins(0, 0, 0, 0);
            // updateRow() inserts at positions 0 and 1, ahead of this stretch, which keeps the
            // widgets to the left.
            line->addStretch(1);
        }
        updateRow(widgets, index);
        kept.insert(key, widgets);
        order << key;
    }
    // Rows whose item left the list go; a focused box among them hands the
    // focus to the box now in its place (or the anchor), so that the
    // keyboard stays in the list.
    qsizetype focusedGone = -1;
    // Fetched before any row is hidden, since hiding a focused widget moves the focus away.
    QWidget *focused = QApplication::focusWidget();
    for (auto gone = m_rows.cbegin(); gone != m_rows.cend(); ++gone) {
        // m_order still holds the old order here, so this is the place the row had before the
        // change.
        if (gone->row->isAncestorOf(focused))
            focusedGone = m_order.indexOf(gone.key());
        // Hidden at once because deleteLater() waits for the event loop. The delay matters: the
        // change may come from a tap on this very row, whose box or chip is then still emitting
        // its signal.
        gone->row->hide();
        gone->row->deleteLater();
    }
    m_rows = std::move(kept);
    m_order = order;
    // The rows in the model's order, then the stretch that keeps them up.
    while (m_column->count() > 0)
        delete m_column->takeAt(0);
    // Deleting the layout items above left the row widgets alive as children of m_content, so they
    // can be added again.
    for (const QString &key : std::as_const(m_order)) {
        m_column->addWidget(m_rows[key].row);
        m_rows[key].row->show();
    }
    m_column->addStretch(1);
    if (focusedGone >= 0) {
        QWidget *next = m_anchor;
        // With A, B, C, D and the focus on C, removing C gives min(2, 2) = 2, now D; removing a
        // focused D gives min(3, 2) = 2, which is C. Rows without a box are passed over upwards,
        // and an empty list starts at -1 and leaves the anchor.
        for (qsizetype i = std::min(focusedGone, m_order.size() - 1); i >= 0; --i)
            if (VeltoCheckbox *box = m_rows.value(m_order[i]).box) {
                next = box;
                break;
            }
        if (next)
            next->setFocus(Qt::TabFocusReason);
    }
    // updateRow() may have chained the boxes while rows were still being moved over; this call
    // sets the final order.
    chainTabs();
}

void PickerRowsView::updateRow(RowWidgets &widgets, const QModelIndex &index)
{
    const QString key = index.data(PrintPickerModel::KeyRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QColor color = index.data(Qt::DecorationRole).value<QColor>();
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    const bool matched = index.data(PrintPickerModel::MatchedRole).toBool();
    // The cast relies on sync(), which gives a row this layout before its first update.
    auto *line = static_cast<QHBoxLayout *>(widgets.row->layout());

    // A row has either a box or a warning at position 0. Each branch deletes the other widget
    // before inserting its own, and neither runs while the right one is already there, so a
    // focused box survives.
    if (matched && !widgets.box) {
        delete widgets.warning;
        widgets.warning = nullptr;
        widgets.box = new VeltoCheckbox(checked, widgets.row);
        // Captures the key and not the index, as row numbers shift when the list is filtered.
        connect(widgets.box, &VeltoCheckbox::toggled, this, [this, key] { tap(key); });
        line->insertWidget(0, widgets.box);
        // Needed when a single row gains its box through a data change, where sync() does not run.
        chainTabs();
    } else if (!matched && !widgets.warning) {
        delete widgets.box;
        widgets.box = nullptr;
        widgets.warning = iconLabel(PrintIcon::warning, 18, QColor(0xFF, 0xB3, 0x00), widgets.row);
        widgets.warning->setObjectName(QStringLiteral("categoryWarning"));
        widgets.warning->setFixedSize(VeltoCheckbox::kHitArea, VeltoCheckbox::kHitArea);
        widgets.warning->setAlignment(Qt::AlignCenter);
        widgets.warning->setToolTip(QStringLiteral("Categories don't match the session's routing structure, export "
                                                   "cannot proceed. Just to make sure we are right, click on the "
                                                   "refresh button"));
        line->insertWidget(0, widgets.warning);
    }
    if (widgets.box) {
        widgets.box->setValue(checked);
        // Tracks may have a category's name: the name of the box says which.
        const QString called =
            m_section == PrintPickerModel::categoriesSection ? name + QStringLiteral(" category") : name;
        // Set only when it changes: each setting tells assistive technology.
        if (widgets.box->accessibleName() != called)
            widgets.box->setAccessibleName(called);
    }
    // A new colour takes a new chip, a new name only a new text. Position 1 is right because the
    // box or the warning has been put at 0 by now.
    if (!widgets.chip || widgets.color != color) {
        delete widgets.chip;
        widgets.chip = new ColorChip(name, color, widgets.row);
        // The box beside it does the same: one stop for Tab per row.
        widgets.chip->setFocusPolicy(Qt::NoFocus);
        connect(widgets.chip, &ColorChip::clicked, this, [this, key] { tap(key); });
        line->insertWidget(1, widgets.chip);
        widgets.color = color;
        widgets.name = name;
    } else if (widgets.name != name) {
        widgets.chip->setText(name);
        widgets.name = name;
    }
}

void PickerRowsView::tap(const QString &key)
{
    const QModelIndex index = m_model->indexOfKey(m_section, key);
    // The key may have left the model since the row was drawn; then nothing is emitted.
    if (index.isValid())
        emit tapped(index);
}

void PickerRowsView::chainTabs()
{
    // With an anchor and the rows A (box), B (warning) and C (box), the links are anchor to A and
    // A to C. Without an anchor the chain starts at the first box.
    QWidget *previous = m_anchor;
    for (const QString &key : std::as_const(m_order)) {
        VeltoCheckbox *box = m_rows.value(key).box;
        if (!box)
            continue;
        // Tab order is kept per window: an anchor elsewhere is not followed.
        if (previous && previous->window() == box->window())
            QWidget::setTabOrder(previous, box);
        previous = box;
    }
}

} // namespace velto
