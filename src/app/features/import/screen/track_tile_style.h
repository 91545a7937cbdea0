#pragma once

// Colours and the text-colour setter shared by the track tiles of the import
// list (a dropped track and a processed one).

#include <QColor>

class QWidget;

namespace velto::track_tile {

inline const QColor kPrimary(0xFF, 0x6B, 0x3D);
inline const QColor kNormalText(0xDC, 0xDC, 0xE6, 0xB0);
inline const QColor kWarning(0xFF, 0x45, 0x3A);

// Text colour readable on a selected tile's tint.
QColor selectedText();
// Style sheets are costly to apply: only a changed colour sets one.
void setColor(QWidget *w, const QColor &c);

} // namespace velto::track_tile
