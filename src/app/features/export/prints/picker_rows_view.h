#pragma once

#include "features/export/prints/print_picker_model.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace velto {

class ColorChip;
class VeltoCheckbox;

// One section of the picker model as a scrolling column of rows, one per
// child: a check box named after the item (a category's box says
// "category" after the name), or for a category the session cannot route
// the amber warning, then the name on a chip in the item's colour. Rows
// are kept by the item's key: a change of the model updates each key's row
// in place and puts the rows in the model's order, so a box keeps the
// focus when it is ticked, and the list keeps its place when it is
// filtered or grows. Tab goes from the anchor through the boxes in the
// order shown.
class PickerRowsView : public QScrollArea {
    Q_OBJECT
public:
    PickerRowsView(PrintPickerModel *model, PrintPickerModel::Section section, QWidget *parent = nullptr);

    // The control whose Tab leads to the first box.
    void setTabAnchor(QWidget *anchor);
    // The row of a key; null when the model has no such child.
    QWidget *rowOf(const QString &key) const;
    VeltoCheckbox *boxOf(const QString &key) const;
    // The keys in the order shown.
    QStringList keys() const { return m_order; }

signals:
    // A tap on a row's box or chip.
    void tapped(const QModelIndex &index);

private:
    struct RowWidgets {
        QWidget *row = nullptr;
        VeltoCheckbox *box = nullptr;
        QLabel *warning = nullptr;
        ColorChip *chip = nullptr;
        QString name;
        QColor color;
    };

    QModelIndex sectionIndex() const;
    void sync();
    void updateRow(RowWidgets &widgets, const QModelIndex &index);
    void tap(const QString &key);
    void chainTabs();

    PrintPickerModel *m_model;
    PrintPickerModel::Section m_section;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHash<QString, RowWidgets> m_rows;
    QStringList m_order;
    QPointer<QWidget> m_anchor;
};

} // namespace velto
