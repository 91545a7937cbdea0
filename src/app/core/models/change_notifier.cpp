#include "core/models/change_notifier.h"

#include <vector>

namespace velto {

struct ChangeNotifier::Hub {
    struct Entry {
        ListenerId id;
        Listener fn;
        bool active = true;
    };
    std::vector<std::shared_ptr<Entry>> listeners;
    std::weak_ptr<Hub> owner;
    ListenerId nextId = 1;

    void fire()
    {
        const auto snapshot = listeners;
        for (const auto &e : snapshot)
            if (e->active)
                e->fn();
        if (auto o = owner.lock())
            o->fire();
    }
};

ChangeNotifier::ChangeNotifier(ChangeNotifier &&other) noexcept
{
    // The source keeps its own listeners and link: containers move elements
    // around with move construction and move assignment (growth, erase,
    // swap, sort), and only this way does every element that stays in a
    // container keep its place in it.
    if (!other.m_hub || other.m_hub->listeners.empty())
        return;
    Hub &h = hub();
    h.nextId = other.m_hub->nextId;
    for (const auto &e : other.m_hub->listeners)
        h.listeners.push_back(std::make_shared<Hub::Entry>(Hub::Entry{e->id, e->fn}));
}

ChangeNotifier::~ChangeNotifier() = default;

ChangeNotifier::Hub &ChangeNotifier::hub() const
{
    if (!m_hub)
        m_hub = std::make_shared<Hub>();
    return *m_hub;
}

ChangeNotifier::ListenerId ChangeNotifier::addListener(Listener listener) const
{
    Hub &h = hub();
    const ListenerId id = h.nextId++;
    h.listeners.push_back(std::make_shared<Hub::Entry>(Hub::Entry{id, std::move(listener)}));
    return id;
}

void ChangeNotifier::removeListener(ListenerId id) const
{
    if (!m_hub)
        return;
    auto &list = m_hub->listeners;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->active = false;
            list.erase(it);
            return;
        }
    }
}

int ChangeNotifier::listenerCount() const
{
    return m_hub ? int(m_hub->listeners.size()) : 0;
}

void ChangeNotifier::notifyListeners() const
{
    if (!m_hub)
        return;
    auto keepAlive = m_hub; // a listener may destroy the record
    keepAlive->fire();
}

void ChangeNotifier::forwardTo(const ChangeNotifier &owner) const
{
    owner.hub(); // make sure the owner's hub exists
    hub().owner = owner.m_hub;
}

void ChangeNotifier::stopForwarding() const
{
    if (m_hub)
        m_hub->owner.reset();
}

bool ChangeNotifier::forwardsTo(const ChangeNotifier &owner) const
{
    return m_hub && owner.m_hub && m_hub->owner.lock() == owner.m_hub;
}

} // namespace velto
