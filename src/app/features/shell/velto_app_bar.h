#pragma once

#include <functional>

#include "core/models/daw.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace velto {

class PreferenceStore;

class ModuleNavigation;
class StateContainer;
class ElegantSwitch;

// What the session line of the top bar shows.
enum class SessionLineKind { empty, opening, noSession, multiple, session };

struct SessionLine {
    SessionLineKind kind = SessionLineKind::empty;
    QString prefix; // "Current Pro Tools session: " or "Current Logic Pro project: "
    QString text;
    bool tappable = false;
};

// The line for the session name, the opening flag and the DAW values.
SessionLine sessionLineFor(const QString &name, bool opening, bool ready, Daw currentDaw, RunningDaw daw,
                           double sampleRateKhz, const QString &bitDepth);

// The bar at the top of every module screen: the module's settings button,
// a divider and the current-session line with the module control at its
// right end (the Routing switch, the export refresh or "Move tracks").
class VeltoAppBar : public QWidget {
    Q_OBJECT
public:
    struct Flags {
        bool ready = false;
        bool hideRoutingToggle = false;
        bool showExportRefresh = false;
    };

    // The switches are remembered in `preferences`, which outlives the bar.
    VeltoAppBar(ModuleNavigation &navigation, Flags flags, PreferenceStore &preferences, QWidget *parent = nullptr);

    void setReady(bool ready);
    SessionLine line() const;

    // The session line's tap: opens the chooser for the detected DAW.
    void tapSessionLine();

    // Builds the rows again from the state.
    void rebuild();

private:
    QWidget *buildModuleControl();
    void setRouting(bool on);
    // Stores a switch; a failed write is said in a snack bar.
    void keepSwitch(const std::function<void()> &write);
    void setMoveTracks(bool on);
    void refreshOutputs();
    void refreshExport();

    ModuleNavigation &m_navigation;
    StateContainer &m_state;
    PreferenceStore &m_preferences;
    Flags m_flags;
    QHBoxLayout *m_firstRow = nullptr;
    QHBoxLayout *m_lineRow = nullptr;
};

} // namespace velto
