#pragma once

#include "platform/process_runner.h"
#include "shared/engine_ui/navigator_engine_presenter.h"
#include "shared/navigation/navigator.h"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace velto::test {

// Shows the navigator at the main window's size with a "home" route under
// whatever a test pushes.
inline void showWithHome(Navigator &navigator)
{
    navigator.resize(771, 823);
    navigator.push(new QWidget, QStringLiteral("home"));
    navigator.show();
}

// A shown navigator (see showWithHome) and the engine's presenter on it.
class NavigatorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        navigator = std::make_unique<Navigator>();
        showWithHome(*navigator);
    }

    std::unique_ptr<Navigator> navigator;
    NavigatorEnginePresenter presenter{[this] { return navigator.get(); }, std::make_shared<QtProcessRunner>()};
};

} // namespace velto::test
