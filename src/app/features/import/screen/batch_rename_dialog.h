#pragma once

// The batch rename dialog: replace a text, add a text, or number the
// selected tracks from a base name.

#include <QWidget>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace velto {

class StateContainer;

class BatchRenameDialog : public QWidget {
    Q_OBJECT
public:
    explicit BatchRenameDialog(StateContainer &state, QWidget *parent = nullptr);

    // The "Rename" button: renames by the current mode and closes, unless
    // the mode refuses (an empty text to add, an empty start number).
    void apply();
    void setMode(int mode);
    int mode() const { return m_mode; }

    QLineEdit *findField() const { return m_find; }
    QLineEdit *addField() const { return m_add; }
    QLineEdit *baseField() const { return m_base; }
    QComboBox *positionPicker() const { return m_position; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void finish();

    StateContainer &m_state;
    int m_mode = 0;
    bool m_after = true;
    bool m_closed = false;
    QComboBox *m_modePicker;
    QStackedWidget *m_bodies;
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QLineEdit *m_add;
    QComboBox *m_position;
    QLineEdit *m_base;
    QLineEdit *m_start;
};

// Opens the dialog over the root navigator (or as a window of its own when
// there is none) and completes when it closes.
QCoro::Task<void> batchRename(QWidget *context, StateContainer &state);

} // namespace velto
