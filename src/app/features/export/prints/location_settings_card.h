#pragma once

#include "features/export/prints/print_settings_card.h"
#include "features/export/prints/print_settings_seams.h"

#include <functional>

class QLabel;

namespace velto {

class StateContainer;
class VeltoTextButton;

// "Location": the output folder box with "Choose", and, while the upload
// service is active, the button that opens its library.
class LocationSettingsCard : public PrintSettingsCard {
    Q_OBJECT
public:
    LocationSettingsCard(StateContainer &state, PrintSettingsSeams seams, std::function<void()> rebuild,
                         QWidget *parent = nullptr);

    void refresh();
    // "Choose": the folder picker, then the new location.
    QCoro::Task<void> chooseFolder();
    // The upload service's button: its library, then a rebuild.
    QCoro::Task<void> openZaridoLibrary();

    QLabel *pathBox() const { return m_path; }
    VeltoTextButton *zaridoButton() const { return m_zarido; }

private:
    StateContainer &m_state;
    PrintSettingsSeams m_seams;
    std::function<void()> m_rebuild{};
    QWidget *m_content = nullptr;
    QLabel *m_path = nullptr;
    VeltoTextButton *m_zarido = nullptr;
};

} // namespace velto
