#pragma once

#include "features/export/prints/print_settings_card.h"

#include <functional>

namespace velto {

class CustomCircularButton;
class PrintSettingPicker;
class PrintSettingToggle;
class StateContainer;
class VeltoCheckbox;

inline constexpr int kMaxAudioFormats = 6;

// The selected format tab, kept within the formats held (0 when there are
// none); a stored index outside them is written back clamped.
int clampedAudioFormatIndex(StateContainer &state);

// The sample-rate option shown for a rate: the first option of the same
// whole kHz, else 48 kHz.
int shownSampleRate(int hz);

// "Audio format": one numbered tab per output format (at most six, the
// first cannot be deleted) and the controls of the format on show: type,
// bit depth or MP3 quality, normalize (Logic Pro), sample rate, the "Add
// suffix format" switch on the first tab, and Logic Pro's bounce options.
class PrintAudioFormatSection : public PrintSettingsCard {
    Q_OBJECT
public:
    PrintAudioFormatSection(StateContainer &state, std::function<void()> rebuild, QWidget *parent = nullptr);

    void refresh();

    // The tab row.
    void selectTab(int index);
    void addFormat();
    // The close mark of a tab: asks, then deletes.
    QCoro::Task<void> deleteFormat(int index);
    // The deletion itself, as "Delete" runs it.
    void removeFormat(int index);

    QList<CustomCircularButton *> tabs() const { return m_tabs; }
    bool addButtonShown() const { return m_addShown; }
    QStringList pickerLabels() const;
    PrintSettingPicker *picker(const QString &label) const;
    QStringList checkRowLabels() const { return m_checkLabels; }
    void tapCheckRow(const QString &label);
    PrintSettingToggle *suffixToggle() const { return m_suffix; }

private:
    QWidget *tabRow();

    StateContainer &m_state;
    std::function<void()> m_rebuild{};
    QWidget *m_tabsHost = nullptr;
    QWidget *m_content = nullptr;
    QList<CustomCircularButton *> m_tabs;
    bool m_addShown = false;
    QList<PrintSettingPicker *> m_pickers;
    QStringList m_checkLabels;
    QList<VeltoCheckbox *> m_checkBoxes;
    PrintSettingToggle *m_suffix = nullptr;
};

} // namespace velto
