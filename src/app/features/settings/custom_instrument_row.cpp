/*
 * Shows one instrument type as an editable line and reports ticks, new names and delete requests
 * through the callbacks in its options, without changing any data itself. A name is submitted when
 * its field finishes editing, and Return gets there by giving up the focus. The owner calls
 * detach() before it replaces the row, after which none of the callbacks run.
 */
#include "features/settings/custom_instrument_row.h"

#include "features/settings/reorderable_column.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace velto {

namespace {
// Return (or Enter) in a name box: the box gives up the focus and keeps the
// key to itself.
class ReturnEndsEditing : public QObject {
public:
    // As a child of the box, the filter is destroyed with it, so the raw pointer does not outlive
    // its target.
    explicit ReturnEndsEditing(QLineEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the one on the keypad; any other key goes on to the box.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Losing the focus is what leads the box to emit editingFinished, and with it submit().
        // Consuming the key keeps the box from handling Return a second time. The submit may cause
        // the rows to be replaced, so the box is not used after this.
        m_box->clearFocus();
        return true;
    }

private:
    QLineEdit *m_box;
};
} // namespace

CustomInstrumentRow::CustomInstrumentRow(CustomInstrumentRowOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("customInstrumentRow"));
    const AppleHigTheme hig = appTheme();
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(6);
    if (m_options.canReorder && m_options.ticked) {
        m_handle = new DragHandle(this);
        line->addWidget(m_handle);
    } else {
        // Holds the handle's place, so that the tick boxes of rows with and without one stay
        // roughly in line.
        line->addSpacing(20);
    }
    m_checkbox = new VeltoCheckbox(m_options.ticked, this);
    m_checkbox->setAccessibleName(m_options.type.name.isEmpty() ? m_options.type.id : m_options.type.name);
    connect(m_checkbox, &VeltoCheckbox::toggled, this, [this](bool on) {
        if (!m_detached && m_options.onToggle)
            m_options.onToggle(m_options.type, on);
    });
    line->addWidget(m_checkbox);
    m_name = new QLineEdit(m_options.type.name, this);
    m_name->setObjectName(QStringLiteral("instrumentName"));
    m_name->setAccessibleName(QStringLiteral("Name of ") +
                              (m_options.type.name.isEmpty() ? m_options.type.id : m_options.type.name));
    // The same value submit() falls back to, so an emptied field shows the name it will report.
    m_name->setPlaceholderText(m_options.customTab ? m_options.type.name : m_options.type.id);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { font-size: 12px; }"));
    if (!m_options.customTab) {
        auto *id = themedLabel(m_options.type.id, 12, QFont::Normal, hig.secondaryLabel, this);
        line->addWidget(id, 1);
        m_name->setMinimumWidth(60);
        m_name->setMaximumWidth(120);
        line->addWidget(m_name);
    } else {
        line->addWidget(m_name, 1);
    }
    // Return gives up the focus; every loss of focus submits. The key ends
    // here: it finishes the name, not the dialog.
    m_name->installEventFilter(new ReturnEndsEditing(m_name));
    connect(m_name, &QLineEdit::editingFinished, this, &CustomInstrumentRow::submit);
    // The callback is tested here once, so the click handler can call it without a test of its
    // own.
    if (m_options.customTab && m_options.onDelete) {
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("instrumentDelete"));
        m_delete->setAccessibleName(QStringLiteral("Delete ") + m_options.type.name);
        m_delete->setAutoRaise(true);
        m_delete->setIcon(veltoIcon(VeltoIcon::trash, hig.secondaryLabel));
        m_delete->setIconSize(QSize(15, 15));
        m_delete->setCursor(Qt::PointingHandCursor);
        connect(m_delete, &QToolButton::clicked, this, [this] {
            if (!m_detached)
                m_options.onDelete(m_options.type);
        });
        line->addWidget(m_delete);
    }
    if (m_options.newlyAdded) {
        // Put off to the event loop because the row is not yet in its list while the constructor
        // runs. With the field as context, the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, m_name, [field = m_name] {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        });
    }
}

void CustomInstrumentRow::submit()
{
    if (m_detached)
        return;
    // For a Custom tab type named "Pad", " Synth " is reported as "Synth", and three spaces are
    // reported as "Pad".
    QString name = m_name->text().trimmed();
    if (name.isEmpty())
        name = m_options.customTab ? m_options.type.name : m_options.type.id;
    if (m_options.onNameChanged)
        m_options.onNameChanged(m_options.type, name);
}

void CustomInstrumentRow::detach()
{
    // The flag silences the tick box and the delete button, whose connections stay. There is no
    // way back: a detached row is meant to be thrown away.
    m_detached = true;
    disconnect(m_name, nullptr, this, nullptr);
}

} // namespace velto
