#include "features/export/prints/print_setting_picker.h"

#include "features/export/prints/print_widgets.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_switch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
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
    // The shown item is the choice, however it was changed: the pointer, the
    // keys, the wheel, or assistive technology.
    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            emit changed(m_items[index].value);
    });
    // Assistive technology offers an item of the list only its "Toggle",
    // which selects the row in the list and nothing more. The pointer and
    // the keys move the list's current row along with its selection; a row
    // selected on its own is such a Toggle, and chooses the item.
    QAbstractItemView *list = m_box->view();
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { chooseSelectedRow(); }, Qt::QueuedConnection);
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
            if (m_box->currentIndex() != i)
                m_box->setCurrentIndex(i); // heard as any change of the box
            else
                emit changed(m_items[i].value);
            return;
        }
    }
}

void PrintSettingPicker::chooseSelectedRow()
{
    QAbstractItemView *list = m_box->view();
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.size() != 1)
        return;
    const int row = selected.first().row();
    if (row == list->currentIndex().row() || row == m_box->currentIndex())
        return;
    m_box->hidePopup();
    m_box->setCurrentIndex(row);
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
