#pragma once

#include "features/export/prints/print_settings_card.h"
#include "features/export/prints/print_settings_seams.h"

#include <functional>

class QLineEdit;

namespace velto {

class DestinationPicker;
class PrintSettingPicker;
class StateContainer;
class VeltoCheckbox;
class VeltoTextButton;

inline const QString kTimelineRecallTooltip = QStringLiteral(
    "This feature applies only to the Shortcut Print flow. When enabled, Velto uses the timeline selection that the "
    "user decides for each print. If disabled, Velto uses the Pro Tools standard selection instead.");
inline const QString kMasterMuteReason =
    QStringLiteral("If at least one of your prints is set to Mute, Bounce in Master is required.");
inline const QString kMasterExportableReason = QStringLiteral("Some selected tracks are not exportable without master.");

// "File configuration": the base file name, the bounce method and, on Pro
// Tools, the mix source and the timeline recall; on Logic Pro "Bounce in
// Master", which the dialog may lock on. Every control changes the live
// export data, then asks the dialog to rebuild.
class PrintFileSettingsSection : public PrintSettingsCard {
    Q_OBJECT
public:
    PrintFileSettingsSection(StateContainer &state, PrintSettingsSeams seams, std::function<void()> rebuild,
                             bool masterChangeable, bool anyMute, QWidget *parent = nullptr);

    // Builds the fields again from the live data (the name field stays).
    void refresh();

    // The labels of the fields on show, in order.
    QStringList fieldLabels() const;
    QLineEdit *nameField() const { return m_name; }
    PrintSettingPicker *methodPicker() const { return m_method; }
    PrintSettingPicker *timelineRecallPicker() const { return m_recall; }
    // The mix source's picker (Pro Tools only).
    DestinationPicker *mixSourceButton() const { return m_mixSource; }
    VeltoCheckbox *masterBox() const { return m_master; }
    // The reason shown beside a locked "Bounce in Master"; empty when free.
    QString masterLockReason() const { return m_masterReason; }

    // The refresh beside the mix source.
    QCoro::Task<void> refreshMixSource();

private:
    StateContainer &m_state;
    PrintSettingsSeams m_seams;
    std::function<void()> m_rebuild{};
    bool m_masterChangeable;
    bool m_anyMute;
    QLineEdit *m_name = nullptr;
    QWidget *m_fields = nullptr;
    QStringList m_labels;
    PrintSettingPicker *m_method = nullptr;
    PrintSettingPicker *m_recall = nullptr;
    DestinationPicker *m_mixSource = nullptr;
    VeltoCheckbox *m_master = nullptr;
    QString m_masterReason;
};

} // namespace velto
