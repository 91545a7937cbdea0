#pragma once

#include "core/daw/logic/logic_local_server.h"
#include "features/export/prints/print_settings_card.h"
#include "features/export/prints/print_settings_seams.h"

#include <QSet>
#include <functional>
#include <optional>

class QLineEdit;

namespace velto {

class StateContainer;
class VeltoSwitch;

// "Time range" (Logic Pro): off, the print uses the range Logic proposes;
// on, Logic's cycle when the project has one, else a start and an end typed
// here as bar.beat.division.tick. Reads Logic's cycle and extent when made
// and on reload, and writes timeRangeOn, timeRangeStart and timeRangeEnd
// of the live export data.
class PrintTimeRangeSection : public PrintSettingsCard {
    Q_OBJECT
public:
    PrintTimeRangeSection(StateContainer &state, PrintSettingsSeams seams, std::function<void()> rebuild,
                          QWidget *parent = nullptr);

    // Reads the selection and applies it; only the first read sets the
    // switch.
    QCoro::Task<void> load(bool initial = false);
    void toggle(bool on);
    // Text typed in the "Start" or "End" field.
    void typed(const QString &label, const QString &text);

    bool loading() const { return m_loading; }
    const std::optional<LogicTimeSelection> &selection() const { return m_selection; }
    QString status() const;
    QSet<QString> invalidFields() const { return m_invalid; }
    bool switchEnabled() const;
    QLineEdit *field(const QString &label) const;
    // The texts on show in the body, in order.
    QStringList bodyTexts() const;

private:
    void refresh();

    StateContainer &m_state;
    PrintSettingsSeams m_seams;
    std::function<void()> m_rebuild{};
    bool m_loading = true;
    std::optional<LogicTimeSelection> m_selection;
    int m_generation = 0;
    QSet<QString> m_invalid;
    QLabel *m_status = nullptr;
    VeltoSwitch *m_switch = nullptr;
    QWidget *m_reload = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace velto
