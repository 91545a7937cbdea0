/*
 * Edits the conversion rows that InstrumentNotifier holds as a JSON array, where a row has a
 * title, a current value and a list of options, and is shown as one drop-down. A pick or a restore
 * changes a copy of the array and hands it to the holder; the holder's changed signal then runs
 * rebuild(), which lays the rows out again. The rows in the holder are thus the only record of the
 * choices. Save writes them to the preference store and asks to close only if that worked.
 */
#include "features/settings/stereo_mono_dialog.h"

#include "shared/widgets/save_problem.h"
#include "core/config/preference_keys.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_notifier.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

// The holder is kept as a QPointer, so the slots can tell when it is gone. save() dereferences the
// preferences, so they must not be null by then.
StereoMonoDialog::StereoMonoDialog(InstrumentNotifier &settings, std::shared_ptr<PreferenceStore> preferences,
                                   QWidget *parent)
    : QFrame(parent), m_settings(&settings), m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("stereoMonoDialog"));
    setFixedWidth(560);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(themedLabel(QStringLiteral("Stereo-mono conversion settings"), 16, QFont::Bold, hig.label, this));
    auto *heads = new QHBoxLayout;
    heads->addWidget(themedLabel(QStringLiteral("File content"), 12, QFont::DemiBold, hig.secondaryLabel, this), 1);
    heads->addWidget(themedLabel(QStringLiteral("Conversion"), 12, QFont::DemiBold, hig.secondaryLabel, this), 1);
    layout->addLayout(heads);
    // The rows get a layout of their own, so rebuild() can clear them without touching the
    // headings and buttons around them.
    m_rows = new QVBoxLayout;
    layout->addLayout(m_rows);
    auto *buttons = new QHBoxLayout;
    m_restore = new VeltoTextButton(QStringLiteral("Restore to default"), VeltoTextButtonVariant::ghost, Sizes::sm, this);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::sm, this);
    m_save = new VeltoTextButton(QStringLiteral("Save"), VeltoTextButtonVariant::primary, Sizes::sm, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_saveProblem = new SaveProblemLabel(this);
    layout->addWidget(m_saveProblem);
    layout->addLayout(buttons);
    connect(m_restore, &QAbstractButton::clicked, this, &StereoMonoDialog::restoreDefaults);
    connect(m_cancel, &QAbstractButton::clicked, this, &StereoMonoDialog::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &StereoMonoDialog::save);
    // The signal reports later changes only, so the first set of rows needs the direct call that
    // follows.
    connect(&settings, &StateHolder::changed, this, &StereoMonoDialog::rebuild);
    rebuild();
}

void StereoMonoDialog::rebuild()
{
    // Emptied before the checks: if the holder is gone or its rows are not an array, the list
    // stays empty instead of showing old rows.
    clearLayout(m_rows);
    m_pickers.clear();
    if (!m_settings)
        return;
    const AppleHigTheme hig = appTheme();
    const Json &rows = m_settings->stereoMono();
    if (!rows.is_array())
        return;
    for (int r = 0; r < int(rows.size()); ++r) {
        const Json &row = rows[r];
        auto *line = new QWidget(this);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(themedLabel(json::stringOr(row, "title"), 13, QFont::Normal, hig.label, line), 1);
        auto *picker = new QComboBox(line);
        // Position of the option whose value equals the row's. With option values "1", "2", "3"
        // and row value "2" it ends as 1; without a match it stays -1, and if a value occurs twice
        // the last one wins.
        int shown = -1;
        const Json *options = json::member(row, "options");
        if (options && options->is_array()) {
            for (int o = 0; o < int(options->size()); ++o) {
                picker->addItem(json::stringOr((*options)[o], "label"));
                if (json::stringOr((*options)[o], "value") == json::stringOr(row, "value"))
                    shown = o;
            }
        }
        // A combo box selects its first item by itself when that item is added, so -1 has to be
        // set explicitly to show that no option matches.
        picker->setCurrentIndex(shown);
        // activated fires for user picks only, not for setCurrentIndex(). The lambda keeps the
        // row's position, not a reference into the JSON, and choose() checks that position against
        // the rows of that moment.
        connect(picker, &QComboBox::activated, this, [this, r](int o) { choose(r, o); });
        h->addWidget(picker, 1);
        m_rows->addWidget(line);
        auto *divider = new QFrame(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(hig.separator.name(QColor::HexArgb)));
        m_rows->addWidget(divider);
        m_pickers.append(picker);
    }
    // The width is fixed, so this fits the height to the new number of rows.
    adjustSize();
}

void StereoMonoDialog::choose(int row, int option)
{
    if (!m_settings)
        return;
    // A copy, because the holder's array is edited only through setStereoMono().
    Json rows = m_settings->stereoMono();
    if (!rows.is_array() || row < 0 || row >= int(rows.size()))
        return;
    const Json *options = json::member(rows[row], "options");
    if (!options || !options->is_array() || option < 0 || option >= int(options->size()))
        return;
    // Stores the option's value, not its position: picking position 1 among the values "1" and "3"
    // stores "3".
    rows[row]["value"] = json::stringOr((*options)[option], "value");
    m_settings->setStereoMono(rows);
}

void StereoMonoDialog::restoreDefaults()
{
    if (!m_settings)
        return;
    Json rows = m_settings->stereoMono();
    if (!rows.is_array())
        return;
    // Entries that are not objects are left as they are. "1" is set without a look at the options;
    // a row that does not offer it then shows no selection.
    for (auto &row : rows)
        if (row.is_object())
            row["value"] = "1";
    m_settings->setStereoMono(rows);
}

void StereoMonoDialog::save()
{
    if (!m_settings)
        return;
    // Writes what the holder has now, not what the drop-downs show. If the write fails, the dialog
    // stays open with the choices intact, so Save can be tried again.
    const bool saved = saveOrSay(m_saveProblem,
                                 [this] { prefs::writeJson(prefs::stereoMono, m_settings->stereoMono(), *m_preferences); });
    if (saved)
        emit closeRequested();
}

QString StereoMonoDialog::saveProblem() const
{
    return m_saveProblem->problem();
}

void StereoMonoDialog::paintEvent(QPaintEvent *)
{
    paintDialogCard(this);
}

QCoro::Task<void> showStereoMonoConversionOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                                  std::shared_ptr<PreferenceStore> preferences)
{
    auto *dialog = new StereoMonoDialog(settings, std::move(preferences));
    // With the dialog as context object, the connection ends when the dialog is destroyed, so the
    // lambda cannot run with a dangling pointer.
    QObject::connect(dialog, &StereoMonoDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    // The settings reference is not used after this suspension; the dialog has its own QPointer to
    // the holder. The popup's result is dropped because the choices are already in the holder.
    const QVariant unused = co_await showPopup(navigator, dialog, QStringLiteral("Stereo-mono conversion settings"), true);
    Q_UNUSED(unused);
}

} // namespace velto
