/*
 * Builds one prints-table row once, in the constructor, and afterwards refreshes it in place.
 * showRow reads the model's roles into the existing controls and ends by passing the tracks to
 * showBreakdown, the one part that is thrown away and made again when its content changes. Input
 * goes the other way: the controls' signals are forwarded as the row's own, and nothing here
 * writes to the model. view and tabChain hand out pointers to the same controls, taken from the
 * state the last showRow left.
 */
#include "features/export/prints/print_row_widget.h"

#include "features/export/prints/print_columns.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "features/export/prints/prints_model.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/velto_checkbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

// The controls start with neutral content, so a new row shows nothing of its print until showRow
// has run. Except for nameEdited, the row's signals carry no data, so a receiver has to know which
// row sent them, for instance by key().
PrintRowWidget::PrintRowWidget(quint64 key, QWidget *parent) : QWidget(parent), m_key(key)
{
    setObjectName(QStringLiteral("printRow"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    // The controls get a widget of their own so that m_column can hold the breakdown as a second
    // item below them.
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);

    m_unfold = new PrintRowAction(PrintIcon::expandRight, {});
    connect(m_unfold, &PrintRowAction::clicked, this, &PrintRowWidget::unfoldTapped);

    // The box and the warning share their cell; one of them shows.
    auto *selection = new QWidget;
    auto *selectionRow = new QHBoxLayout(selection);
    selectionRow->setContentsMargins(0, 0, 4, 0);
    m_box = new VeltoCheckbox(false);
    connect(m_box, &VeltoCheckbox::toggled, this, &PrintRowWidget::selectionTapped);
    m_warning = iconLabel(PrintIcon::warning, 18, Qt::white);
    m_warning->setObjectName(QStringLiteral("noTracksWarning"));
    m_warning->setToolTip(
        QStringLiteral("Categories don't match the session's routing structure, export cannot proceed."));
    m_warning->hide();
    selectionRow->addWidget(m_box, 0, Qt::AlignLeft | Qt::AlignVCenter);
    selectionRow->addWidget(m_warning, 0, Qt::AlignLeft | Qt::AlignVCenter);
    selectionRow->addStretch(1);
    // Ignored keeps the cell's size hint out of the column's width, so the column does not shift
    // when the warning takes the place of the box.
    selection->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("printName"));
    m_name->setAccessibleName(QStringLiteral("Print name"));
    m_name->setPlaceholderText(QStringLiteral("Print name"));
    m_name->setFrame(false);
    onUserText(m_name, this, [this](const QString &text) { emit nameEdited(text); });
    auto *nameCell = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameCell);
    nameLayout->setContentsMargins(0, 0, 8, 0);
    nameLayout->addWidget(m_name);
    // As with the selection cell, the content has no say in the width: a long name scrolls inside
    // the field and does not push the later columns along.
    nameCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_content = themedLabel(QString(), 13, QFont::Normal, argb(kSecondaryTextColor));
    m_type = new PrintRowAction(PrintIcon::groupedFile, QStringLiteral("Grouped"), QColor(Qt::white), QColor(Qt::white));
    connect(m_type, &PrintRowAction::clicked, this, &PrintRowWidget::typeTapped);
    m_mode = new ModeBadge(true);
    connect(m_mode, &ModeBadge::clicked, this, &PrintRowWidget::modeTapped);
    m_format = themedLabel(QString(), 13, QFont::Normal, argb(kSecondaryTextColor));

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    actionRow->addStretch(1);
    m_edit = new PrintRowAction(PrintIcon::pencil, {});
    m_edit->setObjectName(QStringLiteral("editPrint"));
    connect(m_edit, &PrintRowAction::clicked, this, &PrintRowWidget::editTapped);
    actionRow->addWidget(m_edit);
    m_star = new PrintRowAction(PrintIcon::star, QStringLiteral("Add to favorites"), std::nullopt,
                                argb(kFavoriteColor));
    m_star->setObjectName(QStringLiteral("favoritePrint"));
    m_star->hide();
    connect(m_star, &PrintRowAction::clicked, this, &PrintRowWidget::favoriteTapped);
    actionRow->addWidget(m_star);
    m_remove = new PrintRowAction(PrintIcon::trash, {}, std::nullopt, argb(kDeleteHoverColor));
    m_remove->setObjectName(QStringLiteral("deletePrint"));
    connect(m_remove, &PrintRowAction::clicked, this, &PrintRowWidget::deleteTapped);
    actionRow->addWidget(m_remove);

    addPrintColumns(row, m_unfold, selection, nameCell, printColumnCell(m_content), printColumnCell(m_type),
                    printColumnCell(m_mode, Qt::AlignCenter), printColumnCell(m_format), actions);
    m_column->addWidget(line);
}

