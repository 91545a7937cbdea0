#pragma once

// Reports the first painted frame of a widget on the error stream ("first
// frame painted"), for the start-up benchmark: the program (with
// VELTO_REPORT_FIRST_FRAME set: its first screen, the window's first
// content) and the benchmark's bare window use this one reporter, so both
// are measured to the same point. Header only: the bare window links Qt
// alone.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace velto {

class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Paint) {
            m_reported = true;
            watched->removeEventFilter(this);
            // The paint is flushed to the window right after this event.
            QTimer::singleShot(0, this, [] {
                std::fputs("first frame painted\n", stderr);
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace velto
