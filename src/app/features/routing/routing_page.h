#pragma once

// The Import module's routing page: every track with its DAW destination,
// set automatically from the categories and changed row by row, then
// queued or imported.

#include "core/models/instrument.h"
#include "core/models/route_output.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class QScrollArea;

namespace velto {

class DestinationPicker;
class PreferenceStore;
class StateContainer;
class VeltoTextButton;

// What the page's buttons reach in the rest of the program.
struct RoutingPageActions {
    // A fresh import screen (asking for the next session or not).
    std::function<void(bool needImportDialog)> openImportSession{};
    // The workspace reset; pops the navigator holding the widget to its
    // first route.
    std::function<QCoro::Task<void>(QWidget *context)> clearSession{};
    // Captures the live workspace into the import queue; throws on failure.
    std::function<QCoro::Task<void>()> captureImportSession{};
    // The import queue page, opened as the import screen opens it.
    std::function<QWidget *()> importQueuePage{};
    // The any-DAW session chooser.
    std::function<QCoro::Task<void>(QWidget *context)> sessionDialogAll{};
    // Reads the DAW's destinations into the routing holder.
    std::function<QCoro::Task<void>()> readOutputs{};
    // The signed-in user's access token, none when nobody is signed in.
    std::function<std::optional<QString>()> accessToken{};
    // Where the marketing events are counted.
    std::shared_ptr<PreferenceStore> preferences{};
};

// What a row whose destination the open session does not have says (its
// mark's tool tip and accessible description).
QString missingDestinationText(const QString &destination);

class RoutingPage : public QWidget {
    Q_OBJECT
public:
    // `sidebar` and `appBar` are the shell's side bar and top bar for this
    // page (the top bar with its "Move tracks" switch).
    RoutingPage(StateContainer &state, RoutingPageActions actions, QWidget *sidebar, QWidget *appBar,
                QWidget *parent = nullptr);

    // Gives each track the destination of its category, once destinations
    // are known (looking every 2 s while the page lives).
    static QCoro::Task<void> checkAndSetOutToInstrument(QPointer<RoutingPage> page);

    // A row's press outside its picker and clear button.
    void clickRow(int index, Qt::KeyboardModifiers modifiers);
    // A destination picked in row `index`'s picker.
    void pickDestination(int index, const RouteOutput &destination);
    void clearRow(int index);
    // The open action of the pickers: reads the destinations when the
    // routing switch is off and none are known.
    QCoro::Task<void> openPicker();

    QCoro::Task<void> previous();
    QCoro::Task<void> clear();
    QCoro::Task<void> addToQueue();
    QCoro::Task<void> import();

    VeltoTextButton *button(const QString &label) const;
    QList<QWidget *> rows() const { return m_rows; }
    DestinationPicker *picker(int index) const;
    // The last snack bar's text (empty when none was shown).
    QString lastSnack() const { return m_lastSnack; }

private:
    void scheduleRebuild();
    void rebuild();
    void logCapture() const;
    void showSnack(const QString &text, int ms);

    StateContainer &m_state;
    RoutingPageActions m_actions;
    QVBoxLayout *m_rowsLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QWidget *> m_rows;
    QList<DestinationPicker *> m_pickers;
    QList<VeltoTextButton *> m_buttons;
    bool m_rebuildPending = false;
    QString m_lastSnack;
};

} // namespace velto
