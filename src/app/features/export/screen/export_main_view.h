#pragma once

// The prints area of the export screen: the prints table (or, until it is
// given, the plain list of prints), the empty state by detected DAW, and
// the card that offers a refresh after the DAW session changed.

#include "core/models/daw.h"
#include "core/utils/coalesced_call.h"
#include "features/export/screen/export_screen_services.h"
#include "shared/widgets/velto_text_button.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace velto {

class StateContainer;

// The shortcut help of the empty state for the detected DAW ("logic" or
// any other).
QString shortcutHelpText(RunningDaw daw);

// The prints of the export data, one row each; a click on a row turns its
// selection over.
class PlainPrintsList : public QWidget {
    Q_OBJECT
public:
    explicit PlainPrintsList(StateContainer &state, QWidget *parent = nullptr);
    QStringList rows() const;
    void toggle(int index);

private:
    void rebuild();
    StateContainer &m_state;
};

class ExportMainView : public QWidget {
    Q_OBJECT
public:
    ExportMainView(StateContainer &state, ExportScreenServices services, bool isRecalledSession,
                   QWidget *parent = nullptr);

    // Controls of the empty state and the session-changed card; null when
    // not on show.
    VeltoTextButton *emptyStateButton() const { return m_emptyButton; }
    QLabel *hintRow() const { return m_hint; }
    QLabel *languageWarning() const { return m_languageWarning; }
    QWidget *sessionChangedCard() const { return m_changedCard; }
    QWidget *printsArea() const { return m_prints; }
    QWidget *emptyState() const { return m_empty; }

    QCoro::Task<void> createCustomPrint();
    void refreshSession();
    void dismissSessionChanged();

    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    void buildEmptyState();
    void buildChangedCard();
    void layoutLayers();
    QCoro::Task<void> checkLanguage();

    StateContainer &m_state;
    ExportScreenServices m_services;
    bool m_isRecalledSession;
    CoalescedCall m_rebuild{this, [this] { rebuildNow(); }};
    QWidget *m_prints = nullptr;
    QPointer<QWidget> m_empty;
    QPointer<VeltoTextButton> m_emptyButton;
    QPointer<QLabel> m_hint;
    QPointer<QLabel> m_languageWarning;
    QPointer<QWidget> m_changedCard;
};

} // namespace velto
