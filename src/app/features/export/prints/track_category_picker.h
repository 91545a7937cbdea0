#pragma once

#include "core/models/print_model.h"
#include "features/export/prints/prints_seams.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace velto {

class ElegantToggle;
class PickerRowsView;
class PrintPickerModel;
class StateContainer;
class VeltoCheckbox;
class VeltoTextButton;

// The lower half of the print editor: the print's export categories
// (upper card) and the session's tracks (lower card), each a header that
// stays in place above a scrolling list. Both lists are drawn from one
// `PrintPickerModel`, whose rows are known by the item's key. It edits the
// print in place and calls `onChanged` after every change of a selection.
// Selecting a category selects the tracks its routing source reaches.
//
// When made, it brings the print up to date: export categories and session
// tracks the print lacks are added (categories as the print's own copies),
// a new print starts with no track selected, and every category takes the
// colour of the tracks it reaches.
class StickyHeadersListScreen : public QWidget {
    Q_OBJECT
public:
    // `print` gives the print being edited each time it is asked (the print
    // may move in memory while the editor is open).
    StickyHeadersListScreen(StateContainer &state, std::function<PrintModel &()> print,
                            std::function<void()> onChanged, bool isNewPrint, PrintsSeams seams,
                            QWidget *parent = nullptr);

    // A tap on a track's box or chip; with `shift`, the range from the
    // first selected track of the print to this one (positions in the
    // print's track list).
    void tapTrack(qsizetype position, bool shift);
    void tapCategory(qsizetype position, bool shift);
    // The header boxes.
    void tapAllTracks();
    void tapAllCategories();
    void filterTracks(const QString &query);
    // Logic Pro's "Tracks" (true) or "All" (false).
    void setLogicTracksView(bool tracksOnly);
    // The refresh icon of the categories header.
    void refreshSession();

    // Positions in the print's track list of the tracks on show.
    QList<qsizetype> visibleTracks() const;
    bool allVisibleTracksSelected() const;
    bool allCategoriesSelected() const;
    // Per category row: true when it shows a box, false for the warning.
    QList<bool> categoryRowsMatched() const;
    bool hasExportCategories() const { return m_hasExportCategories; }
    QLineEdit *searchField() const { return m_search; }
    ElegantToggle *logicViewToggle() const { return m_logicToggle; }
    PrintPickerModel *model() const { return m_model; }
    // The lists; null while their card is folded (or, for the categories,
    // when there are no export categories).
    PickerRowsView *categoryList() const { return m_categoryList; }
    PickerRowsView *trackList() const { return m_trackList; }

private:
    PrintModel &print() const { return m_print(); }
    bool logicTracksOnly() const;
    void build();
    void showHeaderValues();
    void changed();
    void tapped(const QModelIndex &index);
    QWidget *categoriesHeader();
    QWidget *tracksHeader();

    StateContainer &m_state;
    std::function<PrintModel &()> m_print{};
    std::function<void()> m_onChanged{};
    PrintsSeams m_seams;
    bool m_hasExportCategories = false;
    bool m_tracksExpanded = true;
    bool m_categoriesExpanded = true;

    PrintPickerModel *m_model = nullptr;
    PickerRowsView *m_categoryList = nullptr;
    PickerRowsView *m_trackList = nullptr;
    VeltoCheckbox *m_allCategories = nullptr;
    VeltoCheckbox *m_allTracks = nullptr;
    QLineEdit *m_search = nullptr;
    ElegantToggle *m_logicToggle = nullptr;
};

} // namespace velto
