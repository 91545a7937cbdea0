/*
 * Edits four strip silence values for one DAW, driven by a table whose rows name a value's
 * preference key, getter, setter, range and default. Sliders and text fields write to
 * InstrumentNotifier at once, and its changed signal runs refresh(), which brings both controls in
 * line with the holder. The table, the sliders, the fields and the snapshot share one row index,
 * so their order must match. Cancel puts back the values read at opening; Save writes the current
 * ones to the preference store and closes only on success.
 */
#include "features/settings/strip_silence_dialog.h"

#include "shared/widgets/save_problem.h"
#include "core/utils/text_utils.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Continuous sliders move in hundredths.
constexpr int kContinuousScale = 100;

// Slider positions per unit of the value, needed because QSlider holds integers only. A row with
// 400 steps from 0 to 4 gives 400 / 4 = 100, so position 150 means 1.5. A row with steps needs
// high above low, or the division fails.
int sliderScale(const StripSilenceRow &row)
{
    return row.steps > 0 ? int(std::lround(row.steps / (row.high - row.low))) : kContinuousScale;
}

} // namespace

// Both tables are built on the first call and live until the program ends, so callers may keep
// references to the list and its rows.
const QList<StripSilenceRow> &stripSilenceRows(StripSilenceDaw daw)
{
    using N = InstrumentNotifier;
    // These rows have no steps, so their sliders move in hundredths, while their fields show whole
    // numbers.
    static const QList<StripSilenceRow> proTools{
        {QStringLiteral("Strip threshold"), &prefs::stripThreshold, &N::stripThreshold, &N::setStripThreshold, -96, 0,
         QStringLiteral("db"), 0, true, -96},
        {QStringLiteral("Min strip duration"), &prefs::stripDuration, &N::stripDuration, &N::setStripDuration, 0, 4000,
         QStringLiteral("ms"), 0, true, 4000},
        {QStringLiteral("Clip start pad"), &prefs::clipStart, &N::clipStart, &N::setClipStart, 0, 4000,
         QStringLiteral("ms"), 0, true, 336},
        {QStringLiteral("Clip end pad"), &prefs::clipEnd, &N::clipEnd, &N::setClipEnd, 0, 4000, QStringLiteral("ms"), 0,
         true, 336},
    };
    // The three time rows have 400 steps over 4 s, which is 0.01 s a step, and their fields show
    // decimals.
    static const QList<StripSilenceRow> logic{
        {QStringLiteral("Threshold"), &prefs::stripThresholdLogic, &N::stripThresholdLogic, &N::setStripThresholdLogic,
         -80, 0, QStringLiteral("db"), 0, true, -80},
        {QStringLiteral("Minimum time"), &prefs::minimumTime, &N::minimumTime, &N::setMinimumTime, 0, 4,
         QStringLiteral("s"), 400, false, 1.5},
        {QStringLiteral("Pre attack"), &prefs::preAttack, &N::preAttack, &N::setPreAttack, 0, 4, QStringLiteral("s"),
         400, false, 0.25},
        {QStringLiteral("Post release"), &prefs::postRelease, &N::postRelease, &N::setPostRelease, 0, 4,
         QStringLiteral("s"), 400, false, 0.5},
    };
    return daw == StripSilenceDaw::proTools ? proTools : logic;
}

