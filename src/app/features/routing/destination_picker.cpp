/*
 * Shows the current output on a button and opens a popup menu with a searchable list to choose
 * another. Opening the menu also starts an optional reading of the outputs; the menu body listens
 * to the RouteOutputNotifier and rebuilds itself when they arrive. Query, segment and highlight
 * are kept in the body, and a change to them ends in rebuild(), which replaces the rows. A choice,
 * by pointer or key, passes through choose() to the owner's callback, after which the menu closes.
 * The functions at the end set up such buttons for routing, an export category and the mix source.
 */
#include "features/routing/destination_picker.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/models/export_category.h"
#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/widgets/velto_segmented_control.h"
#include "state/outputs_state.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "core/daw/engine_presenter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {
constexpr int kMenuWidth = 300;
constexpr int kExportCut = 16;
// The button's label: 13 pixels, 10 points in from the left, and 28 points
// left on the right for the chevron.
constexpr int kPickerLabelPixels = 13;
constexpr int kPickerTextLeft = 10;
constexpr int kPickerTextRight = 28;
// The narrowest button, and the narrowest that still shows a few letters.
constexpr int kPickerPreferredMinimum = 180;
constexpr int kPickerMinimum = 72;

QFont pickerLabelFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(kPickerLabelPixels);
    return f;
}
} // namespace

// An empty label counts as none, so neither the button made by routingDestinationPicker nor the
// accessible name is left blank.
QString pickerLabel(const std::optional<QString> &label)
{
    return label && !label->isEmpty() ? *label : QStringLiteral("Select output");
}

// ------------------------------------------------------------------ rows

DestinationRow::DestinationRow(const RouteEntry &entry, bool highlighted, QWidget *parent)
    : HoverWidget(parent), m_entry(entry), m_highlighted(highlighted)
{
    // The list height and the scroll offsets are computed as a number of rows times kHeight, so a
    // row of another height would break both.
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
    setAccessibleControl(this, m_entry.destination.getDisplayName(),
                         {.role = QAccessible::MenuItem, .press = [this] { emit tapped(); }});
    // Pointer, keyboard and accessibility presses all end in the same signal, which the menu body
    // connects to choose().
    actOnSinglePress(this, [this] { emit tapped(); });
    actOnKeys(this, [this] { emit tapped(); });
}

void DestinationRow::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_highlighted) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
        p.fillPath(path, QColor(255, 255, 255, qRound(255 * 0.06)));
    }
    QRect textRect = rect().adjusted(10, 0, -10, 0);
    int tagWidth = 0;
    QFont small = font();
    small.setPixelSize(10);
    small.setBold(true);
    if (!m_entry.tag.isEmpty()) {
        // The tag gets 6 pixels of padding on each side, and its width plus a gap of 8 is taken
        // from the name's space. In a row 284 wide the name has 264; a tag text of 40 makes a chip
        // of 52 and leaves the name 204.
        tagWidth = QFontMetrics(small).horizontalAdvance(m_entry.tag) + 12;
        textRect.setRight(textRect.right() - tagWidth - 8);
    }
    QFont normal = font();
    normal.setPixelSize(13);
    p.setFont(normal);
    p.setPen(hig.label);
    const QString shown = m_entry.destination.getDisplayName();
    // The chip follows the end of the name, not the edge of the row. With the numbers above, a
    // name of 100 puts it at 10 + 100 + 8 = 118; a name cut at 204 puts it at 222, so it ends at
    // 274, 10 short of the edge.
    const int nameWidth = std::min(QFontMetrics(normal).horizontalAdvance(shown), textRect.width());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(normal).elidedText(shown, Qt::ElideRight, textRect.width()));
    if (tagWidth > 0) {
        const QRectF chip(textRect.left() + nameWidth + 8, (height() - 18) / 2.0, tagWidth, 18);
        QPainterPath path;
        path.addRoundedRect(chip, 9, 9);
        p.fillPath(path, hig.recessedFill);
        p.setFont(small);
        p.setPen(hig.secondaryLabel);
        p.drawText(chip, Qt::AlignCenter, m_entry.tag);
    }
}

// Leaving a row is not reported, so the highlight stays on the last row entered and the arrow keys
// go on from there.
void DestinationRow::hoverChanged(bool hovered)
{
    if (hovered)
        emit entered();
}

// ------------------------------------------------------------------ body

