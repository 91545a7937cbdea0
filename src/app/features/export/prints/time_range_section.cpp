/*
 * Reads a time selection from Logic in the background and shows it in a settings card with a
 * switch, a status text and a body. load(), toggle() and typed() write the range to the shared
 * export data. load() and toggle() then redraw through refresh() and call the rebuild callback,
 * while typed() only touches the fields already on show. What refresh() draws follows from the
 * last selection read, the loading flag and the stored on/off flag, so these must be set before it
 * is called.
 */
#include "features/export/prints/time_range_section.h"

#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/print_setting_picker.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/field_text.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_switch.h"
#include "state/record_holder.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velto {

// The order matters: refresh() uses the status label, the reload action, the switch and the
// content widget without null checks, so all four are made first. The first read starts last,
// because load() itself calls refresh() at once.
PrintTimeRangeSection::PrintTimeRangeSection(StateContainer &state, PrintSettingsSeams seams,
                                             std::function<void()> rebuild, QWidget *parent)
    : PrintSettingsCard(QStringLiteral("Time range"), nullptr, parent),
      m_state(state),
      m_seams(std::move(seams)),
      m_rebuild(std::move(rebuild))
{
    setObjectName(QStringLiteral("timeRangeCard"));
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    m_status = themedLabel(QString(), 12, QFont::DemiBold, argb(kSecondaryTextColor));
    m_status->setObjectName(QStringLiteral("timeRangeStatus"));
    row->addWidget(m_status);
    auto *reload = new PrintRowAction(PrintIcon::refresh, QStringLiteral("Reload from Logic"));
    reload->setObjectName(QStringLiteral("reloadTimeRange"));
    // A click during a running read is dropped, so two reads can't finish in turn and overwrite
    // each other's selection.
    connect(reload, &PrintRowAction::clicked, this, [this] {
        if (!m_loading)
            spawnGuarded(load(false), QStringLiteral("reloadTimeRange"));
    });
    m_reload = reload;
    row->addWidget(reload);
    m_switch = new VeltoSwitch(false);
    m_switch->setObjectName(QStringLiteral("timeRangeSwitch"));
    m_switch->setAccessibleName(QStringLiteral("Time range"));
    // The switch's state, however it changed (a click, a key, the "Toggle"
    // of assistive technology), is the section's; the section's own
    // setChecked in refresh() is not heard.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { toggle(on); });
    row->addWidget(m_switch);
    // Relies on the base card having a box layout as the first item of its own layout; the status,
    // reload and switch are appended to that row.
    if (auto *titleRow = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        titleRow->addWidget(trailing);
    // refresh() replaces only what is inside this widget, so the title row and its controls
    // survive each redraw.
    m_content = new QWidget;
    body()->addWidget(m_content);
    refresh();
    spawnGuarded(load(true), QStringLiteral("readTimeSelection"));
}

QCoro::Task<void> PrintTimeRangeSection::load(bool initial)
{
    // The section can be destroyed while the read is suspended. The guarded pointer turns null
    // then, and no member may be touched after the await before it is checked.
    QPointer<PrintTimeRangeSection> self(this);
    m_loading = true;
    refresh();
    std::optional<LogicTimeSelection> result;
    if (m_seams.readTimeSelection) {
        // The copy lives in the coroutine's frame, so the callable outlasts the section if that
        // goes away during the read.
        auto read = m_seams.readTimeSelection;
        result = co_await read();
    }
    if (!self)
        co_return;
    m_loading = false;
    m_selection = result;
    ExportDataModel &data = m_state.exportProvider().value();
    if (!result) {
        // With no reader or no result the range is switched off, but the stored start and end are
        // kept.
        data.timeRangeOn = false;
    } else {
        // The first read switches the range on exactly when Logic has a cycle. A reload leaves the
        // user's choice alone: off stays off even if a cycle has appeared since.
        if (initial)
            data.timeRangeOn = result->cycle;
        if (result->cycle) {
            data.timeRangeStart = result->start;
            data.timeRangeEnd = result->end;
        } else if (data.timeRangeStart.isEmpty() || data.timeRangeEnd.isEmpty()) {
            data.timeRangeStart = result->sessionStart;
            data.timeRangeEnd = result->sessionEnd;
        }
    }
    ++m_generation;
    // Cleared before the redraw: the new fields hold stored positions, and a leftover mark would
    // show the format hint beside them.
    m_invalid.clear();
    refresh();
    if (m_rebuild)
        m_rebuild();
}

// Switching on always starts from the last selection read, so a range typed earlier gives way to
// the cycle or the session's extent. Switching off changes only the flag and leaves the positions
// stored.
void PrintTimeRangeSection::toggle(bool on)
{
    ExportDataModel &data = m_state.exportProvider().value();
    data.timeRangeOn = on;
    if (on && m_selection) {
        if (!m_selection->cycle) {
            data.timeRangeStart = m_selection->sessionStart;
            data.timeRangeEnd = m_selection->sessionEnd;
        } else {
            data.timeRangeStart = m_selection->start;
            data.timeRangeEnd = m_selection->end;
        }
    }
    ++m_generation;
    m_invalid.clear();
    refresh();
    if (m_rebuild)
        m_rebuild();
}

// Text that doesn't normalize leaves the last accepted position in the export data and only marks
// the field. refresh() is not called, as it would replace the field the user is typing in.
void PrintTimeRangeSection::typed(const QString &label, const QString &text)
{
    const std::optional<QString> normalized = normalizeLogicPosition(text);
    ExportDataModel &data = m_state.exportProvider().value();
    if (normalized) {
        (label == QStringLiteral("Start") ? data.timeRangeStart : data.timeRangeEnd) = *normalized;
        m_invalid.remove(label);
    } else {
        m_invalid.insert(label);
    }
    // The fields keep what was typed; only the frames and the hint follow.
    for (const QString &name : {QStringLiteral("Start"), QStringLiteral("End")}) {
        if (QLineEdit *f = field(name))
            f->setStyleSheet(m_invalid.contains(name)
                                 ? QStringLiteral("border: 1px solid %1;").arg(appTheme().failure.name())
                                 : QString());
    }
    if (QWidget *hint = m_content->findChild<QWidget *>(QStringLiteral("positionHint")))
        hint->setVisible(!m_invalid.isEmpty());
}

// The order of the tests counts. A reload keeps the old selection until the new one arrives, so
// loading is asked first; the selection is read only after it is known to exist.
QString PrintTimeRangeSection::status() const
{
    const ExportDataModel &data = m_state.exportProvider().value();
    if (m_loading)
        return QStringLiteral("Reading Logic…");
    if (!m_selection)
        return QStringLiteral("Not available");
    if (!data.timeRangeOn)
        return QStringLiteral("Logic's range");
    return m_selection->cycle ? QStringLiteral("From Logic cycle") : QStringLiteral("Set in Kestro");
}

bool PrintTimeRangeSection::switchEnabled() const
{
    return !m_loading && m_selection.has_value();
}

QLineEdit *PrintTimeRangeSection::field(const QString &label) const
{
    return m_content->findChild<QLineEdit *>(QStringLiteral("position:") + label);
}

// isHidden() is asked instead of isVisible(), so labels count before the window is on screen,
// while a format hint that was switched off is left out.
QStringList PrintTimeRangeSection::bodyTexts() const
{
    QStringList out;
    for (QLabel *l : m_content->findChildren<QLabel *>())
        if (!l->isHidden())
            out << l->text();
    return out;
}

void PrintTimeRangeSection::refresh()
{
    const ExportDataModel &data = m_state.exportProvider().value();
    const bool available = switchEnabled();
    // The switch shows off while a read runs or after it failed, whatever the stored flag says.
    // This also guards the next line, which reads the selection only if there is one.
    const bool on = data.timeRangeOn && available;
    const bool fromCycle = on && m_selection->cycle;
    m_status->setText(status());
    m_reload->setEnabled(!m_loading);
    {
        // During a reload with the range on, the switch is set to off here. If that were heard,
        // toggle() would write off into the export data and the choice would be lost.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(on);
    }
    m_switch->setEnabled(available);

    // A widget takes no second layout while it has one, so the old one is emptied and deleted
    // before the new column is made.
    if (QLayout *old = m_content->layout()) {
        clearLayout(old);
        delete old;
    }
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto hint = [&](const QString &text) {
        QLabel *l = themedLabel(text, 12, QFont::Normal, argb(kSecondaryTextColor));
        l->setWordWrap(true);
        column->addWidget(l);
    };
    auto value = [](const QString &label, const QString &text, bool muted) {
        auto *box = new QWidget;
        auto *c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(printFieldLabel(label));
        QLabel *v = themedLabel(text, 14, QFont::Normal, muted ? argb(kSecondaryTextColor) : QColor(Qt::white));
        c->addWidget(v);
        return box;
    };
    // Must come before the availability test, which also fails during loading and would show the
    // error text.
    if (m_loading) {
        column->addWidget(new VeltoSpinner(20));
        return;
    }
    if (!available) {
        hint(QStringLiteral("Couldn't read the range from Logic. The print uses the range set in Logic."));
        return;
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    column->addLayout(row);
    if (!on) {
        row->addWidget(value(QStringLiteral("Start"), QStringLiteral("Set by Logic"), true));
        row->addWidget(value(QStringLiteral("End"), QStringLiteral("Set by Logic"), true));
        row->addStretch(1);
        hint(QStringLiteral("Uses the range Logic proposes in its Bounce window. Turn on to set it from Kestro."));
        return;
    }
    if (fromCycle) {
        row->addWidget(value(QStringLiteral("Start"), data.timeRangeStart, false));
        row->addWidget(value(QStringLiteral("End"), data.timeRangeEnd, false));
        row->addStretch(1);
        hint(QStringLiteral("Set by Logic's cycle area. To change it, move the cycle in Logic and reload."));
        return;
    }
    for (const QString &label : {QStringLiteral("Start"), QStringLiteral("End")}) {
        auto *box = new QWidget;
        auto *c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(printFieldLabel(label));
        // The stored position is set before the handler is attached, so filling the field doesn't
        // count as typing.
        auto *edit = new QLineEdit(label == QStringLiteral("Start") ? data.timeRangeStart : data.timeRangeEnd);
        edit->setObjectName(QStringLiteral("position:") + label);
        edit->setAccessibleName(label);
        edit->setPlaceholderText(QStringLiteral("1.1.1.1"));
        edit->setFixedWidth(130);
        onUserText(edit, this, [this, label](const QString &t) { typed(label, t); });
        c->addWidget(edit);
        row->addWidget(box);
    }
    QLabel *invalid = themedLabel(QStringLiteral("Use bar.beat.div.tick, e.g. 9.1.1.1"), 12, QFont::Normal,
                                  appTheme().failure);
    // typed() finds the hint by this name and shows or hides it in place.
    invalid->setObjectName(QStringLiteral("positionHint"));
    invalid->setVisible(!m_invalid.isEmpty());
    row->addWidget(invalid);
    row->addStretch(1);
    hint(QStringLiteral("No cycle in Logic. Kestro writes this range into the Bounce window; your project isn't "
                        "changed."));
}

} // namespace velto
