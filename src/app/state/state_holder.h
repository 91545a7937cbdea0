#pragma once

#include <QObject>

namespace velto {

// The base of every holder in the state container: listeners connect to
// changed() and run synchronously, in the order they connected, after a
// change has been stored.
class StateHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();

protected:
    void notify() { emit changed(); }
};

} // namespace velto
