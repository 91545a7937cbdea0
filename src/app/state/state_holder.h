#pragma once

#include <QObject>
#include <utility>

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

    // Stores the value and notifies, every time.
    template <typename T, typename V>
    void store(T &field, V &&value)
    {
        field = std::forward<V>(value);
        notify();
    }
    // Stores the value and notifies, only when it differs.
    template <typename T, typename V>
    void storeIfChanged(T &field, V &&value)
    {
        if (field == value)
            return;
        field = std::forward<V>(value);
        notify();
    }
};

} // namespace velto
