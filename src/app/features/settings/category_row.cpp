/*
 * Builds one line of the category table from the state at a given position and turns its controls
 * into changes on the shared notifiers. The constructor reads the category once to fill the
 * widgets; the handlers keep the position, not the category, and so write to whatever stands at
 * that index when they run. Folding, routing, deleting and the instrument dialog are followed by
 * the host's rebuild callback if there is one, while a typed name is written without asking for
 * it. The state pointer must be set, and the index must exist when the row is built.
 */
#include "features/settings/category_row.h"

#include "core/utils/task_spawner.h"
#include "features/routing/destination_picker.h"
#include "features/settings/category_color_picker.h"
#include "features/settings/custom_instruments_dialog.h"
#include "features/settings/reorderable_column.h"
#include "features/settings/settings_actions.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

// The destinations are read only while routing is off and none are known;
// the menu shows at once and takes them as they arrive.
QCoro::Task<void> readDestinationsWhenNoneKnown(QPointer<RouteOutputNotifier> routing,
                                               std::function<QCoro::Task<void>()> read)
{
    // A null weak pointer means the notifier has been destroyed. An empty read function also ends
    // the task here, where calling it would throw.
    if (!routing || routing->routing() || !routing->outputs().isEmpty() || !read)
        co_return;
    // The function is the coroutine's own parameter, so it lasts until the reading is done,
    // whatever becomes of the picker that asked for it.
    co_await read();
}

QIcon dotIcon(quint32 color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(color));
    // Half a pixel stays free on each side (0.5 to 15.5 of 16), which keeps the smoothed edge
    // inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    return QIcon(pixmap);
}

QString buttonStyle(const AppleHigTheme &hig)
{
    return QStringLiteral("QToolButton { color: %1; border: none; font-size: 12px; padding: 2px; text-align: left; }"
                          "QToolButton::menu-indicator { image: none; }")
        .arg(hig.label.name());
}

} // namespace

