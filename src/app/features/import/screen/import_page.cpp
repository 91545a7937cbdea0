/*
 * Assembles the first page of the Import module as a column: the top bar, the queue panel if there
 * are steps for it, and the import screen. The widgets are children of the returned page, which
 * has no parent yet, so the caller takes ownership.
 */
#include "features/import/screen/import_page.h"

#include "features/import/screen/home.h"
#include "features/import/screen/wave_forms.h"
#include "features/shell/module_navigation.h"
#include "features/shell/velto_app_bar.h"

#include "features/import/queue/import_queue_panel.h"

#include <QVBoxLayout>

namespace velto {

QWidget *makeImportPage(ModuleNavigation &navigation, HomeServices services, bool needImportDialog)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Home"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new VeltoAppBar(navigation, {}, *services.preferences, page);
    // Both pointers are copied before `services` is moved into Home below; afterwards the struct
    // can no longer be relied on to hold them.
    const std::shared_ptr<QueuePanelSteps> queuePanel = services.queuePanel;
    const std::shared_ptr<PreferenceStore> preferences = services.preferences;
    auto *home = new Home(navigation.state(), std::move(services), needImportDialog, page);
    QObject::connect(home, &Home::serverReadyChanged, bar, &VeltoAppBar::setReady);
    // The screen may have found its server before the bar was connected.
    bar->setReady(home->isServerReady());
    column->addWidget(bar);
    // The import queue, above the track area (shown while it holds entries).
    if (queuePanel) {
        auto *panel = new BatchSessionsImport(navigation.state(), *queuePanel, *preferences, page);
        column->addWidget(panel);
    }
    // The stretch of 1 gives the spare height to the import screen.
    column->addWidget(home, 1);
    return page;
}

} // namespace velto
