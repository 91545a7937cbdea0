#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace velto {

// The whole-window screens that replace one another on the root navigator
// (sign-in, the shell, the tour). The root view fills these at start, so a
// screen can open another without depending on its folder.
struct AppRoutes {
    std::function<QWidget *(const QString &token)> login;
    std::function<QWidget *()> shell;
    std::function<QWidget *()> onboarding;
};

AppRoutes &appRoutes();

QWidget *makeLoginRoute(const QString &token = {});
QWidget *makeShellRoute();
QWidget *makeOnboardingRoute();

} // namespace velto
