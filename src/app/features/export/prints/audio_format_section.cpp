/*
 * Builds the card that edits the output formats of an export: a tab row picks one format, and the
 * controls below it show that format's settings. The state container holds the formats and the
 * selected index; the widgets only mirror them and are thrown away on each refresh. A user change
 * goes into the state first, then the rebuild callback passed to the constructor runs, and showing
 * the new state is left to it. Handlers therefore keep a format's index rather than its address,
 * and look the format up again when they fire.
 */
#include "features/export/prints/audio_format_section.h"

#include "core/models/audio_format_list.h"
#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/print_setting_picker.h"
#include "features/export/prints/print_widgets.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/custom_circular_button.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_checkbox.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

// Picker options in display order. Each has a different whole kHz (44, 48, 88, 96, 176, 192),
// which lets shownSampleRate match on that number alone.
const QList<std::pair<int, QString>> kSampleRates{
    {44100, QStringLiteral("44.1 kHz")}, {48000, QStringLiteral("48 kHz")},   {88200, QStringLiteral("88.2 kHz")},
    {96000, QStringLiteral("96 kHz")},   {176400, QStringLiteral("176.4 kHz")}, {192000, QStringLiteral("192 kHz")}};

} // namespace

int clampedAudioFormatIndex(StateContainer &state)
{
    const int count = int(state.exportAudioFormatsProvider()->formats.size());
    const int stored = state.selectedAudioFormatIndexProvider().value();
    // The empty case is split off because std::clamp is undefined when the upper bound, here -1,
    // lies below the lower one. With three formats a stored 4 becomes 2 and a stored -1 becomes 0.
    const int clamped = count == 0 ? 0 : std::clamp(stored, 0, count - 1);
    // Writes only on a difference, so drawing the card with a valid index leaves the state
    // untouched.
    if (clamped != stored)
        state.selectedAudioFormatIndexProvider().set(clamped);
    return clamped;
}

int shownSampleRate(int hz)
{
    // Integer division drops the part below 1 kHz: 44056 and 44100 both give 44 and show as 44.1
    // kHz, while 22050 gives 22, matches nothing and falls through to 48000.
    for (const auto &[rate, label] : kSampleRates)
        if (rate / 1000 == hz / 1000)
            return rate;
    return 48000;
}

