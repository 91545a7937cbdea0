/*
 * Shows a dialog with three ways to rename the selected tracks and passes the typed values to
 * BatchRenameService. The mode picker selects the visible body through setMode(), and apply()
 * reads the fields of that mode alone. Renaming, Cancel and a click on the backdrop all end in
 * finish(), which emits closed() once. batchRename() waits for the end of the dialog, either as an
 * overlay of the root Navigator or, without one, as a window of its own.
 */
#include "features/import/screen/batch_rename_dialog.h"

#include "features/import/processing/batch_rename_service.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {

// A label above a single-line field; Enter runs `submit`.
QWidget *field(const QString &label, QLineEdit *edit, const QString &hint, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(label, box));
    // The edits are created without a parent; this gives each one an owner, so it is deleted with
    // the dialog.
    edit->setParent(box);
    edit->setPlaceholderText(hint);
    column->addWidget(edit);
    return box;
}

} // namespace

BatchRenameDialog::BatchRenameDialog(StateContainer &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("batchRename"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#batchRename { background: %1; border-radius: 14px; }")
                      .arg(appTheme().elevatedBackground.name(QColor::HexArgb)) +
                  fieldStyleSheet());
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    auto *title = new QLabel(QStringLiteral("Batch rename"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: %1;")
                             .arg(appTheme().label.name(QColor::HexArgb)));
    column->addWidget(title);
    auto *line = new QLabel(QStringLiteral("Rename every selected track at once \u2014 replace text, add a prefix or "
                                           "suffix, or apply sequential numbering."),
                            this);
    line->setWordWrap(true);
    column->addWidget(line);

    auto *card = new QWidget(this);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->addWidget(new QLabel(QStringLiteral("Mode"), card));
    m_modePicker = new QComboBox(card);
    m_modePicker->setFixedWidth(200);
    // The order matters: the index is the mode, and the bodies are stacked and apply() switches in
    // the same order.
    m_modePicker->addItems({QStringLiteral("Replace text"), QStringLiteral("Add text"), QStringLiteral("Format")});
    cardColumn->addWidget(m_modePicker);

    m_find = new QLineEdit;
    m_replace = new QLineEdit;
    m_add = new QLineEdit;
    m_base = new QLineEdit;
    m_start = new QLineEdit;
    // Accepts digits only, at most seven, so the largest start is 9999999, which fits a 32-bit
    // integer. An empty field is allowed and reaches the service as empty text.
    m_start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), m_start));
    m_start->setMaxLength(7);

    m_bodies = new QStackedWidget(card);
    auto *replaceBody = new QWidget(m_bodies);
    auto *replaceColumn = new QVBoxLayout(replaceBody);
    replaceColumn->addWidget(field(QStringLiteral("Find"), m_find, QStringLiteral("Text to find"), replaceBody));
    replaceColumn->addWidget(
        field(QStringLiteral("Replace with"), m_replace, QStringLiteral("Replacement text"), replaceBody));
    auto *addBody = new QWidget(m_bodies);
    auto *addRow = new QHBoxLayout(addBody);
    addRow->addWidget(field(QStringLiteral("Text to add"), m_add, QStringLiteral("Text to add"), addBody), 1);
    auto *positionBox = new QWidget(addBody);
    auto *positionColumn = new QVBoxLayout(positionBox);
    positionColumn->setContentsMargins(0, 0, 0, 0);
    positionColumn->addWidget(new QLabel(QStringLiteral("Position"), positionBox));
    m_position = new QComboBox(positionBox);
    m_position->setFixedWidth(160);
    // The item data is the value of m_after: true puts the text after the name, false before it.
    m_position->addItem(QStringLiteral("After name"), true);
    m_position->addItem(QStringLiteral("Before name"), false);
    positionColumn->addWidget(m_position);
    addRow->addWidget(positionBox);
    auto *formatBody = new QWidget(m_bodies);
    auto *formatRow = new QHBoxLayout(formatBody);
    formatRow->addWidget(field(QStringLiteral("Format"), m_base, QStringLiteral("e.g. Track"), formatBody), 1);
    formatRow->addWidget(field(QStringLiteral("Start at number"), m_start, QStringLiteral("1"), formatBody));
    m_bodies->addWidget(replaceBody);
    m_bodies->addWidget(addBody);
    m_bodies->addWidget(formatBody);
    cardColumn->addWidget(m_bodies);
    column->addWidget(card);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new VeltoTextButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, Sizes::md, this);
    auto *rename = new VeltoTextButton(QStringLiteral("Rename"), VeltoTextButtonVariant::primary, Sizes::md, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    rename->setObjectName(QStringLiteral("rename"));
    buttons->addWidget(cancel);
    buttons->addWidget(rename);
    column->addLayout(buttons);

    connect(m_modePicker, &QComboBox::currentIndexChanged, this, &BatchRenameDialog::setMode);
    // Connected after the items were added, so the first selection is not reported here. The
    // initial value of m_after has to agree with the first item, "After name".
    connect(m_position, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_after = m_position->itemData(index).toBool(); });
    connect(cancel, &QAbstractButton::clicked, this, &BatchRenameDialog::finish);
    connect(rename, &QAbstractButton::clicked, this, &BatchRenameDialog::apply);
    // Enter in any field does the same as the Rename button, including the cases where apply()
    // leaves the dialog open.
    for (QLineEdit *edit : {m_find, m_replace, m_add, m_base, m_start})
        connect(edit, &QLineEdit::returnPressed, this, &BatchRenameDialog::apply);
    // Runs after the connections and the bodies exist, since it touches the picker, the stack and
    // the focus field.
    setMode(0);
}

