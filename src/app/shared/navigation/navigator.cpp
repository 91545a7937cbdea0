#include "shared/navigation/navigator.h"

#include "core/logging/log.h"

#include <QResizeEvent>
#include <algorithm>
#include <QStackedLayout>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {
QPointer<Navigator> &rootRef()
{
    static QPointer<Navigator> root;
    return root;
}

QCoro::Task<QVariant> awaitCompletion(std::shared_ptr<RouteCompletion> completion)
{
    if (!completion->done())
        co_await qCoro(completion.get(), &RouteCompletion::completed);
    co_return completion->result();
}
} // namespace

Navigator *rootNavigator() { return rootRef(); }
void setRootNavigator(Navigator *navigator) { rootRef() = navigator; }

void popIfTop(Navigator *navigator, const QWidget *widget, const QVariant &value)
{
    if (navigator && widget && navigator->top().widget == widget)
        navigator->pop(value);
}

Navigator::Navigator(QWidget *parent) : QWidget(parent)
{
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Awaiters of routes that never popped learn that they are gone.
    for (Route &r : m_routes)
        r.completion->complete({});
}

Navigator::Route &Navigator::add(QWidget *widget, const QString &name, bool popup)
{
    Route route;
    route.name = name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
    route.widget = widget;
    route.popup = popup;
    route.completion = std::make_shared<RouteCompletion>();
    if (popup) {
        auto *scrim = new QWidget(this);
        scrim->setObjectName(QStringLiteral("popupScrim"));
        scrim->setAttribute(Qt::WA_StyledBackground, true);
        scrim->setStyleSheet(QStringLiteral("#popupScrim { background-color: rgba(0, 0, 0, 138); }"));
        widget->setParent(scrim);
        route.scrim = scrim;
        scrim->setGeometry(rect());
        scrim->show();
        scrim->raise();
        widget->adjustSize();
        widget->show();
    } else {
        m_pages->addWidget(widget);
        m_pages->setCurrentWidget(widget);
        // Pop-ups stay over pages pushed beneath them.
        for (const Route &r : m_routes)
            if (r.scrim)
                r.scrim->raise();
    }
    m_routes.append(route);
    layoutPopups();
    emit routePushed(m_routes.last().name, popup);
    return m_routes.last();
}

bool Navigator::holds(const QString &name) const
{
    return std::any_of(m_routes.begin(), m_routes.end(), [&](const Route &r) { return r.name == name; });
}

std::shared_ptr<RouteCompletion> Navigator::addPage(QWidget *page, const QString &name)
{
    const QString routeName = name.isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : name;
    if (holds(routeName)) {
        logDebug(QStringLiteral("A page named ") + routeName + QStringLiteral(" is open already; no second one is shown"));
        delete page;
        return nullptr;
    }
    return add(page, routeName, false).completion;
}

void Navigator::push(QWidget *page, const QString &name) { addPage(page, name); }

QCoro::Task<QVariant> Navigator::pushAndWait(QWidget *page, const QString &name)
{
    auto completion = addPage(page, name);
    if (!completion)
        co_return QVariant();
    co_return co_await awaitCompletion(completion);
}

QCoro::Task<QVariant> Navigator::pushAgainAndWait(QWidget *page, const QString &name)
{
    auto completion = add(page, name, false).completion;
    co_return co_await awaitCompletion(completion);
}

QCoro::Task<QVariant> Navigator::showDialog(QWidget *dialog, const QString &name)
{
    auto completion = add(dialog, name, true).completion;
    co_return co_await awaitCompletion(completion);
}

void Navigator::showDialogNoWait(QWidget *dialog, const QString &name) { add(dialog, name, true); }

void Navigator::removeTop(const QVariant &result)
{
    Route route = m_routes.takeLast();
    if (route.popup) {
        if (route.scrim)
            route.scrim->deleteLater();
    } else if (route.widget) {
        m_pages->removeWidget(route.widget);
        route.widget->deleteLater();
    }
    // The page below a popped page comes back.
    for (int i = m_routes.size() - 1; i >= 0; --i) {
        if (!m_routes[i].popup && m_routes[i].widget) {
            m_pages->setCurrentWidget(m_routes[i].widget);
            break;
        }
    }
    emit routePopped(route.name, route.popup);
    route.completion->complete(result);
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    removeTop(result);
    return true;
}

void Navigator::popUntil(const std::function<bool(const RouteInfo &)> &predicate)
{
    while (canPop() && !predicate(top()))
        removeTop({});
}

void Navigator::replaceAll(QWidget *page, const QString &name)
{
    while (!m_routes.isEmpty())
        removeTop({});
    add(page, name, false);
}

void Navigator::replaceTop(QWidget *page, const QString &name)
{
    if (!m_routes.isEmpty())
        removeTop({});
    add(page, name, false);
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *nav = qobject_cast<Navigator *>(w))
            return nav;
    return nullptr;
}

RouteInfo Navigator::info(int index) const
{
    const Route &r = m_routes[index];
    return RouteInfo{r.name, r.widget, r.popup, index == 0};
}

RouteInfo Navigator::top() const { return m_routes.isEmpty() ? RouteInfo{} : info(m_routes.size() - 1); }

QList<RouteInfo> Navigator::routes() const
{
    QList<RouteInfo> out;
    for (int i = 0; i < m_routes.size(); ++i)
        out.append(info(i));
    return out;
}

QWidget *Navigator::currentPage() const { return m_pages->currentWidget(); }

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPopups();
}

void Navigator::layoutPopups()
{
    for (const Route &r : m_routes) {
        if (!r.scrim || !r.widget)
            continue;
        r.scrim->setGeometry(rect());
        QSize wanted = r.widget->sizeHint();
        if (!wanted.isValid() || wanted.isEmpty())
            wanted = r.widget->size();
        // Centred by the size it will take: a fixed width wins over a wider hint.
        wanted = wanted.expandedTo(r.widget->minimumSize()).boundedTo(r.widget->maximumSize());
        QRect box(QPoint(0, 0), wanted.boundedTo(size()));
        box.moveCenter(rect().center());
        r.widget->setGeometry(box);
    }
}

} // namespace velto
