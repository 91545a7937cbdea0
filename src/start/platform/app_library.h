#pragma once

#include "platform/instance_socket.h"

#include <QString>

namespace velto {

class MainWindow;

// The program paints its first frame before it loads the App library (most
// of the program: the services, the screens, the composition); then it
// opens the library and calls one of its entries by name. The library is
// the file beside this start library: libApp.so (libApp.dylib on a Mac).

// Both sides check it: a library of another build of the program is not
// started.
inline constexpr int kAppLibraryVersion = 1;

// What the program hands the App library when it starts it.
struct ProgramStart {
    // Shown, with the start screen in it.
    MainWindow *window = nullptr;
    // The single-instance socket the program claimed before it showed the
    // window (not taken: a taken one means a later launch).
    InstanceClaim instance;
    // A development build (the program bundles the development .env): the
    // end-to-end roads' stand-ins listen on ports of their own and name them
    // in the environment, with a .env of theirs. A deployment's program
    // passes false and talks to its peers' standard addresses.
    bool developmentPeers = false;
};

// "velto_start": builds the program's services around the window and starts
// the application (returns at once; the event loop runs it). False when the
// library belongs to another build.
using AppStartEntry = bool (*)(int version, ProgramStart *start);
inline constexpr char kAppStartEntry[] = "velto_start";

// "velto_hand_over": a later launch hands its link argument to the running
// program and asks it to show its window. The program's exit code.
using AppHandOverEntry = int (*)(int version);
inline constexpr char kAppHandOverEntry[] = "velto_hand_over";

// "velto_finish": after the event loop, while what it uses still exists:
// ends the work still waiting.
using AppFinishEntry = void (*)();
inline constexpr char kAppFinishEntry[] = "velto_finish";

// Loads the App library (once) and returns its entry `name`, or null with
// the reason in `problem` (the file is missing or cannot be loaded, or it
// lacks the entry).
void *appLibraryEntry(const char *name, QString &problem);

template <typename Entry>
Entry appEntry(const char *name, QString &problem)
{
    return reinterpret_cast<Entry>(appLibraryEntry(name, problem));
}

} // namespace velto
