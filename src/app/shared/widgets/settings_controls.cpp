/*
 * Builds the parts of a settings page: a titled card, a labelled switch and a labelled drop-down
 * box. The switch and the box do not keep what the user picks. They go back to the earlier value,
 * emit changed with the wanted one, and show it once the caller passes it to setValue, so a caller
 * that refuses a change has nothing to undo. textItems makes the box's entries from plain lists.
 */
#include "shared/widgets/settings_controls.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

SettingsCard::SettingsCard(const QString &title, QWidget *child, QWidget *parent) : QFrame(parent)
{
    const AppleHigTheme hig = appTheme();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    m_title = themedLabel(title, 15, QFont::Bold, hig.label, this);
    layout->addWidget(m_title);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(hig.separator.name(QColor::HexArgb)));
    layout->addWidget(divider);
    if (child)
        layout->addWidget(child);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hig.hairline, 1));
    p.setBrush(hig.secondaryBackground);
    // The pen is 1 wide and centred on the path, so the inset of 0.5 puts the hairline on the
    // outermost pixels, from 0 to 1, instead of half outside the card.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SettingsToggle::SettingsToggle(const QString &label, bool value, int width, bool withSettingsButton,
                               QWidget *parent)
    : QWidget(parent)
{
    const AppleHigTheme hig = appTheme();
    setFixedWidth(width);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    m_switch = new VeltoSwitch(value, this);
    m_switch->setAccessibleName(label);
    row->addWidget(m_switch);
    m_label = themedLabel(label, 12, QFont::Normal, hig.label, this);
    row->addWidget(m_label, 1);
    // A click on a switch that is off arrives with on as true: the switch is set back to off, and
    // changed(true) goes out. It turns on when the caller answers with setValue(true).
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        // The switch shows what the caller stores, not the flip itself.
        {
            // Without the blocker, setting the switch back would emit toggled again and run this
            // handler for the opposite value.
            const QSignalBlocker block(m_switch);
            m_switch->setChecked(!on);
        }
        // Emitted after the switch is set back, so a setValue made by a listener during the signal
        // is the last word.
        emit changed(on);
    });
    if (withSettingsButton) {
        m_gear = new QToolButton(this);
        m_gear->setObjectName(QStringLiteral("settingsGear"));
        m_gear->setAccessibleName(label + QStringLiteral(" settings"));
        m_gear->setIcon(veltoIcon(VeltoIcon::tune, hig.secondaryLabel));
        m_gear->setIconSize(QSize(15, 15));
        m_gear->setAutoRaise(true);
        m_gear->setCursor(Qt::PointingHandCursor);
        connect(m_gear, &QToolButton::clicked, this, &SettingsToggle::settingsTapped);
        row->addWidget(m_gear);
    }
}

bool SettingsToggle::value() const
{
    return m_switch->isChecked();
}

void SettingsToggle::setValue(bool value)
{
    // Blocked, so that a value set by the program is not reported as a user's change.
    const QSignalBlocker block(m_switch);
    m_switch->setChecked(value);
}

QString SettingsToggle::label() const
{
    return m_label->text();
}

SettingsPicker::SettingsPicker(const QString &label, const QVariant &value, QList<SettingsPickerItem> items,
                               int width, QWidget *tooltip, QWidget *parent)
    : QWidget(parent), m_items(std::move(items))
{
    const AppleHigTheme hig = appTheme();
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    // Made with no text first, because the text is cut to fit using the label's own font.
    m_label = themedLabel(QString(), 12, QFont::DemiBold, hig.label, this);
    // Leaves 24 pixels for the tooltip widget when there is one: a width of 200 gives the text
    // 176.
    m_label->setText(m_label->fontMetrics().elidedText(label, Qt::ElideRight, width - (tooltip ? 24 : 0)));
    // label() reads the full text back from here, since the label itself may show a cut one.
    m_label->setToolTip(label);
    head->addWidget(m_label);
    if (tooltip)
        head->addWidget(tooltip);
    head->addStretch(1);
    column->addLayout(head);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("settingsPickerBox"));
    m_combo->setAccessibleName(label);
    m_combo->setCursor(Qt::PointingHandCursor);
    m_combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 6px; padding: 3px 8px; "
                                          "color: %2; font-size: 12px; }")
                               .arg(hig.separator.name(QColor::HexArgb), hig.label.name()));
    // Added in the order of m_items, so an index in the box is also one in m_items; setValue,
    // shownLabel and choose rely on it.
    for (const auto &item : m_items)
        m_combo->addItem(item.label);
    column->addWidget(m_combo);
    setValue(value);
    // activated comes from the user's choice only, not from setCurrentIndex.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { choose(index); });
}

// Shows the first item whose value is equal, so of duplicates the earlier one wins. When none
// matches, the index is -1 and the box shows no item, but m_value keeps the value.
void SettingsPicker::setValue(const QVariant &value)
{
    m_value = value;
    int shown = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].value == value) {
            shown = i;
            break;
        }
    }
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(shown);
}

QString SettingsPicker::shownLabel() const
{
    return m_combo->currentIndex() >= 0 ? m_items[m_combo->currentIndex()].label : QString();
}

QString SettingsPicker::label() const
{
    return m_label->toolTip();
}

void SettingsPicker::choose(int index)
{
    // The box shows what the caller stores.
    setValue(m_value);
    // An item with an invalid value can be clicked but is not reported; the box has already gone
    // back to the stored one.
    if (index < 0 || index >= m_items.size() || !m_items[index].value.isValid())
        return;
    emit changed(m_items[index].value);
}

// Each text serves as both the stored value and the label.
QList<SettingsPickerItem> textItems(const QStringList &values)
{
    QList<SettingsPickerItem> items;
    for (const auto &v : values)
        items.append({v, v});
    return items;
}

// The first of a pair is stored, the second is shown.
QList<SettingsPickerItem> textItems(const QList<QPair<QString, QString>> &valueLabels)
{
    QList<SettingsPickerItem> items;
    for (const auto &[value, label] : valueLabels)
        items.append({value, label});
    return items;
}

} // namespace velto
