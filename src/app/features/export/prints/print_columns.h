#pragma once

// The columns the prints table's header, rows and skeleton share: a 22-point
// lead, box 1, name 3, content 2, type 1, mode 60 points, format 2 and
// actions 96 points.

#include <Qt>

class QHBoxLayout;
class QWidget;

namespace velto {

inline constexpr int kPrintColumnLead = 22;
inline constexpr int kPrintColumnMode = 60;
inline constexpr int kPrintColumnActions = 96;

// A column's cell: `content` at one side (or centred), the cell ignoring
// its size hint so that the columns keep their ratios.
QWidget *printColumnCell(QWidget *content, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// Puts the eight columns into `row`.
void addPrintColumns(QHBoxLayout *row, QWidget *lead, QWidget *box, QWidget *name, QWidget *content, QWidget *type,
                     QWidget *mode, QWidget *format, QWidget *actions);

} // namespace velto
