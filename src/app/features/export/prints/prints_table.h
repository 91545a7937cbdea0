#pragma once

#include "core/models/print_model.h"
#include "features/export/prints/prints_seams.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class ModeBadge;
class PrintRowAction;
class StateContainer;
class VeltoCheckbox;

// What one print row shows, for the screen's own checks and the tests.
struct PrintRowView {
    qsizetype printIndex = -1;  // position in the export data's prints
    QLineEdit *name = nullptr;
    VeltoCheckbox *box = nullptr; // null when the warning stands instead
    QLabel *warning = nullptr;
    QLabel *content = nullptr;
    PrintRowAction *type = nullptr;
    ModeBadge *mode = nullptr;
    QLabel *format = nullptr;
    PrintRowAction *edit = nullptr;
    PrintRowAction *favorite = nullptr; // null without a selected category
    PrintRowAction *remove = nullptr;
    QWidget *breakdown = nullptr;       // null while collapsed
};

// The prints of the open session in two collapsible sections, favourites
// first, then custom prints. Each row: expand arrow, selection box (or the
// warning when no track is selected), the name (edited in place), content,
// type, mode, channel format, and edit, favourite and delete actions. With
// no print, a skeleton of 14 placeholder rows. The table follows the
// export data: it is rebuilt whenever the export data notifies.
class PrintsTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGhostRows = 14;

    PrintsTable(StateContainer &state, PrintsSeams seams, QWidget *parent = nullptr);
    ~PrintsTable() override;

    void rebuild();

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

    bool showsSkeleton() const { return m_skeleton; }
    int ghostRows() const { return m_ghostRows; }
    QStringList sectionTitles() const { return m_sectionTitles; }
    const QList<PrintRowView> &rows() const { return m_rows; }
    QWidget *footer() const { return m_footer; }
    QString shortcutTooltip() const;

private:
    QWidget *tableHeader();
    QWidget *sectionHeader(bool favorites, qsizetype count);
    QWidget *printRow(qsizetype printIndex);
    QWidget *printBreakdown(const PrintModel &print);
    QWidget *addPrintFooter();
    QWidget *ghostRow();
    void rewriteFavorites();
    PrintModel *printAt(qsizetype printIndex);

    StateContainer &m_state;
    PrintsSeams m_seams;
    bool m_favoritesExpanded = true;
    bool m_customExpanded = true;
    // Set while an action notifies print by print; it rebuilds once at its end.
    bool m_quiet = false;
    QSet<const PrintModel *> m_expanded;

    QVBoxLayout *m_cardLayout = nullptr;
    bool m_skeleton = false;
    int m_ghostRows = 0;
    QStringList m_sectionTitles;
    QList<PrintRowView> m_rows;
    VeltoCheckbox *m_selectAll = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_shortcutInfo = nullptr;
};

// The footer tooltip about the shortcut prints, for Logic Pro or for any
// other DAW (rich text).
QString shortcutTooltipMessage(bool logic);

} // namespace velto
