#pragma once

// The dialog in which the user picks and orders the instrument types of one
// category and creates, renames and deletes custom types. It works on a
// working copy (CustomInstrumentsModel) until "Save".

#include "features/settings/custom_instruments_model.h"

#include <QFrame>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velto {

class SaveProblemLabel;

class CustomInstrumentRow;
class Navigator;
class ReorderableColumn;
class StateContainer;
class VeltoSegmentedControl;
class VeltoTextButton;

class CustomInstrumentsDialog : public QFrame {
    Q_OBJECT
public:
    CustomInstrumentsDialog(StateContainer &state, qsizetype categoryIndex, QPointer<Navigator> navigator,
                            QWidget *parent = nullptr);

    CustomInstrumentsModel &model() { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    VeltoSegmentedControl *tabs() const { return m_tabs; }
    int selectedTab() const { return m_tab; }
    QLineEdit *searchField(int tab) const { return tab == 0 ? m_defaultSearch : m_customSearch; }
    VeltoTextButton *addNewButton() const { return m_addNew; }
    VeltoTextButton *cancelButton() const { return m_cancel; }
    VeltoTextButton *saveButton() const { return m_save; }
    // Why the last Save did not keep the types; empty when it did.
    QString saveProblem() const;
    // The rows of a tab's list, in shown order.
    QList<CustomInstrumentRow *> rows(int tab) const;
    ReorderableColumn *list(int tab) const { return tab == 0 ? m_defaultList : m_customList; }

    void selectTab(int tab);
    void addNew();
    // A row submitted a name; a duplicate shows "Duplicate detected".
    QCoro::Task<void> nameChanged(InstrumentType type, QString name);
    // A row's delete, asking first.
    QCoro::Task<void> deleteAsked(InstrumentType type);
    // "Save": asks before moving types out of other categories.
    QCoro::Task<void> save();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void fillList(int tab);

    QPointer<StateContainer> m_state;
    QPointer<Navigator> m_navigator;
    CustomInstrumentsModel m_model;
    int m_tab = 0;
    QString m_focusedNewId;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_tabsLine = nullptr;
    VeltoSegmentedControl *m_tabs = nullptr;
    QWidget *m_info = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_defaultSearch = nullptr;
    QLineEdit *m_customSearch = nullptr;
    ReorderableColumn *m_defaultList = nullptr;
    ReorderableColumn *m_customList = nullptr;
    VeltoTextButton *m_addNew = nullptr;
    VeltoTextButton *m_cancel = nullptr;
    VeltoTextButton *m_save = nullptr;
    SaveProblemLabel *m_saveProblem = nullptr;
};

// Shows the dialog for the category at the position; completes when it
// closes in any way (a click outside closes it like "Cancel").
QCoro::Task<void> showCustomInstrumentsDialog(QPointer<Navigator> navigator, StateContainer &state,
                                              qsizetype categoryIndex);

} // namespace velto
