#pragma once

#include <QList>
#include <QModelIndex>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class ModeBadge;
class PrintRowAction;
class VeltoCheckbox;

// What one print row shows, for the screen's own checks and the tests.
struct PrintRowView {
    qsizetype printIndex = -1;  // position in the export data's prints
    quint64 key = 0;            // the print's key
    QWidget *row = nullptr;     // the whole row, breakdown included
    PrintRowAction *unfold = nullptr;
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
    QWidget *breakdown = nullptr;       // null while folded
};

// One print's row of the prints table, drawn from a row of PrintsModel:
// unfold arrow, selection box (or the warning when no track is selected),
// the name (edited in place), content, type, mode, channel format, and the
// edit, favourite and delete actions; below them, while the print is
// unfolded, the breakdown of its selected tracks.
//
// The table makes one per print and keeps it for as long as the print is in
// the list; showRow brings each part up to date in place, so a field being
// typed in, a control that has the focus and what the row shows of other
// prints are never rebuilt. The row only reports taps; the table acts.
class PrintRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit PrintRowWidget(quint64 key, QWidget *parent = nullptr);

    quint64 key() const { return m_key; }
    // Shows the model row `index` (PrintsModel's roles).
    void showRow(const QModelIndex &index);
    bool favorite() const { return m_favorite; }
    PrintRowView view(qsizetype printIndex) const;
    // The controls Tab reaches, in the row's order.
    QList<QWidget *> tabChain() const;

signals:
    void unfoldTapped();
    void selectionTapped();
    void nameEdited(const QString &name);
    void typeTapped();
    void modeTapped();
    void editTapped();
    void favoriteTapped();
    void deleteTapped();

private:
    void showBreakdown(bool unfolded, const QStringList &tracks, const QString &format, bool solo);

    quint64 m_key;
    bool m_favorite = false;
    QVBoxLayout *m_column = nullptr;
    PrintRowAction *m_unfold = nullptr;
    VeltoCheckbox *m_box = nullptr;
    QLabel *m_warning = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_content = nullptr;
    PrintRowAction *m_type = nullptr;
    ModeBadge *m_mode = nullptr;
    QLabel *m_format = nullptr;
    PrintRowAction *m_edit = nullptr;
    PrintRowAction *m_star = nullptr;
    PrintRowAction *m_remove = nullptr;
    QWidget *m_breakdown = nullptr;
    // What the breakdown shows, so it is made again only when that changes.
    QStringList m_breakdownTracks;
    QString m_breakdownFormat;
    bool m_breakdownSolo = true;
};

} // namespace velto
