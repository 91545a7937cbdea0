#pragma once

// Work that can wait until the program's first screen is on the screen.
//
// Start-up closes the gate before it builds the first screen; the screen
// opens it once its first frame has been painted (the gate opens by itself
// after its latest time otherwise). Work handed over while the gate is
// closed runs when it opens, in the order it was handed over, and only if
// its context object still exists then. While the gate is open (always,
// unless start-up closed it) work runs at once, inside the call.
//
// What waits here: processes, the keyring, network requests, and fonts and
// pictures that the first frame does not show. The gate's one instance lives
// in the App library (first_frame_gate.cpp), shared by every user.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace velto {

namespace detail {
struct FirstFrameGate {
    struct Waiting {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> work{};
    };
    bool closed = false;
    // Holds that keep the gate closed past the first frame, and whether the
    // frame (or the latest time) came while one stood.
    int holds = 0;
    bool releaseDue = false;
    std::vector<Waiting> waiting;
    // Work for the first frame itself, not for the gate: it runs when the
    // frame (or the latest time) comes, holds or not.
    std::vector<Waiting> painted;
    QPointer<QTimer> latest;
};

// The one gate. Defined out of line: the App library is compiled without
// unique symbols (src/app/CMakeLists.txt), so a function-local static of an
// inline function would be one object in libApp and another in each
// program or test.
FirstFrameGate &firstFrameGate();
} // namespace detail

// Opens the gate and runs the work that waited, in order. Work handed over
// by that work runs at once. While a FirstFrameGateHold stands the gate
// stays closed; it opens when the last hold ends.
inline void releaseAfterFirstFrame()
{
    detail::FirstFrameGate &gate = detail::firstFrameGate();
    if (!gate.closed)
        return;
    // The frame (or the latest time) has come: what waited for it runs now,
    // and what is handed over from here on runs at once.
    gate.releaseDue = true;
    const std::vector<detail::FirstFrameGate::Waiting> painted = std::exchange(gate.painted, {});
    for (const detail::FirstFrameGate::Waiting &w : painted)
        if (w.work && (!w.hasContext || w.context))
            w.work();
    if (gate.holds > 0)
        return;
    gate.releaseDue = false;
    gate.closed = false;
    if (gate.latest)
        gate.latest->deleteLater();
    const std::vector<detail::FirstFrameGate::Waiting> waiting = std::exchange(gate.waiting, {});
    for (const detail::FirstFrameGate::Waiting &w : waiting) {
        if (w.hasContext && !w.context)
            continue;
        if (w.work)
            w.work();
    }
}

// Closes the gate (when open); it opens by itself after `latestMs` unless
// the first frame opened it before.
inline void holdUntilFirstFrame(int latestMs)
{
    detail::FirstFrameGate &gate = detail::firstFrameGate();
    if (gate.closed)
        return;
    gate.closed = true;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        auto *timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, app, [] { releaseAfterFirstFrame(); });
        timer->start(latestMs);
        gate.latest = timer;
    }
}

// Keeps a closed gate closed, past its first frame and its latest time,
// for as long as it stands: work that must come before what waits at the
// gate (start-up's permission requests before the sign-in screen's own
// processes) while the first screen is already painted. It has no effect
// on an open gate.
class FirstFrameGateHold {
public:
    FirstFrameGateHold() { ++detail::firstFrameGate().holds; }
    ~FirstFrameGateHold()
    {
        detail::FirstFrameGate &gate = detail::firstFrameGate();
        if (--gate.holds == 0 && gate.releaseDue)
            releaseAfterFirstFrame();
    }
    FirstFrameGateHold(const FirstFrameGateHold &) = delete;
    FirstFrameGateHold &operator=(const FirstFrameGateHold &) = delete;
};

// True unless start-up closed the gate and the first frame is not painted.
inline bool firstFrameShown() { return !detail::firstFrameGate().closed; }

// True once the first frame is painted (or the latest time came), also while
// a FirstFrameGateHold keeps the gate closed.
inline bool firstFramePainted()
{
    const detail::FirstFrameGate &gate = detail::firstFrameGate();
    return !gate.closed || gate.releaseDue;
}

// Runs `work` when the first frame is painted (or the latest time comes),
// whether or not a FirstFrameGateHold keeps the gate closed after it; at
// once when that has happened. For what the holder itself must do after the
// frame: start-up's permission requests, which start processes.
inline void whenFirstFramePainted(QObject *context, std::function<void()> work)
{
    if (firstFramePainted()) {
        if (work)
            work();
        return;
    }
    detail::firstFrameGate().painted.push_back({QPointer<QObject>(context), context != nullptr, std::move(work)});
}

// Runs `work` now while the gate is open, else when it opens, provided that
// `context` (when given) still exists then.
inline void afterFirstFrame(QObject *context, std::function<void()> work)
{
    detail::FirstFrameGate &gate = detail::firstFrameGate();
    if (!gate.closed) {
        if (work)
            work();
        return;
    }
    gate.waiting.push_back({QPointer<QObject>(context), context != nullptr, std::move(work)});
}

} // namespace velto
