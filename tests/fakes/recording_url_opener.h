#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace velto::test {

// Records the addresses it is asked to open and answers as told.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accept;
    }

    QList<QUrl> opened;
    bool accept = true;
};

} // namespace velto::test
