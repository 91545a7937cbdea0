#pragma once

// Reports the first painted frame of a widget on the error stream ("first
// frame painted"), for the start-up benchmark: the program (with
// VELTO_REPORT_FIRST_FRAME set: its first screen, the window's first
// content) and the benchmark's bare window use this one reporter, so both
// are measured to the same point. Header only: the bare window links Qt
// alone.
//
// The frame counts once the widget or any widget inside it is painted: a
// screen covered by opaque children gets no paint event of its own, only
// its children do.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace velto {

class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(QWidget *widget, std::function<void()> report = printReport)
        : QObject(widget), m_widget(widget), m_report(std::move(report))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    static void printReport()
    {
        std::fputs("first frame painted\n", stderr);
        std::fflush(stderr);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_reported || event->type() != QEvent::Paint || !watched->isWidgetType() || !m_widget)
            return false;
        auto *painted = static_cast<QWidget *>(watched);
        if (painted != m_widget && !m_widget->isAncestorOf(painted))
            return false;
        m_reported = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The paint is flushed to the window right after this event.
        QTimer::singleShot(0, this, [this] { m_report(); });
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void()> m_report{};
    bool m_reported = false;
};

} // namespace velto
