#pragma once

#include "core/models/print_model.h"
#include "features/export/prints/prints_seams.h"

#include <QFrame>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace velto {

class SaveProblemLabel;

class Navigator;
class PrintFormatSelector;
class PrintModeSelector;
class PrintTimelineSection;
class StateContainer;
class StickyHeadersListScreen;
class VeltoCheckbox;
class VeltoTextButton;

// The print editor: creates a custom print (no index) or edits the print at
// an index of the export data's prints. An existing print is edited in
// place, so the prints table follows every change; Cancel puts back the
// copy taken when the editor opened (its categories too), "Create print"
// appends a new print, "Save" keeps the edits; both rewrite the stored
// favourites. A click outside closes it without either.
class PrintEditorDialog : public QFrame {
    Q_OBJECT
public:
    // `newPrint` is the print to create when there is no index.
    PrintEditorDialog(StateContainer &state, std::optional<qsizetype> index, PrintModel newPrint, PrintsSeams seams,
                      QWidget *parent = nullptr);

    // The print being edited: the print at the index of the export data,
    // or the new print.
    PrintModel &print();
    const PrintModel &backup() const { return m_backup; }
    std::optional<qsizetype> index() const { return m_index; }

    // The main button ("Create print" or "Save"); does nothing while no
    // track is selected.
    // Stores the favourites with the print; a failed write keeps the dialog
    // open and says why (saveProblem), and the prints stay as they were.
    void save();
    QString saveProblem() const;
    void cancel();

    QLabel *title() const { return m_title; }
    QLabel *subtitle() const { return m_subtitle; }
    QLineEdit *nameField() const { return m_name; }
    QLabel *countLabel() const { return m_count; }
    VeltoTextButton *mainButton() const { return m_main; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    QWidget *favoriteRow() const { return m_favoriteRow; }
    VeltoCheckbox *favoriteBox() const { return m_favoriteBox; }
    PrintFormatSelector *formatSelector() const { return m_format; }
    PrintModeSelector *modeSelector() const { return m_mode; }
    PrintTimelineSection *timeline() const { return m_timeline; }
    StickyHeadersListScreen *picker() const { return m_picker; }

    // The dialog's size for a window of the given height: 800 wide, the
    // height less 48 within 620 to 900.
    static QSize sizeForWindowHeight(int windowHeight);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    StateContainer &m_state;
    std::optional<qsizetype> m_index;
    PrintModel m_newPrint;
    PrintModel m_backup;
    PrintsSeams m_seams;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_count = nullptr;
    VeltoTextButton *m_main = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    SaveProblemLabel *m_saveProblem = nullptr;
    QWidget *m_favoriteRow = nullptr;
    VeltoCheckbox *m_favoriteBox = nullptr;
    PrintFormatSelector *m_format = nullptr;
    PrintModeSelector *m_mode = nullptr;
    PrintTimelineSection *m_timeline = nullptr;
    StickyHeadersListScreen *m_picker = nullptr;
};

// The print a new editor starts with when `printCount` prints exist:
// index printCount, "Print " printCount + 1, one interleaved file, solo,
// selected, a copy of every session track and of every export category.
PrintModel newPrintForEditor(StateContainer &state);

// Opens the editor (no index: a new print) on the navigator and completes
// once it has closed. Categories of an existing print whose name no export
// category has any more are dropped from the print first.
QCoro::Task<void> addOrEditPrintDialog(StateContainer &state, std::optional<qsizetype> index, PrintsSeams seams,
                                       QPointer<Navigator> navigator);
// Opens the editor on `navigator` without waiting for it.
void showAddOrEditPrintDialog(StateContainer &state, std::optional<qsizetype> index, PrintsSeams seams,
                              QPointer<Navigator> navigator);

} // namespace velto
