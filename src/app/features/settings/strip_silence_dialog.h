#pragma once

// The strip-silence settings of Pro Tools and of Logic Pro: four values of
// the import settings, each with a slider and a number field. Values change
// live; "Save" stores them, "Cancel" puts back what the dialog opened with,
// a click outside keeps the edits unsaved.

#include "core/config/preference_keys.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QSlider;

namespace velto {

class SaveProblemLabel;

class InstrumentNotifier;
class Navigator;
class VeltoTextButton;

enum class StripSilenceDaw { proTools, logicPro };

// One row of a strip-silence dialog.
struct StripSilenceRow {
    QString label;
    const prefs::DoubleKey *key;
    double (InstrumentNotifier::*get)() const;
    void (InstrumentNotifier::*set)(double);
    double low;
    double high;
    QString unit;
    int steps;      // 0: continuous
    bool wholeText; // the field shows the whole part, else a decimal
    double restore; // "Restore to default"
};
const QList<StripSilenceRow> &stripSilenceRows(StripSilenceDaw daw);

// A submitted number field: none when the text is no number (or not a
// number at all, NaN); else the number clamped to the range (an infinite
// number counts as beyond it), fraction kept.
std::optional<double> submittedFieldValue(const QString &text, double low, double high);
// The field's text: the value cut toward zero (-45.8 -> "-45"), or its
// shortest decimal with at least one digit after the point.
QString fieldText(double value, bool wholeText);

class StripSilenceDialog : public QFrame {
    Q_OBJECT
public:
    // Save stores the values in `preferences`.
    StripSilenceDialog(StripSilenceDaw daw, InstrumentNotifier &settings, std::shared_ptr<PreferenceStore> preferences,
                       QWidget *parent = nullptr);

    QLineEdit *field(int row) const { return m_fields.value(row); }
    QSlider *slider(int row) const { return m_sliders.value(row); }
    VeltoTextButton *restoreButton() const { return m_restore; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    VeltoTextButton *saveButton() const { return m_save; }
    // Why the last Save did not keep the values; empty when it did.
    QString saveProblem() const;
    // The values the dialog opened with, by preference key.
    const QList<QPair<QString, double>> &snapshot() const { return m_snapshot; }

    void submitField(int row);
    void restoreDefaults();
    void cancel();
    void save();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    StripSilenceDaw m_daw;
    QPointer<InstrumentNotifier> m_settings;
    std::shared_ptr<PreferenceStore> m_preferences;
    QList<QPair<QString, double>> m_snapshot;
    QList<QSlider *> m_sliders;
    QList<QLineEdit *> m_fields;
    VeltoTextButton *m_restore = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    VeltoTextButton *m_save = nullptr;
    SaveProblemLabel *m_saveProblem = nullptr;
};

// Opens the dialog over the navigator's page; completes when it closes.
QCoro::Task<void> showStripSilenceOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                          std::shared_ptr<PreferenceStore> preferences);
QCoro::Task<void> showStripSilenceLogicOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                               std::shared_ptr<PreferenceStore> preferences);

} // namespace velto
