#include "features/export/prints/print_columns.h"

#include <QHBoxLayout>
#include <QWidget>

namespace velto {

QWidget *printColumnCell(QWidget *content, Qt::Alignment align)
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 4, 0);
    l->addWidget(content, 0, align);
    if (!(align & Qt::AlignHCenter))
        l->addStretch(1);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

void addPrintColumns(QHBoxLayout *row, QWidget *lead, QWidget *box, QWidget *name, QWidget *content, QWidget *type,
                     QWidget *mode, QWidget *format, QWidget *actions)
{
    lead->setFixedWidth(kPrintColumnLead);
    row->addWidget(lead);
    row->addWidget(box, 1);
    row->addWidget(name, 3);
    row->addWidget(content, 2);
    row->addWidget(type, 1);
    // A cell ignores its size hint; the mode column keeps its own width
    // only with a fixed policy (an ignored one lets it shrink to nothing).
    mode->setFixedWidth(kPrintColumnMode);
    mode->setSizePolicy(QSizePolicy::Fixed, mode->sizePolicy().verticalPolicy());
    row->addWidget(mode);
    row->addWidget(format, 2);
    actions->setFixedWidth(kPrintColumnActions);
    row->addWidget(actions);
}

} // namespace velto
