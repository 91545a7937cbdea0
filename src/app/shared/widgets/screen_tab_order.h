#pragma once

#include <QList>

class QWidget;

namespace velto {

// The order Tab takes through the controls of `scope` as they show on the
// screen: the widgets of a container in rows from top to bottom, each row
// from left to right (widgets whose tops lie beside one another share a
// row), a container's own controls before the next widget beside it. A
// control is a shown, enabled widget that takes the focus by Tab and hands
// it to no proxy; `scope` itself counts when it is one. Pages that build
// their controls again as the state changes put them at the end of Qt's
// focus chain; this order does not depend on when a widget was made.
QList<QWidget *> screenTabOrder(QWidget *scope);

// The control after `from` (before it when `next` is false) in that order,
// going round at the ends; the first (last) when `from` is none of them.
// Null when `scope` holds no control.
QWidget *nextInScreenTabOrder(QWidget *scope, QWidget *from, bool next);

// Gives `to` the focus as Tab (`next`) or Shift+Tab does, and scrolls every
// scroll area it lies in, innermost first, so that it shows: a control Tab
// reaches below the fold is brought into view, as Qt's own Tab does inside
// a scroll area.
void focusByTab(QWidget *to, bool next);

} // namespace velto
