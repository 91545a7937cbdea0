#pragma once

#include "fakes/fake_companion.h"
#include "platform/app_launcher.h"

#include <QStringList>

namespace velto::test {

// Stands in for the desktop's application launcher: records every bundle
// path it is asked to open and, when the path names the companion
// application, brings up the fake companion on loopback (once).
class RecordingAppLauncher : public AppLauncher {
public:
    QCoro::Task<void> open(QString bundlePath) override
    {
        opened.append(bundlePath);
        if (bundlePath.endsWith(QStringLiteral("/VManager.app")) && companion.port() == 0)
            companion.start();
        co_return;
    }

    QStringList opened;
    FakeCompanion companion;
};

} // namespace velto::test
