#pragma once

// One row of the categories table: drag handle, name, colour, instrument
// count, routing destination and delete, with the colour picker under it
// while unfolded. The row works on the category at its position and reads
// it afresh at every build.

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QMenu;

namespace velto {

class PreferenceStore;

class CategoryColorPicker;
class DestinationPicker;
class DragHandle;
class Navigator;
class RouteOutputNotifier;
class StateContainer;

// What a category row needs beyond the shared state.
struct CategoryRowContext {
    StateContainer *state = nullptr;
    // Re-runs the host's build.
    std::function<void()> rebuild{};
    // Where the custom instrument types dialog opens.
    std::function<QPointer<Navigator>()> navigator{};
    // Reads the DAW's routing destinations into the routing state.
    std::function<QCoro::Task<void>()> readOutputs{};
    // The stored settings a colour pick writes.
    PreferenceStore *preferences = nullptr;
};

class CategoryRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 53;
    static constexpr int kExpandedHeight = 173;

    CategoryRow(CategoryRowContext context, qsizetype index, QWidget *parent = nullptr);

    qsizetype index() const { return m_index; }
    DragHandle *handle() const { return m_handle; }
    QLineEdit *nameField() const { return m_name; }
    QToolButton *colorButton() const { return m_color; }
    QToolButton *countButton() const { return m_count; }
    // The routing destination picker: opening it with routing off and no
    // destinations known starts a reading, without waiting for it.
    DestinationPicker *routeButton() const { return m_route; }
    QToolButton *deleteButton() const { return m_delete; }
    // Null while folded.
    CategoryColorPicker *colorPicker() const { return m_picker; }
    // The colour the circle shows.
    quint32 shownColor() const { return m_shownColor; }

    // "Delete category" of the delete button's menu.
    void deleteCategory();
    // Opens the custom instrument types dialog and rebuilds once it closed.
    QCoro::Task<void> editInstruments();

private:
    CategoryRowContext m_context;
    qsizetype m_index;
    quint32 m_shownColor = 0;
    DragHandle *m_handle = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_color = nullptr;
    QToolButton *m_count = nullptr;
    DestinationPicker *m_route = nullptr;
    QToolButton *m_delete = nullptr;
    CategoryColorPicker *m_picker = nullptr;
};

} // namespace velto
