#pragma once

#include <QObject>

namespace velto {

// A scroll position shared by pages that show the same long form (the import
// and export settings pages keep their place through it).
class ScrollController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int offset() const { return m_offset; }
    void setOffset(int offset)
    {
        if (m_offset == offset)
            return;
        m_offset = offset;
        emit offsetChanged(offset);
    }

signals:
    void offsetChanged(int offset);

private:
    int m_offset = 0;
};

} // namespace velto