CategoryRow::CategoryRow(CategoryRowContext context, qsizetype index, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_index(index)
{
    setObjectName(QStringLiteral("categoryRow"));
    StateContainer &state = *m_context.state;
    const AppleHigTheme hig = appTheme();
    // A copy, so changes made through the notifier do not reach the values used while building.
    const InstrumentClass category = state.instrumentClassProvider().categories().at(index);
    const InstrumentNotifier &settings = state.instrumentNotifierProvider();
    const UtilityStates &utility = state.utilityStatesProvider();
    // Worked out before the colour button is made, whose icon paints this value. It depends on the
    // DAW and the colour code settings as well as on the category.
    m_shownColor = categoryDisplayColor(category, utility.daw(), settings.colorCodeSettings(),
                                        settings.colorCodeSettingsLogic());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(4, 8, 4, 8);
    line->setSpacing(0);
    column->addLayout(line);

    m_handle = new DragHandle(this);
    line->addWidget(m_handle);
    line->addSpacing(8);

    m_name = new QLineEdit(category.name, this);
    m_name->setObjectName(QStringLiteral("categoryName"));
    m_name->setAccessibleName(QStringLiteral("Category name"));
    // What assistive technology calls the row's controls.
    const QString called = category.name.trimmed().isEmpty() ? QStringLiteral("Unnamed category") : category.name;
    m_name->setPlaceholderText(QStringLiteral("Custom"));
    m_name->setFixedWidth(100);
    m_name->setFrame(false);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; font-size: 12px; }")
                              .arg(hig.label.name()));
    // The handlers copy this pointer, so the state container has to outlive the row.
    StateContainer *s = &state;
    // No rebuild is asked for here, so this handler does not replace the field while the user
    // types in it. The accessible names of the other controls keep the name from the last build.
    onUserText(m_name, this,
               [s, index](const QString &text) { renameCategory(s->instrumentClassProvider(), index, text); });
    line->addWidget(m_name);

    m_color = new QToolButton(this);
    m_color->setObjectName(QStringLiteral("categoryColor"));
    m_color->setAccessibleName(called + (category.expanded ? QStringLiteral(" colour, hide the colours")
                                                           : QStringLiteral(" colour, show the colours")));
    m_color->setFixedWidth(56);
    m_color->setCursor(Qt::PointingHandCursor);
    m_color->setAutoRaise(true);
    m_color->setToolButtonStyle(Qt::ToolButtonIconOnly);
    {
        // Circle and arrow share one icon: the circle takes x 0 to 16, a gap of 4 follows, and the
        // 15 wide arrow runs from 20 to 35 of the 36 pixels.
        QPixmap both(36, 16);
        both.fill(Qt::transparent);
        QPainter p(&both);
        p.drawPixmap(0, 0, dotIcon(m_shownColor).pixmap(16, 16));
        p.drawPixmap(20, 0, veltoIconPixmap(category.expanded ? VeltoIcon::arrowUp : VeltoIcon::arrowDown, 15,
                                            hig.secondaryLabel));
        // The painter would otherwise stay active on the pixmap until the end of the block, while
        // the icon is being made from it.
        p.end();
        m_color->setIcon(QIcon(both));
        m_color->setIconSize(QSize(36, 16));
    }
    connect(m_color, &QToolButton::clicked, this, [this, s, index] {
        toggleExpanded(s->instrumentClassProvider(), index);
        if (m_context.rebuild)
            m_context.rebuild();
    });
    line->addWidget(m_color);

    m_count = new QToolButton(this);
    m_count->setObjectName(QStringLiteral("categoryCount"));
    m_count->setAccessibleName(called + QStringLiteral(" instruments"));
    m_count->setFixedWidth(120);
    m_count->setCursor(Qt::PointingHandCursor);
    m_count->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Mirrors the button, which puts the edit icon to the right of the text.
    m_count->setLayoutDirection(Qt::RightToLeft);
    m_count->setIcon(veltoIcon(VeltoIcon::edit, hig.secondaryLabel));
    m_count->setIconSize(QSize(12, 12));
    m_count->setStyleSheet(buttonStyle(hig));
    // Of the fixed width of 120, the text gets at most 96; the other 24 are left for the 12 wide
    // icon and the padding.
    m_count->setText(m_count->fontMetrics().elidedText(instrumentCountText(category.types.size()), Qt::ElideRight, 96));
    // A slot cannot await, so the task is spawned and the click returns at once.
    connect(m_count, &QToolButton::clicked, this,
            [this] { spawnGuarded(editInstruments(), QStringLiteral("custom instrument types")); });
    line->addWidget(m_count);

    RouteOutputNotifier *routing = &state.routeOutputProvider();
    std::function<QCoro::Task<void>()> read = m_context.readOutputs;
    // A plain lambda that calls the coroutine, not a coroutine itself: pointer and function are
    // copied into the coroutine's parameters, so the running task does not depend on this lambda's
    // captures.
    auto open = [routing, read]() -> QCoro::Task<void> {
        return readDestinationsWhenNoneKnown(routing, read);
    };
    // Copied out of the context so that the route callback needs no access to the row.
    std::function<void()> rebuild = m_context.rebuild;
    m_route = routingDestinationPicker(
        *routing, std::move(open),
        [s, index, rebuild](const RouteOutput &destination) {
            setCategoryRoute(s->instrumentClassProvider(), index, destination);
            // The row may go with the rebuild: nothing of it is used after.
            if (rebuild)
                rebuild();
        },
        category.route);
    m_route->setParent(this);
    m_route->setObjectName(QStringLiteral("routeDestinationButton"));
    // It takes the room its destination's name needs from the free space
    // at the end of the line, and gives it back down to 120 points.
    m_route->setMinimumWidth(120);
    m_route->setAccessibleName(called + QStringLiteral(" output"));
    line->addWidget(m_route);

    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("categoryDelete"));
    m_delete->setAccessibleName(QStringLiteral("Delete ") + called);
    m_delete->setFixedWidth(48);
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setIcon(veltoIcon(VeltoIcon::trash, hig.secondaryLabel));
    m_delete->setIconSize(QSize(15, 15));
    m_delete->setPopupMode(QToolButton::InstantPopup);
    m_delete->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"
                                           "QToolButton:hover { color: #FF453A; }"));
    // The button does not take ownership of a menu set on it, so the menu is made its child.
    auto *menu = new QMenu(m_delete);
    applyVeltoMenuStyle(menu);
    connect(menu->addAction(QStringLiteral("Delete category")), &QAction::triggered, this, &CategoryRow::deleteCategory);
    m_delete->setMenu(menu);
    line->addWidget(m_delete);
    line->addStretch(1);

    if (category.expanded) {
        // Pro Tools has its own variant; every other DAW gets the Logic Pro one.
        const auto variant = utility.currentDaw() == Daw::protools ? CategoryColorPicker::Variant::proTools
                                                                    : CategoryColorPicker::Variant::logicPro;
        // The preferences pointer is dereferenced here, so it must be set whenever a category is
        // unfolded; a folded row never touches it.
        m_picker = new CategoryColorPicker(variant, state, index, m_context.rebuild, *m_context.preferences, this);
        column->addWidget(m_picker);
    }
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    // The name is written with its alpha part, so a translucent separator colour stays
    // translucent.
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(hig.separator.name(QColor::HexArgb)));
    column->addStretch(1);
    column->addWidget(divider);
    // Unfolding adds 173 - 53 = 120 to the height. The stretch above the divider takes up what the
    // content leaves, which holds the divider at the bottom edge.
    setFixedHeight(category.expanded ? kExpandedHeight : kCollapsedHeight);
}

void CategoryRow::deleteCategory()
{
    StateContainer &state = *m_context.state;
    // The qualifier is needed: inside the class the plain name finds this method and not the free
    // function. The index belongs to the list as it stood before this call, so it is not used
    // again afterwards.
    velto::deleteCategory(state.instrumentClassProvider(), state.instrumentTypeProvider(), m_index);
    if (m_context.rebuild)
        m_context.rebuild();
}

QCoro::Task<void> CategoryRow::editInstruments()
{
    // The row can be destroyed while the dialog is open, so the task keeps a weak pointer to check
    // after the wait.
    QPointer<CategoryRow> self(this);
    StateContainer &state = *m_context.state;
    // Settled before the wait, while the row surely exists; without a function in the context, the
    // navigator is looked up from this widget.
    QPointer<Navigator> navigator = m_context.navigator ? m_context.navigator() : QPointer<Navigator>(Navigator::of(this));
    co_await showCustomInstrumentsDialog(navigator, state, m_index);
    // The dialog task gives no result, so the rebuild also follows a cancelled dialog.
    if (self && self->m_context.rebuild)
        self->m_context.rebuild();
}

} // namespace velto