// Turns typed text into a value within the range, or nothing if it is not a number. For -96 to 0,
// "-120" gives -96, "Infinity" gives 0, and an empty field gives nothing.
std::optional<double> submittedFieldValue(const QString &text, double low, double high)
{
    const QString t = text.trimmed();
    double value = 0;
    if (t == u"Infinity" || t == u"+Infinity")
        value = INFINITY;
    else if (t == u"-Infinity")
        value = -INFINITY;
    else if (t == u"NaN")
        return std::nullopt;
    else {
        bool ok = false;
        value = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // NaN compares false with both limits, so without this check it would pass the clamping below
    // and reach the holder.
    if (std::isnan(value))
        return std::nullopt;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

QString fieldText(double value, bool wholeText)
{
    // Cuts towards zero rather than rounding: -12.7 shows as "-12". Going through an integer also
    // turns -0.4 into "0", not "-0". Only the text is cut; the holder keeps the fraction.
    if (wholeText)
        return QString::number(qint64(std::trunc(value)));
    return shortestDecimal(value);
}

StripSilenceDialog::StripSilenceDialog(StripSilenceDaw daw, InstrumentNotifier &settings,
                                       std::shared_ptr<PreferenceStore> preferences, QWidget *parent)
    : QFrame(parent), m_daw(daw), m_settings(&settings), m_preferences(std::move(preferences))
{
    setObjectName(QStringLiteral("stripSilenceDialog"));
    setFixedSize(550, 390);
    const AppleHigTheme hig = appTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    layout->addWidget(themedLabel(daw == StripSilenceDaw::proTools ? QStringLiteral("Strip silence settings - Pro Tools")
                                                                   : QStringLiteral("Strip silence settings - Logic Pro"),
                                  16, QFont::Bold, hig.label, this));
    const auto &rows = stripSilenceRows(daw);
    for (int i = 0; i < rows.size(); ++i) {
        const StripSilenceRow &r = rows[i];
        // Read before any control is connected, so it holds the values from before the first edit.
        // cancel() relies on this and finds them by row index.
        m_snapshot.append({r.key->name, (settings.*r.get)()});
        auto *line = new QHBoxLayout;
        auto *label = themedLabel(r.label, 13, QFont::Normal, hig.label, this);
        label->setFixedWidth(130);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(label);
        auto *slider = new QSlider(Qt::Horizontal, this);
        const int scale = sliderScale(r);
        // The range is in scaled positions: -96 to 0 becomes -9600 to 0. It is set before
        // valueChanged is connected, so setting it up cannot write to the holder.
        slider->setRange(int(std::lround(r.low * scale)), int(std::lround(r.high * scale)));
        line->addWidget(slider, 1);
        auto *field = new QLineEdit(this);
        field->setFixedSize(50, 40);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(field);
        line->addWidget(themedLabel(r.unit, 13, QFont::Normal, hig.secondaryLabel, this));
        layout->addLayout(line);
        m_sliders.append(slider);
        m_fields.append(field);
        // Undoes the scaling: position -4850 at scale 100 sets -48.5. The cast to double avoids an
        // integer division that would drop the fraction.
        connect(slider, &QSlider::valueChanged, this, [this, i, scale](int position) {
            if (m_settings)
                (m_settings.data()->*stripSilenceRows(m_daw)[i].set)(double(position) / scale);
        });
        // Typed text reaches the holder only on Return. Save reads the holder, so text not yet
        // submitted is not stored.
        connect(field, &QLineEdit::returnPressed, this, [this, i] { submitField(i); });
    }
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    m_restore = new VeltoTextButton(QStringLiteral("Restore to default"), VeltoTextButtonVariant::secondary, Sizes::sm, this);
    m_restore->setFixedSize(130, 30);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    m_cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::sm, this);
    m_cancel->setFixedSize(109, 30);
    m_save = new VeltoTextButton(QStringLiteral("Save"), VeltoTextButtonVariant::primary, Sizes::sm, this);
    m_save->setFixedSize(109, 30);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_saveProblem = new SaveProblemLabel(this);
    layout->addWidget(m_saveProblem);
    layout->addLayout(buttons);
    connect(m_restore, &QAbstractButton::clicked, this, &StripSilenceDialog::restoreDefaults);
    connect(m_cancel, &QAbstractButton::clicked, this, &StripSilenceDialog::cancel);
    connect(m_save, &QAbstractButton::clicked, this, &StripSilenceDialog::save);
    // Connected once all rows exist, since refresh() indexes m_sliders and m_fields for every row
    // of the table.
    connect(&settings, &StateHolder::changed, this, &StripSilenceDialog::refresh);
    refresh();
}

void StripSilenceDialog::refresh()
{
    if (!m_settings)
        return;
    const auto &rows = stripSilenceRows(m_daw);
    for (int i = 0; i < rows.size(); ++i) {
        const double value = (m_settings.data()->*rows[i].get)();
        {
            // Without the block, setValue() would emit valueChanged and write the clamped, rounded
            // position back: a stored -120 would become -96 just by opening the dialog.
            const QSignalBlocker block(m_sliders[i]);
            // A stored value may lie anywhere (a hand-edited preference
            // file): the slider shows it within its own range.
            const double shown = std::isnan(value) ? rows[i].low : std::clamp(value, rows[i].low, rows[i].high);
            m_sliders[i]->setValue(int(std::lround(shown * sliderScale(rows[i]))));
        }
        // The field shows the holder's value unclamped, so a stored -120 reads "-120" while the
        // slider rests at -96.
        m_fields[i]->setText(fieldText(value, rows[i].wholeText));
    }
}

// Text that is not a number changes nothing in the holder and stays in the field until the next
// refresh(). A number out of range is set as the nearest limit.
void StripSilenceDialog::submitField(int row)
{
    const StripSilenceRow &r = stripSilenceRows(m_daw).at(row);
    const std::optional<double> value = submittedFieldValue(m_fields[row]->text(), r.low, r.high);
    if (value && m_settings)
        (m_settings.data()->*r.set)(*value);
}

// Changes the holder only. The store keeps its values until Save, and Cancel still returns to the
// values from the opening, not to these defaults.
void StripSilenceDialog::restoreDefaults()
{
    if (!m_settings)
        return;
    for (const auto &r : stripSilenceRows(m_daw))
        (m_settings.data()->*r.set)(r.restore);
}

// Edits are live in the holder, so closing alone would keep them; each row's setter gets its
// snapshot value back first. If the holder is gone there is nothing to put back, but the dialog
// still asks to close.
void StripSilenceDialog::cancel()
{
    if (m_settings) {
        const auto &rows = stripSilenceRows(m_daw);
        for (int i = 0; i < rows.size(); ++i)
            (m_settings.data()->*rows[i].set)(m_snapshot[i].second);
    }
    emit closeRequested();
}

// Stores the rows of this dialog's DAW only; the other DAW's keys are not written. On failure the
// dialog stays open and the edits remain in the holder.
void StripSilenceDialog::save()
{
    if (!m_settings)
        return;
    const bool saved = saveOrSay(m_saveProblem, [this] {
        // The on/off state is not edited here, but it is stored along with the values so that both
        // match the holder.
        prefs::write(prefs::isStripSilenceActive, m_settings->isStripSilenceActive(), *m_preferences);
        for (const auto &r : stripSilenceRows(m_daw))
            prefs::write(*r.key, (m_settings.data()->*r.get)(), *m_preferences);
    });
    if (saved)
        emit closeRequested();
}

QString StripSilenceDialog::saveProblem() const
{
    return m_saveProblem->problem();
}

void StripSilenceDialog::paintEvent(QPaintEvent *)
{
    paintDialogCard(this);
}

namespace {

// Common body of the two entry points below. The navigator and preferences are taken by value, so
// they stay alive in the coroutine while it waits for the popup to close.
QCoro::Task<void> showStripSilence(QPointer<Navigator> navigator, InstrumentNotifier &settings, StripSilenceDaw daw,
                                   std::shared_ptr<PreferenceStore> preferences)
{
    auto *dialog = new StripSilenceDialog(daw, settings, std::move(preferences));
    // closeRequested is the one signal for both Cancel and a successful Save, so the popup is
    // closed in one place. As context object, the dialog ends the connection when it is destroyed.
    QObject::connect(dialog, &StripSilenceDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    const QVariant unused = co_await showPopup(navigator, dialog, QStringLiteral("Strip silence settings"), true);
    Q_UNUSED(unused);
}

} // namespace

// Not a coroutine itself: it passes on the task of showStripSilence(), so awaiting it waits until
// the dialog is closed.
QCoro::Task<void> showStripSilenceOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                          std::shared_ptr<PreferenceStore> preferences)
{
    return showStripSilence(std::move(navigator), settings, StripSilenceDaw::proTools, std::move(preferences));
}

QCoro::Task<void> showStripSilenceLogicOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                               std::shared_ptr<PreferenceStore> preferences)
{
    return showStripSilence(std::move(navigator), settings, StripSilenceDaw::logicPro, std::move(preferences));
}

} // namespace velto
