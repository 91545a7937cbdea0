#pragma once

#include <QString>

class QWidget;

namespace velto {

// The whole-window screens that replace one another on the root navigator
// (sign-in, the shell, the tour). The composition root implements it, so a
// screen can open another without depending on its folder; each screen that
// opens one takes it in its constructor.
class AppRoutes {
public:
    virtual ~AppRoutes() = default;
    virtual QWidget *login(const QString &token = {}) = 0;
    virtual QWidget *shell() = 0;
    virtual QWidget *onboarding() = 0;
    // The companion application's base address: a sign-out, which leads
    // back to the sign-in page, tells it.
    virtual QString companionAddress() const = 0;
};

} // namespace velto
