#pragma once

// The bounce page: bounces the export queue session after session, print
// after print, shows a card per queued session, the status line and the
// controls to stop, resume, go back or start over, and uploads the bounced
// files to the chosen upload project.

#include "core/utils/coalesced_call.h"
#include "features/export/bounce/bounce_run.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

namespace velto {

class AppRoutes;
class BackendClient;
class ModuleNavigation;
class Navigator;
class PreferenceStore;
class UrlOpener;
class VeltoTextButton;

class ExportedPrints : public QWidget {
    Q_OBJECT
public:
    // The page shows `run`, which its caller keeps and started (the run
    // goes on when the page goes). The side bar signs out of `backend`,
    // remembers the chosen module in `preferences` and opens its pages
    // through `urlOpener`.
    ExportedPrints(StateContainer &state, ModuleNavigation &navigation, AppRoutes &routes,
                   std::shared_ptr<BounceRun> run, BackendClient &backend, PreferenceStore &preferences,
                   UrlOpener &urlOpener, QWidget *parent = nullptr);
    ~ExportedPrints() override;

    const BounceRun &run() const { return *m_run; }
    std::shared_ptr<BounceRun> sharedRun() const { return m_run; }

    QLabel *statusLabel() const { return m_status; }
    // The footer's button with that label, or null.
    VeltoTextButton *footerButton(const QString &label) const;
    QList<QWidget *> cards() const;
    // The snack bars on show, newest last.
    QStringList snacks() const;

    // The footer's controls.
    void stopPrinting();
    void resumePrinting();
    void back();
    void startNew();
    void toggleExpand(int index);

    // Draws the run now instead of on the next turn of the event loop.
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    void showSnack(const QString &text);
    void layoutOverlays();

    StateContainer &m_state;
    std::shared_ptr<BounceRun> m_run;
    CoalescedCall m_rebuild{this, [this] { rebuildNow(); }};
    QWidget *m_sidebarBlock = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QWidget *m_cardsHost = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_status = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QWidget *m_snackHost = nullptr;
    QVBoxLayout *m_snackColumn = nullptr;
};

// The print run a bounce page shows: `kept` while it walks the queue; else
// a new walk over the export queue, started now with a claim on the DAW, by
// `kept` (made and kept there the first time), which passes over the
// sessions it printed before. Null, with nothing started, while other DAW
// work runs.
std::shared_ptr<BounceRun> printRunToShow(std::shared_ptr<BounceRun> &kept, StateContainer &state,
                                          ExportViewModel &viewModel, BounceServices services);

// Pushes the bounce page over printRunToShow(kept, ...) on the navigator.
// Null, with nothing started, when the navigator holds a bounce page
// already or other DAW work runs.
ExportedPrints *pushExportedPrints(Navigator &navigator, std::shared_ptr<BounceRun> &kept, StateContainer &state,
                                   ModuleNavigation &navigation, AppRoutes &routes, ExportViewModel &viewModel,
                                   BounceServices services, BackendClient &backend, PreferenceStore &preferences,
                                   UrlOpener &urlOpener);

} // namespace velto
