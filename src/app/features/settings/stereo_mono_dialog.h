#pragma once

// The stereo-to-mono settings: one conversion option per kind of stereo
// file (the conversion rows of the import settings). Choices change the
// rows at once; "Save" stores them under "stereoMono".

#include <QFrame>
#include <QList>
#include <QPointer>
#include <memory>
#include <qcoro/qcorotask.h>

class QComboBox;
class QVBoxLayout;

namespace velto {

class SaveProblemLabel;

class PreferenceStore;

class InstrumentNotifier;
class Navigator;
class VeltoTextButton;

class StereoMonoDialog : public QFrame {
    Q_OBJECT
public:
    // Save stores the rows in `preferences`.
    StereoMonoDialog(InstrumentNotifier &settings, std::shared_ptr<PreferenceStore> preferences,
                     QWidget *parent = nullptr);

    // One drop-down per row, in row order.
    QList<QComboBox *> pickers() const { return m_pickers; }
    VeltoTextButton *restoreButton() const { return m_restore; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    VeltoTextButton *saveButton() const { return m_save; }
    // Why the last Save did not keep the values; empty when it did.
    QString saveProblem() const;

    // The row's "value" := the value of its option at the position.
    void choose(int row, int option);
    // Every row on "1" (No Conversion).
    void restoreDefaults();
    void save();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QPointer<InstrumentNotifier> m_settings;
    std::shared_ptr<PreferenceStore> m_preferences;
    QVBoxLayout *m_rows = nullptr;
    QList<QComboBox *> m_pickers;
    VeltoTextButton *m_restore = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    VeltoTextButton *m_save = nullptr;
    SaveProblemLabel *m_saveProblem = nullptr;
};

// Opens the dialog over the navigator's page; completes when it closes.
QCoro::Task<void> showStereoMonoConversionOverlay(QPointer<Navigator> navigator, InstrumentNotifier &settings,
                                                  std::shared_ptr<PreferenceStore> preferences);

} // namespace velto
