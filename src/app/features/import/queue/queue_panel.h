#pragma once

// The collapsible queue panel at the top of a module screen: the count of
// queued sessions, the button that runs the whole queue, delete-all, and
// one row per entry with its recall and delete buttons. Nothing is drawn
// while the queue is empty. The import and the export panel differ in what
// a row shows and in what the buttons do.

#include "shared/widgets/velto_icons.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velto {

class QueuePanelSteps;
class StateContainer;
class StateHolder;
class VeltoTextButton;

// "1 Queued Session", "3 Queued Sessions".
QString queuedSessionsText(int count);

// A small icon button that takes its hover colour under the pointer.
class HoverIconButton : public QWidget {
    Q_OBJECT
public:
    HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QColor shownColor() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VeltoIcon m_icon;
    QColor m_color;
    std::optional<QColor> m_hoverColor;
    bool m_hovered = false;
};

class QueuePanel : public QWidget {
    Q_OBJECT
public:
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString headerText() const;
    int rowCount() const;
    QWidget *row(int index) const;

    // The header's and the rows' actions.
    virtual QCoro::Task<void> runAll() = 0;
    virtual void deleteAll() = 0;
    virtual void deleteSession(int index) = 0;
    virtual QCoro::Task<void> recallSession(int index) = 0;

protected:
    QueuePanel(StateContainer &state, QueuePanelSteps &steps, QString runLabel, QWidget *parent);
    // Connects to the queue holder and builds; called by the subclass.
    void watch(StateHolder *queue);
    virtual int queueSize() const = 0;
    virtual QString sessionName(int index) const = 0;
    // What the row shows after the name.
    virtual QWidget *rowDetails(int index, QWidget *parent) const = 0;
    void rebuild();

    StateContainer &m_state;
    QueuePanelSteps &m_steps;

private:
    QWidget *buildRow(int index);

    QString m_runLabel;
    bool m_expanded = false;
    QToolButton *m_chevron = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

// The import queue panel: "Import all" runs the queue page.
class BatchSessionsImport : public QueuePanel {
    Q_OBJECT
public:
    BatchSessionsImport(StateContainer &state, QueuePanelSteps &steps, QWidget *parent = nullptr);

    QCoro::Task<void> runAll() override;
    void deleteAll() override;
    void deleteSession(int index) override;
    QCoro::Task<void> recallSession(int index) override;

protected:
    int queueSize() const override;
    QString sessionName(int index) const override;
    QWidget *rowDetails(int index, QWidget *parent) const override;
};

// The export queue panel: "Print queue" runs the bounce page.
class BatchSessions : public QueuePanel {
    Q_OBJECT
public:
    BatchSessions(StateContainer &state, QueuePanelSteps &steps, QWidget *parent = nullptr);

    QCoro::Task<void> runAll() override;
    void deleteAll() override;
    void deleteSession(int index) override;
    QCoro::Task<void> recallSession(int index) override;

    // The chips' texts of an entry: prints, folder, destination.
    QStringList chipTexts(int index) const;

protected:
    int queueSize() const override;
    QString sessionName(int index) const override;
    QWidget *rowDetails(int index, QWidget *parent) const override;
};

} // namespace velto
