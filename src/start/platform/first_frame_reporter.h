#pragma once

// Reports the first painted frame of a widget on the error stream ("first
// frame painted", then the processor time the process has spent so far, all
// its threads, in milliseconds: "cpu_ms=21.4", and, when the program read it
// on entering main, the time spent before main, loading its libraries:
// "at_main_ms=8.1"), for the start-up benchmark: the program (with
// VELTO_REPORT_FIRST_FRAME set: its first screen, the window's first
// content) and the benchmark's bare window use this one reporter, so both
// are measured to the same point. Header only: the bare window links Qt
// alone.
//
// The frame counts once the widget or any widget inside it is painted: a
// screen covered by opaque children gets no paint event of its own, only
// its children do.

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>

namespace velto {

class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(QWidget *widget, std::function<void()> report = printReport)
        : QObject(widget), m_widget(widget), m_report(std::move(report))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The standard report, with the processor time the program read on
    // entering main (processorMs()).
    FirstFrameReporter(QWidget *widget, double atMainMs)
        : FirstFrameReporter(widget, [atMainMs] { printReportSince(atMainMs); })
    {
    }

    // The processor time the process has spent so far, all its threads.
    static double processorMs()
    {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
    }

    // The report line; `atMainMs` below zero when main did not read it.
    static QByteArray reportLine(double cpuMs, double atMainMs)
    {
        QByteArray line = "first frame painted cpu_ms=" + QByteArray::number(cpuMs, 'f', 2);
        if (atMainMs >= 0)
            line += " at_main_ms=" + QByteArray::number(atMainMs, 'f', 2);
        return line + '\n';
    }

    static void printReport() { printReportSince(-1); }

    // The report of a program that read processorMs() on entering main.
    static void printReportSince(double atMainMs)
    {
        // Read here, not by the benchmark when the line reaches it: by then
        // the work that follows the first frame has run for a while.
        std::fputs(reportLine(processorMs(), atMainMs).constData(), stderr);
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
