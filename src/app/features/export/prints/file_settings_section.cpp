/*
 * Builds the card's fields from the live export data and writes edits straight back to it. The
 * name field only stores its text and notifies listeners; the pickers and the check box also call
 * the rebuild callback, which the owner of the card supplies. refresh() drops the whole layout
 * except the name field and lays it out again, choosing the fields by the current DAW and by the
 * master setting. Reading the mix sources again is a coroutine that may outlast the card, so it
 * works on the state container, which has to outlive it, and reaches the card only through a
 * QPointer.
 */
#include "features/export/prints/file_settings_section.h"

#include "features/routing/destination_picker.h"

#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/print_setting_picker.h"
#include "features/export/prints/print_widgets.h"
#include "features/routing/destination_search.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

// The box has no parent until a layout takes it, and it becomes the parent of `content`: whatever
// is passed in dies with the box unless it is given another parent first, as refresh() does with
// the name field.
QWidget *labelled(const QString &label, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(printFieldLabel(label));
    column->addWidget(content);
    return box;
}

} // namespace

PrintFileSettingsSection::PrintFileSettingsSection(StateContainer &state, PrintSettingsSeams seams,
                                                   std::function<void()> rebuild, bool masterChangeable, bool anyMute,
                                                   QWidget *parent)
    : PrintSettingsCard(QStringLiteral("File configuration"), nullptr, parent),
      m_state(state),
      m_seams(std::move(seams)),
      m_rebuild(std::move(rebuild)),
      m_masterChangeable(masterChangeable),
      m_anyMute(anyMute)
{
    setObjectName(QStringLiteral("fileConfigurationCard"));
    m_name = new QLineEdit(m_state.exportProvider()->baseFileName);
    m_name->setObjectName(QStringLiteral("baseFileName"));
    m_name->setAccessibleName(QStringLiteral("File name"));
    m_name->setPlaceholderText(QStringLiteral("Insert file name"));
    m_name->setFixedHeight(34);
    // Connected after the field has received its text, so filling it in does not write the data
    // back. Typing asks for no rebuild.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        ExportDataModel &data = m_state.exportProvider().value();
        data.baseFileName = text;
        data.notifyListeners();
    });
    // This container lasts as long as the card; refresh() only replaces the layout inside it.
    m_fields = new QWidget;
    body()->addWidget(m_fields);
    refresh();
}

QStringList PrintFileSettingsSection::fieldLabels() const
{
    return m_labels;
}