DestinationMenuBody::DestinationMenuBody(DestinationMenuKind kind, RouteOutputNotifier &routing,
                                         std::function<void(const RouteOutput &)> onSelected, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_routing(routing), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("destinationMenu"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    m_search = new VeltoMenuSearchField(kind == DestinationMenuKind::routing ? QStringLiteral("Search output or bus\u2026")
                                                                             : QStringLiteral("Search output\u2026"),
                                        this);
    // The search field normally has the focus, so without this filter the arrow keys, Return and
    // Escape would not reach handleKey().
    m_search->installEventFilter(this);
    onUserText(m_search, this, [this](const QString &text) { setQuery(text); });
    layout->addWidget(m_search);
    if (kind == DestinationMenuKind::routing) {
        // Only the routing menu has this switch, which is why other methods test m_switch before
        // using it. Its width is the menu's 300 less the two side margins of 8.
        m_switch = new VeltoSegmentedControl({QStringLiteral("Output"), QStringLiteral("Bus")}, 0, kMenuWidth - 16, 30,
                                             this);
        connect(m_switch, &VeltoSegmentedControl::currentChanged, this,
                [this](int index) { chooseSegment(static_cast<RouteSegment>(index)); });
        layout->addWidget(m_switch);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listContent = new QWidget;
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_listContent);
    layout->addWidget(m_scroll);
    m_empty = themedLabel(QString(), 13, QFont::Normal, appTheme().secondaryLabel, this);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);
    setFixedWidth(kMenuWidth);
    // Outputs that are read while the menu is open appear through this connection. It ends with
    // the body, which is its context object.
    connect(&routing, &StateHolder::changed, this, [this] { rebuild(); });
    rebuild();
}

QString DestinationMenuBody::emptyText() const
{
    if (m_kind == DestinationMenuKind::exportOutputs)
        return QStringLiteral("No outputs found");
    return routingEmptyText(m_query, m_segment);
}

// A new query changes which entries are listed, so the highlight goes back to the first one and
// Return takes the top match.
void DestinationMenuBody::setQuery(const QString &query)
{
    m_query = query;
    m_highlight = 0;
    rebuild();
}

// The switch is set as well, so that it agrees with the list when the segment is chosen by other
// means than the switch itself.
void DestinationMenuBody::chooseSegment(RouteSegment segment)
{
    m_segment = segment;
    m_highlight = 0;
    if (m_switch)
        m_switch->setSelectedIndex(static_cast<int>(segment));
    rebuild();
}

// Recomputes the entries from the notifier's current outputs and replaces all rows. The highlight
// is clamped before the rows are made, because each row is told only at construction whether it is
// highlighted.
void DestinationMenuBody::rebuild()
{
    m_entries = m_kind == DestinationMenuKind::routing ? routingMenuEntries(m_query, m_segment, m_routing.outputs())
                                                        : exportMenuEntries(m_query, m_routing.exportOutputs());
    m_highlight = clampHighlight(m_highlight, m_entries.size());
    // The Output/Bus switch is hidden while the query yields a search pattern.
    if (m_switch)
        m_switch->setVisible(!destinationSearchPattern(m_query).has_value());
    // Deletion is deferred because this can run inside a signal of one of these rows: entering a
    // row calls setHighlight(), which comes back here.
    for (DestinationRow *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *row = new DestinationRow(m_entries.at(i), i == m_highlight, m_listContent);
        // The captured index refers to m_entries, so entries and rows have to be replaced
        // together, as they are here.
        connect(row, &DestinationRow::tapped, this, [this, i] { choose(i); });
        connect(row, &DestinationRow::entered, this, [this, i] { setHighlight(i); });
        m_listLayout->addWidget(row);
        m_rows.append(row);
    }
    const int maxHeight = m_kind == DestinationMenuKind::routing ? kRoutingListHeight : kExportListHeight;
    // A short list takes just the height of its rows; a longer one stops at the limit for its kind
    // and scrolls.
    m_scroll->setFixedHeight(std::min(maxHeight, int(m_entries.size()) * DestinationRow::kHeight));
    m_scroll->setVisible(!m_entries.isEmpty());
    m_empty->setText(emptyText());
    m_empty->setVisible(m_entries.isEmpty());
    m_listContent->adjustSize();
    adjustSize();
}

void DestinationMenuBody::setHighlight(int index)
{
    const int next = clampHighlight(index, m_entries.size());
    // Rebuilding puts a new row under a resting pointer, which can report being entered again.
    // Stopping when the highlight is unchanged keeps that from going round in a loop.
    if (next == m_highlight && !m_rows.isEmpty())
        return;
    m_highlight = next;
    rebuild();
}