// Serves both the picker and direct callers. Values out of range are clamped, so -1 becomes 0 and
// 5 becomes 2.
void BatchRenameDialog::setMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    // Setting the picker emits its signal and enters this method again. The nested call finds the
    // index equal and goes no deeper; the outer one then repeats the same settings harmlessly.
    if (m_modePicker->currentIndex() != m_mode)
        m_modePicker->setCurrentIndex(m_mode);
    m_bodies->setCurrentIndex(m_mode);
    QLineEdit *focus = m_mode == 0 ? m_find : m_mode == 1 ? m_add : m_base;
    focus->setFocus();
}

// Renames by the current mode and closes, unless the input can't be used: then it returns early
// and the dialog stays open with the text kept.
void BatchRenameDialog::apply()
{
    BatchRenameService service(m_state);
    switch (m_mode) {
    case 0:
        service.applyReplace(m_find->text(), m_replace->text());
        break;
    case 1:
        // Adding nothing would change no name, so the dialog waits for text instead of closing.
        if (m_add->text().isEmpty())
            return;
        service.applyAdd(m_add->text(), m_after);
        break;
    // Mode 2, the only value left after the clamping in setMode(). A false result from the service
    // keeps the dialog open.
    default:
        if (!service.applyFormat(m_base->text(), m_start->text()))
            return;
        break;
    }
    finish();
}

void BatchRenameDialog::finish()
{
    // Several ways of closing can follow one another, such as a backdrop click after Cancel; only
    // the first emits the signal.
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}

void BatchRenameDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The filter is installed on showing because under a Navigator the dialog is constructed
    // without a parent. Showing it again does no harm: Qt keeps one installation per filter
    // object.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

bool BatchRenameDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the backdrop closes the dialog without renaming.
    if (watched == parentWidget() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        // For a child widget, geometry() is in the parent's coordinates, as is the position of a
        // press on the parent, so the two compare without mapping.
        if (!geometry().contains(press->position().toPoint()))
            finish();
    }
    // The press is not consumed, so the backdrop still receives it.
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> batchRename(QWidget *context, StateContainer &state)
{
    Navigator *navigator = Navigator::rootOf(context);
    // Under a Navigator the dialog starts without a parent; otherwise it belongs to `context` and
    // can be destroyed with it.
    auto *dialog = new BatchRenameDialog(state, navigator ? nullptr : context);
    QPointer<BatchRenameDialog> guard(dialog);
    if (navigator) {
        QPointer<Navigator> nav(navigator);
        // Closing pops the dialog's page. Both pointers are guarded, as either object may be gone
        // when the signal arrives.
        QObject::connect(dialog, &BatchRenameDialog::closed, navigator,
                         [nav, guard] { popIfTop(nav, guard.data()); });
        co_await navigator->showDialog(dialog, QStringLiteral("batchRename"));
        co_return;
    }
    // Makes the child a window of its own. The flag is set before show(), because changing window
    // flags hides a visible widget.
    dialog->setWindowFlag(Qt::Dialog);
    dialog->show();
    co_await qCoro(dialog, &BatchRenameDialog::closed);
    // Deletion is deferred because closed() is emitted from inside the dialog's own method, which
    // must return first.
    if (guard)
        guard->deleteLater();
}

} // namespace velto