void PrintFileSettingsSection::refresh()
{
    // The name field lives on: it keeps the focus and the caret.
    m_name->setParent(nullptr);
    // A QWidget accepts no second layout while it has one, so the old one must be gone before the
    // new column is created on m_fields. The first call, from the constructor, finds none.
    if (QLayout *old = m_fields->layout()) {
        clearLayout(old);
        delete old;
    }
    m_labels.clear();
    // These point into the old layout. A field that is not built again this time stays null, so
    // its accessor tells callers that it is not on show.
    m_method = nullptr;
    m_recall = nullptr;
    m_mixSource = nullptr;
    m_master = nullptr;
    m_masterReason.clear();

    const ExportDataModel &data = m_state.exportProvider().value();
    const bool proTools = m_state.utilityStatesProvider().currentDaw() == Daw::protools;
    auto *column = new QVBoxLayout(m_fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    QList<QWidget *> fields;

    m_labels << QStringLiteral("File name");
    fields << labelled(QStringLiteral("File name"), m_name);

    // Outside Pro Tools the method is offered only with the master: with includeMaster false, the
    // file name is the only field in the grid.
    if (proTools || data.includeMaster) {
        m_labels << QStringLiteral("Method");
        // Each item carries the enum's integer, which the handler below casts back to Method, so
        // the values must stay those of the enum. Only the text of `online` depends on the DAW.
        const QList<PickerItem> methods{
            {int(Method::online), proTools ? QStringLiteral("Online") : QStringLiteral("Realtime")},
            {int(Method::offline), QStringLiteral("Offline")},
            {int(Method::auto_), QStringLiteral("Auto")}};
        m_method = new PrintSettingPicker(QStringLiteral("Method"), int(data.method), methods);
        connect(m_method, &PrintSettingPicker::changed, this, [this](const QVariant &v) {
            ExportDataModel &d = m_state.exportProvider().value();
            d.method = Method(v.toInt());
            d.notifyListeners();
            m_rebuild();
        });
        fields << m_method;
    }

    if (proTools) {
        m_labels << QStringLiteral("Mix source");
        auto *mix = new QWidget;
        auto *row = new QHBoxLayout(mix);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // The menu opens at once; the sources it reads join it as they come.
        QPointer<PrintFileSettingsSection> self(this);
        // The callback holds the QPointer instead of `this`, so a call that comes after the card
        // is gone does nothing.
        m_mixSource = selectMixSourcePrint(
            m_state,
            [self] {
                if (self)
                    self->m_rebuild();
            },
            m_seams.readExportOutputs, m_seams.presenter);
        m_mixSource->setFixedHeight(38);
        row->addWidget(m_mixSource, 1);
        // Inside this block the variable hides the method refresh().
        auto *refresh = new VeltoTextButton(
            VeltoTextButton::Options{.variant = VeltoTextButtonVariant::secondary,
                                     .size = Sizes::md,
                                     .label = QString(),
                                     .leadingIcon = QIcon(printIconPixmap(PrintIcon::refresh, 16, Qt::white)),
                                     .padding = QMargins(12, 0, 12, 0)});
        refresh->setObjectName(QStringLiteral("refreshMixSource"));
        refresh->setAccessibleName(QStringLiteral("Read the mix sources again"));
        refresh->setFixedSize(44, 38);
        connect(refresh, &QAbstractButton::clicked, this,
                [this] { spawnGuarded(refreshMixSource(), QStringLiteral("refreshMixSource")); });
        row->addWidget(refresh);
        fields << labelled(QStringLiteral("Mix source"), mix);

        m_labels << QStringLiteral("Timeline recall");
        m_recall = new PrintSettingPicker(QStringLiteral("Timeline recall"), data.timelineRecall,
                                          {{true, QStringLiteral("Enabled")}, {false, QStringLiteral("Disabled")}},
                                          dialogInfoIcon(kTimelineRecallTooltip));
        connect(m_recall, &PrintSettingPicker::changed, this, [this](const QVariant &v) {
            m_state.exportProvider()->setTimelineRecall(v.toBool());
            m_rebuild();
        });
        fields << m_recall;
    }

    // Fills the grid row by row, two to a row. On Pro Tools the four fields land at (0,0), (0,1),
    // (1,0) and (1,1); a single field keeps to the left half, since both columns stretch equally.
    for (int i = 0; i < fields.size(); ++i)
        grid->addWidget(fields[i], i / 2, i % 2);

    if (!proTools) {
        auto *row = new QHBoxLayout;
        m_master = new VeltoCheckbox(data.includeMaster);
        m_master->setObjectName(QStringLiteral("bounceInMaster"));
        m_master->setAccessibleName(QStringLiteral("Bounce in Master"));
        m_master->setEnabled(m_masterChangeable);
        connect(m_master, &VeltoCheckbox::toggled, this, [this] {
            // Keeps the lock in the handler as well, since setEnabled() only holds back user
            // input.
            if (!m_masterChangeable)
                return;
            ExportDataModel &d = m_state.exportProvider().value();
            // Flips the stored value without asking the box; the box was created from that same
            // value, so the data stays the source and the box follows it.
            d.includeMaster = !d.includeMaster;
            d.notifyListeners();
            m_rebuild();
        });
        row->addWidget(m_master);
        row->addWidget(themedLabel(QStringLiteral("Bounce in Master"), 13, QFont::Normal, Qt::white));
        // Both flags are fixed in the constructor and refresh() does not update them: a change of
        // the lock needs a new card. When prints are muted, that reason is the one shown, even if
        // another applies too.
        if (!m_masterChangeable) {
            m_masterReason = m_anyMute ? kMasterMuteReason : kMasterExportableReason;
            row->addWidget(dialogInfoIcon(m_masterReason));
        }
        row->addStretch(1);
        column->addLayout(row);
    }
}

QCoro::Task<void> PrintFileSettingsSection::refreshMixSource()
{
    // Everything needed after the co_await is copied into locals first, because `this` may be
    // destroyed while the read is pending.
    QPointer<PrintFileSettingsSection> self(this);
    StateContainer *state = &m_state;
    auto read = m_seams.readExportOutputs;
    RouteOutputNotifier &routes = state->routeOutputProvider();
    // Emptied before the read, so outputs of an earlier read are not on offer meanwhile. Without a
    // reader the list stays empty; if the read throws, it stays empty too and the rebuild below is
    // not reached.
    routes.clearExportOutputs();
    if (read) {
        const RouteOutputList outputs = co_await read();
        routes.setRouteOutputsExport(outputs);
    }
    ExportDataModel &data = state->exportProvider().value();
    // Only a missing choice is filled in, with the first output read; a choice already made is
    // kept as it is.
    if (!data.routeOutput && !routes.exportOutputs().isEmpty())
        data.routeOutput = routes.exportOutputs().first();
    if (self)
        self->m_rebuild();
}

} // namespace velto
