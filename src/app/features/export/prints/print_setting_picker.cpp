#include "features/export/prints/print_setting_picker.h"

#include "features/export/prints/print_widgets.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

QLabel *printFieldLabel(const QString &text)
{
    return themedLabel(text, 12, QFont::DemiBold, argb(kSecondaryTextColor));
}

PrintSettingPicker::PrintSettingPicker(const QString &label, const QVariant &value, QList<PickerItem> items,
                                       QWidget *afterLabel, QWidget *parent)
    : QWidget(parent), m_label(label), m_items(std::move(items))
{
    setObjectName(QStringLiteral("picker:") + label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(printFieldLabel(label));
    if (afterLabel)
        labelRow->addWidget(afterLabel);
    labelRow->addStretch(1);
    column->addLayout(labelRow);
    m_box = new QComboBox;
    m_box->setAccessibleName(label);
    // On Linux a combo box is named by its current text: the label goes to
    // assistive technology as its description as well.
    m_box->setAccessibleDescription(label);
    m_box->setFixedHeight(34);
    int shown = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        m_box->addItem(m_items[i].label);
        if (shown < 0 && m_items[i].value == value)
            shown = i;
    }
    m_box->setCurrentIndex(shown);
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            emit changed(m_items[index].value);
    });
    column->addWidget(m_box);
}

QStringList PrintSettingPicker::itemLabels() const
{
    QStringList out;
    for (const PickerItem &i : m_items)
        out << i.label;
    return out;
}

QString PrintSettingPicker::shownLabel() const
{
    return m_box->currentIndex() < 0 ? QString() : m_box->currentText();
}

void PrintSettingPicker::choose(const QString &itemLabel)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].label == itemLabel) {
            m_box->setCurrentIndex(i);
            emit changed(m_items[i].value);
            return;
        }
    }
}

PrintSettingToggle::PrintSettingToggle(const QString &label, bool value, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toggle:") + label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(themedLabel(label, 13, QFont::Normal, Qt::white));
    row->addStretch(1);
    m_switch = new VeltoSwitch(value);
    m_switch->setAccessibleName(label);
    connect(m_switch, &QAbstractButton::toggled, this, &PrintSettingToggle::changed);
    row->addWidget(m_switch);
}

bool PrintSettingToggle::value() const
{
    return m_switch->isChecked();
}

void PrintSettingToggle::toggle()
{
    m_switch->click();
}

} // namespace velto