// Safe to repeat with the same index, since each part is set from the roles and not toggled. An
// invalid index reads as empty strings and false flags, which gives a folded row with the warning
// in place of the box.
void PrintRowWidget::showRow(const QModelIndex &index)
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool unfolded = index.data(PrintsModel::UnfoldedRole).toBool();
    const bool printable = index.data(PrintsModel::PrintableRole).toBool();
    const bool solo = index.data(PrintsModel::SoloRole).toBool();
    const bool individual = index.data(PrintsModel::IndividualRole).toBool();
    m_favorite = index.data(PrintsModel::FavoriteRole).toBool();

    m_unfold->setIcon(unfolded ? PrintIcon::expandDown : PrintIcon::expandRight);
    m_unfold->setAccessibleName((unfolded ? QStringLiteral("Fold ") : QStringLiteral("Unfold ")) + name);

    // The box stays in the focus chain only while it shows.
    m_box->setVisible(printable);
    m_warning->setVisible(!printable);
    // The role arrives as an int, and only Qt::Checked, 2, ticks the box; a partial state, 1, or a
    // missing value, 0, leaves it empty.
    m_box->setValue(index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    m_box->setAccessibleName(QStringLiteral("Select ") + name);

    // Setting a line edit's text moves the cursor to the end and drops the selection and undo
    // history, so a field that already holds this name is left alone.
    if (m_name->text() != name)
        setProgramText(m_name, name);
    m_content->setText(index.data(PrintsModel::ContentRole).toString());
    m_type->setIcon(individual ? PrintIcon::individualFiles : PrintIcon::groupedFile);
    m_type->setToolTip(individual ? QStringLiteral("Individual") : QStringLiteral("Grouped"));
    // Without solo the type control is inert, yet its icon and tooltip above still tell which type
    // the print has.
    m_type->setInert(!solo);
    m_mode->setSolo(solo);
    const QString format = index.data(PrintsModel::FormatRole).toString();
    m_format->setText(format);

    m_edit->setAccessibleName(QStringLiteral("Edit ") + name);
    m_remove->setAccessibleName(QStringLiteral("Delete ") + name);
    m_star->setVisible(index.data(PrintsModel::CategorizedRole).toBool());
    // The star is brought up to date even while it is hidden, so it is already right when a
    // category makes it visible.
    if (m_favorite) {
        m_star->setIcon(PrintIcon::starFilled);
        m_star->setToolTip(QStringLiteral("Remove from favorites"));
        m_star->setColors(argb(kFavoriteColor), argb(kFavoriteColor));
    } else {
        m_star->setIcon(PrintIcon::star);
        m_star->setToolTip(QStringLiteral("Add to favorites"));
        m_star->setColors(std::nullopt, argb(kFavoriteColor));
    }

    showBreakdown(unfolded, index.data(PrintsModel::TracksRole).toStringList(), format, solo);
}