// Scrolls so that the given row lies within the view. Callers rebuild first, since the offset is
// worked out from the current entries.
void DestinationMenuBody::ensureVisible(int index)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!bar)
        return;
    m_listContent->adjustSize();
    const int viewHeight = m_scroll->viewport()->height();
    // With 20 rows and a view 8 rows high, the largest offset is 12 row heights; when all rows fit
    // it is 0. The range is set from this count because the bar's own may still reflect the rows
    // just replaced.
    const int maxOffset = std::max(0, int(m_entries.size()) * DestinationRow::kHeight - viewHeight);
    bar->setRange(0, maxOffset);
    bar->setValue(offsetShowingRow(index, DestinationRow::kHeight, bar->value(), viewHeight, maxOffset));
}

void DestinationMenuBody::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // Copied, since the callback may change the outputs, and the rebuild that follows would
    // replace m_entries.
    const RouteOutput chosen = m_entries.at(index).destination;
    // The callback belongs to the owner and may cause this menu to be deleted, so the body checks
    // that it still exists before emitting.
    QPointer<DestinationMenuBody> self(this);
    if (m_onSelected)
        m_onSelected(chosen);
    if (self)
        emit closeRequested();
}

// Serves both the search field's filter and the body's own key events. The result tells whether
// the key was used; on false, the caller passes it on for normal handling.
bool DestinationMenuBody::handleKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Handled before the test for an empty list, so that Escape also closes a menu without
    // matches.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return true;
    }
    if (m_entries.isEmpty())
        return false;
    const int last = int(m_entries.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        // The highlight stops at the ends and does not wrap: with five entries, Down on index 4
        // stays at 4.
        m_highlight = std::clamp(m_highlight + 1, 0, last);
        rebuild();
        ensureVisible(m_highlight);
        return true;
    case Qt::Key_Up:
        m_highlight = std::clamp(m_highlight - 1, 0, last);
        rebuild();
        ensureVisible(m_highlight);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(std::clamp(m_highlight, 0, last));
        return true;
    default: break;
    }
    const QString text = event->text();
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    // What remains is typing while the search field lacks the focus. A focused field inserts the
    // character itself, so adding it here would enter it twice. Codes up to 31 are control
    // characters such as Tab (9), and Control, Meta or Alt marks a shortcut; Shift is not
    // excluded, so capitals pass.
    if (m_search->hasFocus() || text.isEmpty() || text.at(0).unicode() <= 31 || modified)
        return false;
    const QString next = m_search->text() + text;
    setProgramText(m_search, next);
    m_search->setCursorPosition(next.size());
    // Called directly, so the list follows the new text without depending on the field's own text
    // handler.
    setQuery(next);
    m_search->setFocus();
    QPointer<VeltoMenuSearchField> field(m_search);
    // The cursor is put at the end once more after the focus change has been handled, so that the
    // next character is appended. The field may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, this, [field] {
        if (field)
            field->setCursorPosition(field->text().size());
    });
    return true;
}

// The filter sees a key before the field does. Keys used by handleKey() stop here, while letters
// and editing keys go on to the field.
bool DestinationMenuBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

void DestinationMenuBody::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QFrame::keyPressEvent(event);
}

void DestinationMenuBody::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QPointer<VeltoMenuSearchField> field(m_search);
    // The focus is set on the next turn of the event loop, once showing has finished. The menu may
    // have been closed or deleted in between, so both are checked.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->setFocus();
    });
}

void DestinationMenuBody::paintEvent(QPaintEvent *)
{
    const VeltoMenuShape shape = veltoMenuShape();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A one-pixel pen is centred on its path, so the inset of half a pixel keeps the whole border
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), shape.radius, shape.radius);
    p.fillPath(path, veltoMenuColor());
    p.setPen(QPen(shape.border, 1));
    p.drawPath(path);
}

// ---------------------------------------------------------------- button

DestinationPicker::DestinationPicker(DestinationMenuKind kind, RouteOutputNotifier &routing, QString label,
                                     std::function<QCoro::Task<void>()> onOpen,
                                     std::function<void(const RouteOutput &)> onSelected, QWidget *parent)
    : HoverWidget(parent), m_kind(kind), m_routing(routing), m_label(std::move(label)), m_onOpen(std::move(onOpen)),
      m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("destinationPicker"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(30);
    // Named after the destination it shows, unless its place names it.
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::ButtonMenu,
                          .press = [this] { openMenu(); },
                          .name = [this] { return pickerLabel(m_label); }});
    actOnSinglePress(this, [this] { openMenu(); });
    actOnKeys(this, [this] { openMenu(); });
}

void DestinationPicker::setLabel(const QString &label)
{
    m_label = label;
    // A longer name asks the row for more room.
    updateGeometry();
    update();
}

