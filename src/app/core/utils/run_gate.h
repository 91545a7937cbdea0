#pragma once

// One run of an action at a time: a press that comes while the action still
// runs is ignored. The pass a run holds may outlive the gate's owner (a
// coroutine that goes on after its widget has gone).

#include <memory>
#include <optional>
#include <utility>

namespace velto {

class RunGate {
public:
    // Held by a run; the gate opens again when it goes.
    class Pass {
    public:
        explicit Pass(std::shared_ptr<bool> busy) : m_busy(std::move(busy)) {}
        Pass(Pass &&) = default;
        Pass &operator=(Pass &&) = delete;
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        ~Pass()
        {
            if (m_busy)
                *m_busy = false;
        }

    private:
        std::shared_ptr<bool> m_busy;
    };

    // A pass for a new run, or none while another run holds one.
    std::optional<Pass> enter()
    {
        if (*m_busy)
            return std::nullopt;
        *m_busy = true;
        return std::optional<Pass>(std::in_place, m_busy);
    }
    bool busy() const { return *m_busy; }

private:
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

} // namespace velto
