#pragma once

// Change notification for records that are plain copyable values.
//
// A ChangeNotifier is a member of a record (print, export settings, output
// format, export category, ...). Listeners are plain callbacks, called
// synchronously in registration order each time the record notifies.
//
// Listeners belong to the object they were added to, not to its value:
//   - a copy starts without listeners and without an owner link, so a copy
//     kept aside (the print dialog's Cancel copy, a queued session) is never
//     heard by the live record's watchers;
//   - assignment (copy or move) keeps the target's own listeners and link,
//     so a holder that watches its member keeps watching after the member
//     is replaced by another value;
//   - move construction gives the new object the source's listeners (a
//     record relocated by a container keeps them, under the same ids) but
//     not its owner link; the source keeps its own.
//
// A record held in a list of another record reports its change as the
// owner's change: the owner links the element with forwardTo() (see
// NotifyingList, which keeps those links right). Links are weak, so a link
// never keeps an owner alive and a destroyed owner is simply not told.
//
// Single-threaded, like every record: use from the event loop only.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>

namespace velto {

class ChangeNotifier {
public:
    using Listener = std::function<void()>;
    using ListenerId = quint64;

    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier &) noexcept {}
    ChangeNotifier(ChangeNotifier &&other) noexcept;
    ChangeNotifier &operator=(const ChangeNotifier &) noexcept { return *this; }
    ChangeNotifier &operator=(ChangeNotifier &&) noexcept { return *this; }
    ~ChangeNotifier();

    // Listening does not change a record's value, so it works on const records.
    ListenerId addListener(Listener listener) const;
    void removeListener(ListenerId id) const;
    int listenerCount() const;

    // Calls every listener (a listener removed meanwhile is skipped), then
    // notifies the owner this notifier forwards to, if any. A listener may
    // destroy the record; the call still completes safely.
    void notifyListeners() const;

    // Makes this notifier report its changes to `owner` as well.
    void forwardTo(const ChangeNotifier &owner) const;
    void stopForwarding() const;
    bool forwardsTo(const ChangeNotifier &owner) const;

    // Notifiers take no part in a record's value.
    bool operator==(const ChangeNotifier &) const { return true; }

private:
    struct Hub;
    Hub &hub() const;
    mutable std::shared_ptr<Hub> m_hub; // made on first use
};

// The body of a record's notifying setter: store, then notify.
template <typename Field, typename Value>
void assignAndNotify(Field &field, Value &&value, const ChangeNotifier &notifier)
{
    field = std::forward<Value>(value);
    notifier.notifyListeners();
}

} // namespace velto