QSize DestinationPicker::sizeHint() const
{
    // The whole label, so that it is cut short only when the row has no
    // more room to give.
    const int text = QFontMetrics(pickerLabelFont(font())).horizontalAdvance(m_label);
    // A label 200 wide asks for 10 + 200 + 28 + 2 = 240; one 100 wide would need 140 and gets the
    // preferred minimum of 180.
    return {std::max(kPickerPreferredMinimum, kPickerTextLeft + text + kPickerTextRight + 2), 30};
}

// The label as it fits the present width, cut with an ellipsis if needed. At the minimum width of
// 72, 34 pixels remain for the text.
QString DestinationPicker::shownLabel() const
{
    const int room = width() - kPickerTextLeft - kPickerTextRight;
    return QFontMetrics(pickerLabelFont(font())).elidedText(m_label, Qt::ElideRight, room);
}

// Much smaller than the size hint, so a crowded row can squeeze the button and let the label be
// cut.
QSize DestinationPicker::minimumSizeHint() const
{
    return {kPickerMinimum, 30};
}

void DestinationPicker::openMenu()
{
    // A press while the menu is open does not open a second one.
    if (m_menu)
        return;
    // Started but not awaited: the menu opens at once with the outputs known so far, and the body
    // picks up later ones from the notifier.
    if (m_onOpen)
        spawnGuarded(m_onOpen(), QStringLiteral("destination picker open"));
    // A popup closes on a press outside it, and WA_DeleteOnClose then deletes it along with its
    // body. Its parent is the window, not this button, so it can outlive the button.
    auto *menu = new QFrame(window(), Qt::Popup | Qt::FramelessWindowHint);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QFrame> guard(menu);
    // The body receives its own copy of the callback, so one set on the button later takes effect
    // with the next menu.
    auto *body = new DestinationMenuBody(m_kind, m_routing, m_onSelected, menu);
    connect(body, &DestinationMenuBody::closeRequested, menu, [guard] {
        if (guard)
            guard->close();
    });
    layout->addWidget(body);
    m_menu = menu;
    m_body = body;
    menu->adjustSize();
    // The menu's top left corner is placed on the button's, so it opens over the button and not
    // below it.
    menu->move(mapToGlobal(QPoint(0, 0)));
    menu->show();
}

void DestinationPicker::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, isHovered() ? hig.fill : hig.recessedFill);
    const QFont f = pickerLabelFont(font());
    p.setFont(f);
    p.setPen(hig.label);
    const QRect textRect = rect().adjusted(kPickerTextLeft, 0, -kPickerTextRight, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shownLabel());
    // The arrow is 16 wide and starts 24 from the right edge: 4 after the end of the text area and
    // 8 before the edge.
    p.drawPixmap(width() - 24, (height() - 16) / 2, veltoIconPixmap(VeltoIcon::arrowDown, 16, hig.secondaryLabel));
}

// ------------------------------------------------------------- factories

DestinationPicker *routingDestinationPicker(RouteOutputNotifier &routing, std::function<QCoro::Task<void>()> onOpen,
                                            std::function<void(const RouteOutput &)> onSelected,
                                            const std::optional<QString> &label)
{
    return new DestinationPicker(DestinationMenuKind::routing, routing, pickerLabel(label), std::move(onOpen),
                                 std::move(onSelected));
}