void PrintRowWidget::showBreakdown(bool unfolded, const QStringList &tracks, const QString &format, bool solo)
{
    // All four conditions are needed. Folding drops the panel but keeps the remembered tracks,
    // format and mode, so unfolding again with the same values must still build one; that is what
    // the test of m_breakdown catches. The track lists compare in order, so the same tracks in a
    // new order rebuild the panel too.
    if (m_breakdown && unfolded && tracks == m_breakdownTracks && format == m_breakdownFormat &&
        solo == m_breakdownSolo)
        return;
    if (m_breakdown) {
        m_breakdown->hide();
        // Losing its parent takes the old panel out of m_column at once, so it never stands beside
        // its replacement while deleteLater waits for the event loop.
        m_breakdown->setParent(nullptr);
        m_breakdown->deleteLater();
        m_breakdown = nullptr;
    }
    if (!unfolded)
        return;
    m_breakdownTracks = tracks;
    m_breakdownFormat = format;
    m_breakdownSolo = solo;

    auto *panel = new PrintCardFrame(nullptr, 8);
    panel->setObjectName(QStringLiteral("printBreakdown"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kPrintColumnLead + 12, 8, 12, 8);
    column->setSpacing(4);
    // Adds one line of three cells to the panel, for the heading as well as the tracks, so their
    // columns line up. The stretches are 3, 1 and 1: of 500 free pixels the name gets about 300
    // and the others about 100 each.
    auto line = [&](const QString &a, const QString &b, const QString &c, bool title) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        const QColor color = title ? argb(kSecondaryTextColor) : QColor(Qt::white);
        const QFont::Weight weight = title ? QFont::DemiBold : QFont::Normal;
        QLabel *name = themedLabel(a, 12, weight, color);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The name is cut at a fixed 260 pixels, once, when the line is made; a later resize does
        // not measure it again.
        name->setText(name->fontMetrics().elidedText(a, Qt::ElideRight, 260));
        h->addWidget(name, 3);
        h->addWidget(themedLabel(b, 12, weight, color), 1);
        h->addWidget(themedLabel(c, 12, weight, color), 1);
        column->addWidget(w);
    };
    line(QStringLiteral("Track"), QStringLiteral("Format"), QStringLiteral("Mode"), true);
    if (tracks.isEmpty()) {
        QLabel *none = themedLabel(QStringLiteral("No tracks selected"), 12, QFont::Normal, argb(kSecondaryTextColor));
        // font() returns a copy, so the italic takes effect only through setFont.
        QFont f = none->font();
        f.setItalic(true);
        none->setFont(f);
        column->addWidget(none);
    }
    // Format and mode belong to the print, so each track line repeats the same two values.
    for (const QString &track : tracks)
        line(track, format, modeText(solo), false);
    m_breakdown = panel;
    // The panel was made without a parent; adding it to the layout makes it a child of the row,
    // which then owns it.
    m_column->addWidget(panel);
}

// A snapshot for the moment of the call: the breakdown pointer in it goes stale once a later
// showRow folds the row or rebuilds the panel. The row does not know its own position, so the
// caller supplies printIndex and it is passed on unchecked.
PrintRowView PrintRowWidget::view(qsizetype printIndex) const
{
    PrintRowView v;
    v.printIndex = printIndex;
    v.key = m_key;
    v.row = const_cast<PrintRowWidget *>(this);
    v.unfold = m_unfold;
    v.name = m_name;
    // isVisibleTo asks whether the box would show if the row did, so the answer holds even while
    // the row's window is not on screen; isVisible would then be false for box and warning alike.
    v.box = m_box->isVisibleTo(this) ? m_box : nullptr;
    v.warning = m_warning->isVisibleTo(this) ? m_warning : nullptr;
    v.content = m_content;
    v.type = m_type;
    v.mode = m_mode;
    v.format = m_format;
    v.edit = m_edit;
    v.favorite = m_star->isVisibleTo(this) ? m_star : nullptr;
    v.remove = m_remove;
    v.breakdown = m_breakdown;
    return v;
}

// The list is the same whatever the row shows. The box and the star stay in it while hidden,
// because Qt passes over hidden widgets when Tab moves the focus, and they keep their place for
// when they return.
QList<QWidget *> PrintRowWidget::tabChain() const
{
    return {m_unfold, m_box, m_name, m_type, m_mode, m_edit, m_star, m_remove};
}

} // namespace velto
