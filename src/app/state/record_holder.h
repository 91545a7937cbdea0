#pragma once

#include "core/models/change_notifier.h"
#include "state/state_holder.h"

namespace velto {

// Holds one change-notifying record (the export settings, the export
// categories, the output formats): every change the record reports, an
// element's change included, is the holder's own change.
template <typename Record>
class RecordHolder : public StateHolder {
public:
    explicit RecordHolder(QObject *parent = nullptr) : StateHolder(parent)
    {
        m_listener = m_record.changes().addListener([this] { notify(); });
    }
    ~RecordHolder() override { m_record.changes().removeListener(m_listener); }

    Record &value() { return m_record; }
    const Record &value() const { return m_record; }
    Record *operator->() { return &m_record; }
    const Record *operator->() const { return &m_record; }

    // Replaces the record as a whole; the holder keeps hearing it.
    void set(Record record)
    {
        m_record = std::move(record);
        notify();
    }

private:
    Record m_record;
    ChangeNotifier::ListenerId m_listener = 0;
};

} // namespace velto