namespace {

// The name is shortened with kExportCut before the button sees it, so the size hint is based on
// the short form. The mix source label below is passed whole and cut only by the button.
QString categoryLabel(const ExportCategory &category)
{
    if (!category.routeOutput)
        return QStringLiteral("Select output");
    return shortenString(category.routeOutput->getDisplayName(), kExportCut);
}

QString mixSourceLabel(const ExportDataModel &data)
{
    return data.routeOutput ? data.routeOutput->getDisplayName() : QStringLiteral("Select output");
}

// Reads until it goes through or the user lets it be: a failed reading is
// said in the error panel with its reason (never shown as no sources), and
// "Retry" reads again.
QCoro::Task<void> readUntilDone(EnginePresenter *presenter, std::function<QCoro::Task<void>()> reading)
{
    for (;;) {
        // Declared outside the try block because co_await is not allowed inside a catch handler:
        // the text is kept here and the panel is shown after the handler has ended.
        QString failure;
        try {
            co_await reading();
            co_return;
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        logDebug(QStringLiteral("Reading the export sources failed: ") + failure, LogLevel::error);
        if (!presenter)
            co_return; // nothing to show it with: the log has it
        const bool retry = co_await presenter->showErrorPanel(QStringLiteral("Failed to read the export sources"), failure);
        // Declining to retry is a normal return, so the caller cannot tell it from success and
        // carries on.
        if (!retry)
            co_return;
    }
}

// Runs when an export category's menu opens. It reads only if no export outputs are known yet and
// a reader was given; otherwise it ends without calling refresh.
QCoro::Task<void> readExportSettingsOutputs(StateContainer *state, std::function<void()> refresh,
                                            ExportDestinationsReader read, EnginePresenter *errors)
{
    RouteOutputNotifier &routing = state->routeOutputProvider();
    QStringList names;
    for (const RouteOutput &output : routing.exportOutputs())
        names.append(output.getDisplayName());
    logDebug(QStringLiteral("Export outputs: ") + names.join(QStringLiteral(", ")));
    if (!routing.exportOutputs().isEmpty() || !read)
        co_return;
    // A coroutine lambda reaches its captures through the closure object, which must therefore
    // live until the reading ends. Moving it into readUntilDone's by-value parameter keeps it in
    // that coroutine's frame, across retries too.
    std::function<QCoro::Task<void>()> reading = [state, read]() -> QCoro::Task<void> {
        RouteOutputNotifier &target = state->routeOutputProvider();
        const RouteOutputList outputs = co_await read();
        // Setting the outputs is what lets an open menu fill its list, through the notifier's
        // changed signal.
        target.setRouteOutputsExport(outputs);
    };
    co_await readUntilDone(errors, std::move(reading));
    // Also reached when the user gave up after a failure; the outputs are then as they were.
    if (refresh)
        refresh();
}

// Like the reading for export settings, but it is also skipped while routing() is true, and there
// is no refresh afterwards.
QCoro::Task<void> readMixSourceOutputs(StateContainer *state, ExportDestinationsReader read, EnginePresenter *errors)
{
    RouteOutputNotifier &routing = state->routeOutputProvider();
    if (routing.routing() || !routing.exportOutputs().isEmpty() || !read)
        co_return;
    std::function<QCoro::Task<void>()> reading = [state, read]() -> QCoro::Task<void> {
        RouteOutputNotifier &target = state->routeOutputProvider();
        const RouteOutputList outputs = co_await read();
        target.setRouteOutputsExport(outputs);
    };
    co_await readUntilDone(errors, std::move(reading));
}

} // namespace

// The button keeps pointers to the state and the category and writes the choice straight into the
// category, so both must outlive the button and any menu it has opened.
DestinationPicker *selectOutputCategory(StateContainer &state, ExportCategory &category, std::function<void()> refresh,
                                        ExportDestinationsReader read, EnginePresenter *errors)
{
    StateContainer *container = &state;
    ExportCategory *target = &category;
    // The opening lambda is not itself a coroutine: it passes its captures as arguments, and
    // by-value parameters are copied into the coroutine's frame. No selection callback is given
    // yet, because it needs a pointer to the finished button.
    auto *button = new DestinationPicker(
        DestinationMenuKind::exportOutputs, state.routeOutputProvider(), categoryLabel(category),
        [container, refresh, read, errors] { return readExportSettingsOutputs(container, refresh, read, errors); },
        nullptr);
    button->setObjectName(QStringLiteral("exportCategoryPicker"));
    QPointer<DestinationPicker> guard(button);
    // The menu holds a copy of this callback and may outlive the button, so the label is set only
    // if the button still exists. The category is written first, since the label is derived from
    // it.
    button->setOnSelected([target, refresh, guard](const RouteOutput &destination) {
        target->routeOutput = destination;
        if (guard)
            guard->setLabel(categoryLabel(*target));
        if (refresh)
            refresh();
    });
    return button;
}

DestinationPicker *selectMixSourcePrint(StateContainer &state, std::function<void()> refresh,
                                        ExportDestinationsReader read, EnginePresenter *errors)
{
    StateContainer *container = &state;
    auto *button = new DestinationPicker(
        DestinationMenuKind::exportOutputs, state.routeOutputProvider(), mixSourceLabel(state.exportProvider().value()),
        [container, read, errors] { return readMixSourceOutputs(container, read, errors); }, nullptr);
    button->setObjectName(QStringLiteral("mixSourcePicker"));
    QPointer<DestinationPicker> guard(button);
    button->setOnSelected([container, refresh, guard](const RouteOutput &destination) {
        // The export data is looked up when a choice is made, not held from the button's creation.
        // The reference writes into the stored value itself, and refresh then lets the caller
        // update what depends on it.
        ExportDataModel &data = container->exportProvider().value();
        data.routeOutput = destination;
        if (guard)
            guard->setLabel(mixSourceLabel(data));
        if (refresh)
            refresh();
    });
    return button;
}

} // namespace velto
