#pragma once

#include "core/models/print_model.h"
#include "features/export/prints/print_row_widget.h"
#include "features/export/prints/prints_seams.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class PrintRowAction;
class PrintsModel;
class StateContainer;
class VeltoCheckbox;

// The prints of the open session in two collapsible sections, favourites
// first, then custom prints. Each row: expand arrow, selection box (or the
// warning when no track is selected), the name (edited in place), content,
// type, mode, channel format, and edit, favourite and delete actions. With
// no print, a skeleton of 14 placeholder rows.
//
// The rows are drawn from a PrintsModel over the export data: one
// PrintRowWidget per print, made when the print joins the list, updated in
// place when it changes and dropped when it goes, each known by the print's
// key. Which prints are unfolded is the model's, by key as well, so a
// delete or a new print leaves every other row as it was.
class PrintsTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGhostRows = 14;

    PrintsTable(StateContainer &state, PrintsSeams seams, QWidget *parent = nullptr);
    ~PrintsTable() override;

    // The header's select-all box.
    void tapSelectAll();
    bool selectAllTicked() const;
    // A row's box; `shift` takes the range within the row's section.
    void tapRowSelection(qsizetype printIndex, bool shift);
    void toggleExpanded(qsizetype printIndex);
    void toggleSection(bool favorites);
    void tapType(qsizetype printIndex);
    void tapMode(qsizetype printIndex);
    void tapFavorite(qsizetype printIndex);
    // Deletes at once, or after the question for a favourite.
    QCoro::Task<void> deletePrint(qsizetype printIndex);
    void editPrint(qsizetype printIndex);
    // The footer's "Create custom print".
    void createCustomPrint();
    // Gives the keyboard to the first control of the print's row; false
    // when the row is not shown.
    bool focusPrint(quint64 key);
    // The same through the prints table shown in `window`.
    static bool focusPrintIn(QWidget *window, quint64 key);

    PrintsModel &model() const { return *m_model; }
    bool showsSkeleton() const { return m_skeleton; }
    int ghostRows() const { return int(m_ghosts.size()); }
    QStringList sectionTitles() const { return m_sectionTitles; }
    // The rows shown, in the order shown.
    const QList<PrintRowView> &rows() const { return m_rows; }
    // Null while the skeleton shows.
    QWidget *footer() const { return m_skeleton ? nullptr : m_footer; }
    QString shortcutTooltip() const;

private:
    struct Section {
        QWidget *header = nullptr;
        PrintRowAction *arrow = nullptr;
        QLabel *title = nullptr;
        bool unfolded = true;
    };

    QWidget *tableHeader();
    Section sectionHeader(bool favorites);
    QWidget *addPrintFooter();
    QWidget *ghostRow();
    void rewriteFavorites();
    PrintModel *printAt(qsizetype printIndex);
    // The position of the print with this key in the export data; -1 when gone.
    qsizetype positionOf(quint64 key) const;

    // The model's side.
    void addRows(int first, int last);
    void dropRows(int first, int last);
    void showRows(int first, int last);
    void startOver();
    // Puts the header, sections, rows and footer in the order the model and
    // the sections' folding ask for, and brings the header's box, the
    // section titles, rows() and the Tab order up to date.
    void arrange();
    void orderTabs();

    StateContainer &m_state;
    PrintsSeams m_seams;
    PrintsModel *m_model = nullptr;
    QHash<quint64, PrintRowWidget *> m_rowWidgets;
    Section m_favorites;
    Section m_custom;

    QVBoxLayout *m_cardLayout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_divider = nullptr;
    bool m_skeleton = false;
    QList<QWidget *> m_ghosts;
    // The widgets the card shows, in order, as arrange() last put them.
    QList<QWidget *> m_arranged;
    QStringList m_sectionTitles;
    QList<PrintRowView> m_rows;
    // Where the focus goes once a row that had it is gone: its place among
    // the rows shown and the control's place in the row's Tab order.
    std::optional<std::pair<qsizetype, qsizetype>> m_focusAfterDrop;
    VeltoCheckbox *m_selectAll = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_create = nullptr;
    QLabel *m_shortcutInfo = nullptr;
};

// The footer tooltip about the shortcut prints, for Logic Pro or for any
// other DAW (rich text).
QString shortcutTooltipMessage(bool logic);

} // namespace velto
