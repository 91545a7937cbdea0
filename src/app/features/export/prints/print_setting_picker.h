#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;

namespace velto {

class VeltoSwitch;

// One option of a picker: the value and its label.
struct PickerItem {
    QVariant value;
    QString label;
};

// A labelled drop-down of the print settings: the label (12-point
// semibold) with an optional widget after it (a tooltip icon), over a box
// showing the current value. A choice emits changed with the item's value.
class PrintSettingPicker : public QWidget {
    Q_OBJECT
public:
    PrintSettingPicker(const QString &label, const QVariant &value, QList<PickerItem> items,
                       QWidget *afterLabel = nullptr, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QStringList itemLabels() const;
    // The label of the item shown.
    QString shownLabel() const;
    // Chooses the item with the label, as the user would.
    void choose(const QString &itemLabel);
    QComboBox *box() const { return m_box; }

signals:
    void changed(const QVariant &value);

private:
    // Chooses the row of the list that was selected on its own (see the
    // constructor).
    void chooseSelectedRow();

    QString m_label;
    QList<PickerItem> m_items;
    QComboBox *m_box = nullptr;
};

// A labelled on/off switch.
class PrintSettingToggle : public QWidget {
    Q_OBJECT
public:
    PrintSettingToggle(const QString &label, bool value, QWidget *parent = nullptr);
    bool value() const;
    void toggle();
    VeltoSwitch *switchButton() const { return m_switch; }

signals:
    void changed(bool value);

private:
    VeltoSwitch *m_switch = nullptr;
};

// The 12-point semibold style of the field labels.
QLabel *printFieldLabel(const QString &text);

} // namespace velto
