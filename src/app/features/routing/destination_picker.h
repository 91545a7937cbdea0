#pragma once

// The destination pickers: a button that opens a searchable menu of the
// DAW's destinations, driven by pointer or keys. The import picker lists
// the outputs and buses (with an Output/Bus switch); the export twin lists
// the export destinations.

#include "core/models/route_output.h"
#include "features/routing/destination_search.h"
#include "shared/widgets/hover_widget.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

namespace velto {

class EnginePresenter;
class ExportCategory;
class RouteOutputNotifier;
class StateContainer;
class VeltoMenuSearchField;
class VeltoSegmentedControl;

enum class DestinationMenuKind { routing, exportOutputs };

// One row of a menu, 34 points high: the name, and the tag chip when it
// has one. Entering it highlights it; a tap chooses it.
class DestinationRow : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    DestinationRow(const RouteEntry &entry, bool highlighted, QWidget *parent = nullptr);
    const RouteEntry &entry() const { return m_entry; }
    bool highlighted() const { return m_highlighted; }

signals:
    void tapped();
    void entered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged(bool hovered) override;

private:
    RouteEntry m_entry;
    bool m_highlighted;
};

// The body of an open menu. It follows the destination holder while open.
class DestinationMenuBody : public QFrame {
    Q_OBJECT
public:
    // The greatest list heights before the list scrolls.
    static constexpr int kRoutingListHeight = 240;
    static constexpr int kExportListHeight = 260;

    DestinationMenuBody(DestinationMenuKind kind, RouteOutputNotifier &routing,
                        std::function<void(const RouteOutput &)> onSelected, QWidget *parent = nullptr);

    QString query() const { return m_query; }
    RouteSegment segment() const { return m_segment; }
    int highlighted() const { return m_highlight; }
    const QList<RouteEntry> &entries() const { return m_entries; }
    QString emptyText() const;
    VeltoMenuSearchField *searchField() const { return m_search; }
    // The Output/Bus switch; null in the export menu.
    VeltoSegmentedControl *segmentSwitch() const { return m_switch; }
    QScrollArea *list() const { return m_scroll; }
    QList<DestinationRow *> rows() const { return m_rows; }

    void setQuery(const QString &query);
    void chooseSegment(RouteSegment segment);
    // The key handler of the field and the menu; true when it took the key.
    bool handleKey(QKeyEvent *event);
    void choose(int index);

signals:
    // After a choice (the destination was handed over) or Escape.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void setHighlight(int index);
    void ensureVisible(int index);

    DestinationMenuKind m_kind;
    RouteOutputNotifier &m_routing;
    std::function<void(const RouteOutput &)> m_onSelected{};
    QString m_query;
    RouteSegment m_segment = RouteSegment::outputs;
    int m_highlight = 0;
    QList<RouteEntry> m_entries;
    VeltoMenuSearchField *m_search = nullptr;
    VeltoSegmentedControl *m_switch = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listContent = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_empty = nullptr;
    QList<DestinationRow *> m_rows;
};

// The button: its label and a chevron. It asks for the room its whole
// label needs (at least 180 points) and cuts the label short with "…" only
// when it is given less. A press calls the open action without waiting for
// it and opens the menu over the button.
class DestinationPicker : public HoverWidget {
    Q_OBJECT
public:
    DestinationPicker(DestinationMenuKind kind, RouteOutputNotifier &routing, QString label,
                      std::function<QCoro::Task<void>()> onOpen,
                      std::function<void(const RouteOutput &)> onSelected, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // The label as the button shows it at its present width: whole, or cut
    // short with "…" when it does not fit.
    QString shownLabel() const;
    void setOnSelected(std::function<void(const RouteOutput &)> onSelected) { m_onSelected = std::move(onSelected); }
    // Opens the menu (what a press does).
    void openMenu();
    // The open menu's body; null while closed.
    DestinationMenuBody *menuBody() const { return m_body; }
    QWidget *menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DestinationMenuKind m_kind;
    RouteOutputNotifier &m_routing;
    QString m_label;
    std::function<QCoro::Task<void>()> m_onOpen{};
    std::function<void(const RouteOutput &)> m_onSelected{};
    QPointer<QFrame> m_menu;
    QPointer<DestinationMenuBody> m_body;
};

// The import picker: `label` ("Select output" when empty).
DestinationPicker *routingDestinationPicker(RouteOutputNotifier &routing, std::function<QCoro::Task<void>()> onOpen,
                                            std::function<void(const RouteOutput &)> onSelected,
                                            const std::optional<QString> &label);

// Reads the DAW's export destinations; the pickers store what it gives as
// the export destinations. Absent: nothing is read.
using ExportDestinationsReader = std::function<QCoro::Task<RouteOutputList>()>;

// The routing source of one export category: labelled with its display name
// cut to 16 characters; on opening, when no export destinations are known,
// reads them with `read` and calls `refresh`; a choice sets the category's
// source and calls `refresh`. A failed reading is said in the error panel of
// `errors`, whose "Retry" reads again (none: the log has it). The category
// and the presenter must outlive the button.
DestinationPicker *selectOutputCategory(StateContainer &state, ExportCategory &category, std::function<void()> refresh,
                                        ExportDestinationsReader read = {}, EnginePresenter *errors = nullptr);

// The prints' mix source: labelled with its display name; on opening while
// routing is off and no export destinations are known, reads them with
// `read` (a failure said as for a category); a choice sets the mix source
// and calls `refresh`. The menu opens at once and takes the destinations as
// they arrive.
DestinationPicker *selectMixSourcePrint(StateContainer &state, std::function<void()> refresh,
                                        ExportDestinationsReader read = {}, EnginePresenter *errors = nullptr);

// "Select output" for none or an empty label.
QString pickerLabel(const std::optional<QString> &label);

} // namespace velto
