#pragma once

// The controls of every settings surface: a titled card, a labelled switch
// with an optional gear button and a labelled drop-down. They show the value
// the caller gives and report a change; the caller stores it and sets the
// value again (or rebuilds).

#include <QFrame>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velto {

class VeltoSwitch;

// A titled card: the title in bold at 15 points, a one-pixel divider and the
// content, on a rounded card that spans the available width.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    SettingsCard(const QString &title, QWidget *child, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
};

// A switch and its label in one row of the given width; with a settings
// action, a gear button at the right end. Flipping the switch emits
// changed(new value) and leaves the switch as it was until setValue.
class SettingsToggle : public QWidget {
    Q_OBJECT
public:
    SettingsToggle(const QString &label, bool value, int width, bool withSettingsButton = false,
                   QWidget *parent = nullptr);

    bool value() const;
    void setValue(bool value);
    VeltoSwitch *switchButton() const { return m_switch; }
    // Null without the settings action.
    QToolButton *settingsButton() const { return m_gear; }
    QString label() const;

signals:
    void changed(bool value);
    void settingsTapped();

private:
    VeltoSwitch *m_switch = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_gear = nullptr;
};

// One choice of a SettingsPicker: the value and the label shown for it.
struct SettingsPickerItem {
    QVariant value;
    QString label;
};

// A label (12 points, semibold, cut with an ellipsis), an optional widget
// after it (an info icon), and a bordered drop-down of the items in order
// showing the item whose value equals the current one. Choosing an item
// emits changed(its value); a choice without a value is ignored. Values of
// any type a QVariant carries: texts, integers, booleans, enumerations.
class SettingsPicker : public QWidget {
    Q_OBJECT
public:
    SettingsPicker(const QString &label, const QVariant &value, QList<SettingsPickerItem> items, int width,
                   QWidget *tooltip = nullptr, QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    // Shows the item of the value (none when no item has it).
    void setValue(const QVariant &value);
    const QList<SettingsPickerItem> &items() const { return m_items; }
    // The label of the item shown; empty when none.
    QString shownLabel() const;
    QString label() const;
    QComboBox *comboBox() const { return m_combo; }
    // As a user's choice of the item at the position.
    void choose(int index);

signals:
    void changed(const QVariant &value);

private:
    QVariant m_value;
    QList<SettingsPickerItem> m_items;
    QLabel *m_label = nullptr;
    QComboBox *m_combo = nullptr;
};

// Text items whose labels are their values.
QList<SettingsPickerItem> textItems(const QStringList &values);
// Text items from value and label pairs.
QList<SettingsPickerItem> textItems(const QList<QPair<QString, QString>> &valueLabels);

} // namespace velto
