#include "shared/widgets/screen_tab_order.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace velto {

namespace {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() &&
           w->isEnabled();
}

// The shown child widgets of `parent` in reading order.
QList<QWidget *> childrenInRows(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible())
            shown.append(w);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    QList<QWidget *> ordered;
    ordered.reserve(shown.size());
    qsizetype rowStart = 0;
    while (rowStart < shown.size()) {
        // A row: the widgets whose tops lie above the middle of its first.
        const QRect first = shown[rowStart]->geometry();
        const int middle = first.top() + std::max(1, first.height() / 2);
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < shown.size() && shown[rowEnd]->geometry().top() < middle)
            ++rowEnd;
        QList<QWidget *> row = shown.mid(rowStart, rowEnd - rowStart);
        std::stable_sort(row.begin(), row.end(),
                         [](const QWidget *a, const QWidget *b) { return a->geometry().left() < b->geometry().left(); });
        ordered.append(row);
        rowStart = rowEnd;
    }
    return ordered;
}

// Every shown widget under `w` (itself first) in reading order.
void collectShownInScreenOrder(QWidget *w, QList<QWidget *> &out)
{
    out.append(w);
    for (QWidget *child : childrenInRows(w))
        collectShownInScreenOrder(child, out);
}

QList<QWidget *> shownInScreenOrder(QWidget *scope)
{
    // Places are read from the widgets' geometry: lay out first what has
    // changed since the last pass of the event loop (a row shown, moved or
    // unfolded just now), or a control would be placed where it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> out;
    if (scope && scope->isVisible())
        collectShownInScreenOrder(scope, out);
    return out;
}

} // namespace

QList<QWidget *> screenTabOrder(QWidget *scope)
{
    QList<QWidget *> out = shownInScreenOrder(scope);
    out.removeIf([](const QWidget *w) { return !takesTab(w); });
    return out;
}

QWidget *nextInScreenTabOrder(QWidget *scope, QWidget *from, bool next)
{
    // From where `from` shows, also when it takes no Tab itself (a control
    // a click gave the focus to).
    const QList<QWidget *> shown = shownInScreenOrder(scope);
    const qsizetype n = shown.size();
    const qsizetype at = from ? shown.indexOf(from) : -1;
    for (qsizetype step = 1; step <= n; ++step) {
        const qsizetype i = at < 0 ? (next ? step - 1 : n - step)
                                   : (at + (next ? step : n - step % n)) % n;
        if (takesTab(shown[i]))
            return shown[i];
    }
    return nullptr;
}

void focusByTab(QWidget *to, bool next)
{
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *w = to->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(to))
            area->ensureWidgetVisible(to);
    }
}

} // namespace velto