PrintAudioFormatSection::PrintAudioFormatSection(StateContainer &state, std::function<void()> rebuild,
                                                 QWidget *parent)
    : PrintSettingsCard(QStringLiteral("Audio format"), nullptr, parent), m_state(state), m_rebuild(std::move(rebuild))
{
    setObjectName(QStringLiteral("audioFormatCard"));
    // The tabs sit at the right end of the title row.
    m_tabsHost = new QWidget;
    new QHBoxLayout(m_tabsHost);
    m_tabsHost->layout()->setContentsMargins(0, 0, 0, 0);
    // Relies on the first item of the card's layout being the title row; changing that order in
    // the base card would affect where the tabs go.
    if (auto *titleRow = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        titleRow->addWidget(m_tabsHost);
    m_content = new QWidget;
    body()->addWidget(m_content);
    // Must come last, since refresh fills both host widgets created above.
    refresh();
}

// Rebuilds the tabs and controls from the state. The order matters: old widgets go first, then the
// lists that pointed at them, then the new controls are added and recorded.
void PrintAudioFormatSection::refresh()
{
    clearLayout(m_tabsHost->layout());
    m_tabsHost->layout()->addWidget(tabRow());
    // A QWidget accepts a new layout only when it has none, so the old one has to be deleted, not
    // just emptied, before the column below is installed.
    if (QLayout *old = m_content->layout()) {
        clearLayout(old);
        delete old;
    }
    m_pickers.clear();
    m_checkLabels.clear();
    m_checkBoxes.clear();
    m_suffix = nullptr;

    AudioFormatList &list = m_state.exportAudioFormatsProvider().value();
    ExportDataModel &data = m_state.exportProvider().value();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // With no formats the card keeps its tab row, and the picker and checkbox lists stay empty
    // with a null suffix toggle.
    if (list.formats.empty())
        return;
    const int index = clampedAudioFormatIndex(m_state);
    // Valid only while this method builds the controls. Adding or removing formats can move the
    // elements, so no handler may capture this pointer.
    MultipleAudioFormatModel *format = &list.formats[size_t(index)];
    // True for every DAW other than Pro Tools, not just for a positive match on Logic Pro.
    const bool logic = m_state.utilityStatesProvider().currentDaw() != Daw::protools;

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    // Adds a picker to the grid and ties it to one setter. The bounds check covers a change that
    // arrives after the list has shrunk; the rebuild runs either way.
    auto add = [&](PrintSettingPicker *picker, auto apply) {
        connect(picker, &PrintSettingPicker::changed, this, [this, index, apply](const QVariant &v) {
            AudioFormatModels &formats = m_state.exportAudioFormatsProvider()->formats;
            if (size_t(index) < formats.size())
                apply(formats[size_t(index)], v);
            m_rebuild();
        });
        // The count before appending is the new picker's position, filled three to a row: the
        // fourth picker has n = 3 and lands in row 1, column 0.
        const int n = int(m_pickers.size());
        grid->addWidget(picker, n / 3, n % 3);
        m_pickers << picker;
    };

    add(new PrintSettingPicker(QStringLiteral("Type"), int(format->audioFormat),
                               {{int(AudioFormat::wav), QStringLiteral("WAV")},
                                {int(AudioFormat::aiff), QStringLiteral("AIF")},
                                {int(AudioFormat::mp3), QStringLiteral("MP3")}}),
        [](MultipleAudioFormatModel &f, const QVariant &v) { f.setAudioFormat(AudioFormat(v.toInt())); });
    if (format->audioFormat == AudioFormat::mp3)
        add(new PrintSettingPicker(QStringLiteral("MP3 quality"), int(format->mp3Quality),
                                   {{int(MP3Quality::low), QStringLiteral("Low (128 kbps)")},
                                    {int(MP3Quality::medium), QStringLiteral("Medium (192 kbps)")},
                                    {int(MP3Quality::high), QStringLiteral("High (320 kbps)")}}),
            [](MultipleAudioFormatModel &f, const QVariant &v) { f.setMp3Quality(MP3Quality(v.toInt())); });
    else
        add(new PrintSettingPicker(QStringLiteral("Bit depth"), format->bitDepth,
                                   {{16, QStringLiteral("16 Bit")}, {24, QStringLiteral("24 Bit")},
                                    {32, QStringLiteral("32 Bit")}}),
            [](MultipleAudioFormatModel &f, const QVariant &v) { f.setBitDepth(v.toInt()); });
    if (logic)
        add(new PrintSettingPicker(QStringLiteral("Normalize"), int(format->normalize),
                                   {{int(Normalize::off), QStringLiteral("Off")},
                                    {int(Normalize::overload), QStringLiteral("Overload Protection")},
                                    {int(Normalize::on), QStringLiteral("On")}}),
            [](MultipleAudioFormatModel &f, const QVariant &v) { f.setNormalize(Normalize(v.toInt())); });
    // Pro Tools gets the sample rate in every case, Logic Pro only when the master is included.
    if (!logic || data.includeMaster) {
        QList<PickerItem> rates;
        for (const auto &[rate, label] : kSampleRates)
            rates << PickerItem{rate, label};
        // The matched option is for display only; the stored rate stays as it is until the picker
        // reports a change.
        add(new PrintSettingPicker(QStringLiteral("Sample rate"), shownSampleRate(format->sampleRate), rates),
            [](MultipleAudioFormatModel &f, const QVariant &v) { f.setSampleRate(v.toInt()); });
    }

    // The divider is drawn only if something follows it: the suffix toggle on the first tab or the
    // Logic Pro checkboxes. A second tab under Pro Tools has neither.
    if (index == 0 || logic) {
        auto *line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(appTheme().hairline.name(QColor::HexArgb)));
        column->addWidget(line);
    }
    // The suffix setting belongs to the whole export, not to one format, so it appears on the
    // first tab only.
    if (index == 0) {
        m_suffix = new PrintSettingToggle(QStringLiteral("Add suffix format"), data.usePrefixSampleRate);
        m_suffix->setFixedWidth(220);
        connect(m_suffix, &PrintSettingToggle::changed, this, [this](bool on) {
            m_state.exportProvider()->usePrefixSampleRate = on;
            m_rebuild();
        });
        column->addWidget(m_suffix);
    }
    if (logic) {
        struct Row {
            QString label;
            bool value;
            void (MultipleAudioFormatModel::*toggle)();
            bool shown;
        };
        const bool master = data.includeMaster;
        // Including the master hides the automation and effects options; the second cycle pass
        // needs both the master and the online method. Without the master four boxes show, with
        // master and online three.
        const QList<Row> rows{
            {QStringLiteral("Include Audio Tail"), format->includeAudioTail, &MultipleAudioFormatModel::toggleIncludeTailLogic, true},
            {QStringLiteral("Include Automations"), format->includeAutomations, &MultipleAudioFormatModel::toggleIncludeAutomations, !master},
            {QStringLiteral("Add to Project"), format->addToProject, &MultipleAudioFormatModel::toggleAddToProject, true},
            {QStringLiteral("Bypass Effects"), format->bypassEffects, &MultipleAudioFormatModel::toggleBypassPlugins, !master},
            {QStringLiteral("2nd Cycle Pass"), format->bounceSecondCyclePass,
             &MultipleAudioFormatModel::toggleBounceSecondCycleLogic, master && data.method == Method::online},
        };
        auto *wrap = new QHBoxLayout;
        wrap->setSpacing(14);
        for (const Row &r : rows) {
            if (!r.shown)
                continue;
            auto *box = new VeltoCheckbox(r.value);
            box->setAccessibleName(r.label);
            // Copied out because the rows are local to this method, while the handler outlives it.
            const auto toggle = r.toggle;
            // Ignores the value the signal carries and flips the model's own flag, so each signal
            // must stand for exactly one change.
            connect(box, &VeltoCheckbox::toggled, this, [this, index, toggle] {
                AudioFormatModels &formats = m_state.exportAudioFormatsProvider()->formats;
                if (size_t(index) < formats.size())
                    (formats[size_t(index)].*toggle)();
                m_rebuild();
            });
            wrap->addWidget(box);
            wrap->addWidget(themedLabel(r.label, 13, QFont::Normal, Qt::white));
            m_checkLabels << r.label;
            m_checkBoxes << box;
        }
        wrap->addStretch(1);
        column->addLayout(wrap);
    }
}

