/*
 * Shows the output folder from the live export data and, when the deployment state has the Zarido
 * service active, a button for its library. Each button starts a coroutine that can finish after
 * the card is destroyed, so both keep what they need in locals and check a QPointer before they
 * touch the card again. A chosen folder is stored in the export data before the rebuild callback
 * runs, so a redraw already reads the new location.
 */
#include "features/export/prints/location_settings_card.h"

#include "core/models/deployment.h"
#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/print_setting_picker.h"
#include "features/export/prints/print_texts.h"
#include "features/export/prints/print_widgets.h"
#include "platform/file_dialogs.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

LocationSettingsCard::LocationSettingsCard(StateContainer &state, PrintSettingsSeams seams,
                                           std::function<void()> rebuild, QWidget *parent)
    : PrintSettingsCard(QStringLiteral("Location"), nullptr, parent),
      m_state(state),
      m_seams(std::move(seams)),
      m_rebuild(std::move(rebuild))
{
    setObjectName(QStringLiteral("locationCard"));
    m_content = new QWidget;
    body()->addWidget(m_content);
    refresh();
}

void LocationSettingsCard::refresh()
{
    // m_content stays and only its layout is replaced; the old one has to be deleted first, as a
    // widget holds one layout at a time.
    if (QLayout *old = m_content->layout()) {
        clearLayout(old);
        delete old;
    }
    // The button is built only in some cases, so it is reset here; m_path needs no reset because
    // it is assigned again on every pass.
    m_zarido = nullptr;
    const ExportDataModel &data = m_state.exportProvider().value();
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(printFieldLabel(QStringLiteral("Output folder")));
    auto *row = new QHBoxLayout;
    const LocationBoxText shown = locationBoxText(data.location);
    m_path = themedLabel(shown.text, 13, QFont::Normal,
                         shown.muted ? argb(kTertiaryTextColor) : QColor(Qt::white));
    m_path->setObjectName(QStringLiteral("outputFolder"));
    auto *box = new PrintCardFrame(nullptr, 8);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 6, 10, 6);
    boxRow->addWidget(iconLabel(PrintIcon::folder, 16, argb(kSecondaryTextColor)));
    boxRow->addWidget(m_path, 1);
    box->setFixedHeight(38);
    row->addWidget(box, 1);
    auto *choose = new VeltoTextButton(QStringLiteral("Choose"), VeltoTextButtonVariant::secondary, Sizes::md);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    connect(choose, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(chooseFolder(), QStringLiteral("chooseFolder")); });
    row->addWidget(choose);
    column->addLayout(row);

    // Looked up only while building: a change of the flag shows at the next refresh().
    if (m_state.deploymentProvider().value().zaridoActive) {
        column->addWidget(printFieldLabel(QStringLiteral("Zarido")));
        m_zarido = new VeltoTextButton(zaridoButtonText(data.zaridoProjectId, data.zaridoProjectName),
                                       VeltoTextButtonVariant::secondary, Sizes::md);
        m_zarido->setObjectName(QStringLiteral("zaridoLibrary"));
        connect(m_zarido, &QAbstractButton::clicked, this,
                [this] { spawnGuarded(openZaridoLibrary(), QStringLiteral("showZaridoFilesystem")); });
        column->addWidget(m_zarido, 0, Qt::AlignLeft);
    }
}

QCoro::Task<void> LocationSettingsCard::chooseFolder()
{
    QPointer<LocationSettingsCard> self(this);
    StateContainer *state = &m_state;
    // The shared pointer keeps the dialogs object alive while the picker is open, even if the card
    // and its seams go.
    const std::shared_ptr<FileDialogs> dialogs = m_seams.fileDialogs;
    if (!dialogs)
        co_return;
    const bool proTools = state->utilityStatesProvider().currentDaw() == Daw::protools;
    // Read before the picker opens, so the start folder and the location computed afterwards rest
    // on the same session path.
    const QString sessionPath = state->sessionInfoProvider().sessionPath();
    // Starts in the session's folder: "/Music/Song/Song.ptx" has its last slash at 11, which gives
    // "/Music/Song". Without a slash lastIndexOf() returns -1, and left(-1) would return the whole
    // string; the clamp to 0 gives an empty start instead.
    const QString start = proTools ? sessionPath.left(std::max<qsizetype>(0, sessionPath.lastIndexOf(u'/'))) : QString();
    const std::optional<QString> chosen = co_await dialogs->pickFolder(start);
    // No folder chosen: the location stays and no rebuild is asked for.
    if (!chosen)
        co_return;
    // Stored even when the card has gone in the meantime; only the rebuild depends on it.
    state->exportProvider()->setLocation(locationForChosenFolder(*chosen, proTools, sessionPath));
    if (self)
        self->m_rebuild();
}

QCoro::Task<void> LocationSettingsCard::openZaridoLibrary()
{
    QPointer<LocationSettingsCard> self(this);
    if (m_seams.showZaridoLibrary) {
        // Copied into the coroutine's frame, because the callable and its captures must outlive
        // the suspended task, which m_seams would not if the card were destroyed.
        auto show = m_seams.showZaridoLibrary;
        co_await show(this);
    }
    // The library hands nothing back here, so the rebuild runs in any case, also when no library
    // was supplied.
    if (self)
        self->m_rebuild();
}

} // namespace velto
