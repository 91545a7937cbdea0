#pragma once

#include <QObject>

namespace velto {

// The one state container of the process: created by the start-up code,
// alive until the process ends. Every holder is reached through its named
// provider accessor on this object and is created on first use.
class StateContainer : public QObject {
    Q_OBJECT
public:
    explicit StateContainer(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace velto