QWidget *PrintAudioFormatSection::tabRow()
{
    m_tabs.clear();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("formatTabs"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const int count = int(m_state.exportAudioFormatsProvider()->formats.size());
    // Clamping happens here before the controls are built, so the highlighted tab and the format
    // shown below it agree.
    const int selected = clampedAudioFormatIndex(m_state);
    for (int i = 0; i < count; ++i) {
        auto *tab = new CustomCircularButton({.number = i + 1, .active = i == selected, .removable = i > 0});
        tab->setAccessibleName(QStringLiteral("Audio format %1").arg(i + 1));
        connect(tab, &CustomCircularButton::clicked, this, [this, i] { selectTab(i); });
        connect(tab, &CustomCircularButton::closeClicked, this,
                [this, i] { spawnGuarded(deleteFormat(i), QStringLiteral("deleteAudioFormat")); });
        h->addWidget(tab);
        m_tabs << tab;
    }
    m_addShown = count < kMaxAudioFormats;
    if (m_addShown) {
        auto *plus = new PrintRowAction(PrintIcon::add, QStringLiteral("Add audio format"));
        plus->setObjectName(QStringLiteral("addAudioFormat"));
        connect(plus, &PrintRowAction::clicked, this, [this] { addFormat(); });
        h->addWidget(plus);
    }
    return row;
}

void PrintAudioFormatSection::selectTab(int index)
{
    // Choosing the tab already on show skips the rebuild, which would otherwise replace the
    // controls for nothing.
    if (index == m_state.selectedAudioFormatIndexProvider().value())
        return;
    m_state.selectedAudioFormatIndexProvider().set(index);
    m_rebuild();
}

void PrintAudioFormatSection::addFormat()
{
    // Repeats the limit that hides the add button, because this method can also be called
    // directly.
    if (m_state.exportAudioFormatsProvider()->formats.size() >= size_t(kMaxAudioFormats))
        return;
    m_state.exportAudioFormatsProvider()->addAudioFormat();
    m_rebuild();
}

QCoro::Task<void> PrintAudioFormatSection::deleteFormat(int index)
{
    if (m_state.exportAudioFormatsProvider()->formats.size() <= 1 || index <= 0)
        co_return;
    // The section may be destroyed while the dialog is open, so the closure holds a guarded
    // pointer and does nothing once the section is gone.
    QPointer<PrintAudioFormatSection> self(this);
    // Built before the wait: a closure made inside a co_await expression
    // can be destroyed twice (GCC 12).
    const std::function<void()> remove = [self, index] {
        if (self)
            self->removeFormat(index);
    };
    co_await showDeleteConfirmationDialog(Navigator::rootOf(this), remove);
}

void PrintAudioFormatSection::removeFormat(int index)
{
    // The first format has no close mark: one always remains.
    if (index <= 0)
        return;
    AudioFormatList &list = m_state.exportAudioFormatsProvider().value();
    // Comparing sizes shows whether the list really dropped the format; if it did not, selection
    // and display stay as they are.
    const qsizetype before = qsizetype(list.formats.size());
    list.removeAudioFormatAt(index);
    if (qsizetype(list.formats.size()) == before)
        return;
    // Keeps the same format selected when an earlier one goes: with 3 selected, deleting 1 gives
    // 2. Deleting the selected format moves to its left neighbour, and deleting a later one
    // changes nothing.
    const int selected = m_state.selectedAudioFormatIndexProvider().value();
    int next = selected;
    if (index == selected)
        next = std::max(0, index - 1);
    else if (index < selected)
        next = selected - 1;
    m_state.selectedAudioFormatIndexProvider().set(next);
    m_rebuild();
}

QStringList PrintAudioFormatSection::pickerLabels() const
{
    QStringList out;
    for (PrintSettingPicker *p : m_pickers)
        out << p->label();
    return out;
}

// Finds only pickers built by the last refresh, so "Bit depth" gives null while the format is MP3.
PrintSettingPicker *PrintAudioFormatSection::picker(const QString &label) const
{
    for (PrintSettingPicker *p : m_pickers)
        if (p->label() == label)
            return p;
    return nullptr;
}

void PrintAudioFormatSection::tapCheckRow(const QString &label)
{
    // Labels and boxes are appended in pairs, so one index serves both lists. A hidden or unknown
    // label gives -1 and is ignored.
    const int i = int(m_checkLabels.indexOf(label));
    // Emits the box's signal directly, which runs the same handler as a user's toggle; the box
    // itself is not changed here.
    if (i >= 0)
        emit m_checkBoxes[i]->toggled(!m_checkBoxes[i]->value());
}

} // namespace velto
