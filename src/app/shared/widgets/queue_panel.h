#pragma once

// The collapsible queue panel at the top of a module screen: the count of
// queued sessions, the button that runs the whole queue, delete-all, and
// one row per entry with its recall and delete buttons. Nothing is drawn
// while the queue is empty. Each module's panel says what a row shows and
// what the buttons do.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velto {

class StateHolder;

// "1 Queued Session", "3 Queued Sessions".
QString queuedSessionsText(int count);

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
    QueuePanel(QString runLabel, QWidget *parent);
    // Connects to the queue holder and builds; called by the subclass.
    void watch(StateHolder *queue);
    virtual int queueSize() const = 0;
    virtual QString sessionName(int index) const = 0;
    // What the row shows after the name.
    virtual QWidget *rowDetails(int index, QWidget *parent) const = 0;
    void rebuild();
    // Says `why` over the panel and answers true, unless `why` is empty
    // (then the action goes on).
    bool refuse(const QString &why);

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

} // namespace velto
