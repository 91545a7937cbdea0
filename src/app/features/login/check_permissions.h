#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace velto {

class AppRoutes;
class ProcessRunner;

class VeltoTextButton;

// The gate shown while Accessibility is missing: the state of the two
// permissions that DAW automation needs, the buttons that open their
// settings panes, and "Continue" once both are granted, which puts a fresh
// sign-in page in place of the page that shows this screen. It polls the two
// permissions every second until both are granted. The probes and the panes
// run on `runner`.
class CheckPermissions : public QWidget {
    Q_OBJECT
public:
    CheckPermissions(AppRoutes &routes, ProcessRunner &runner, QWidget *parent = nullptr);

    VeltoTextButton *continueButton() const { return m_continue; }

private:
    QCoro::Task<void> poll();
    void rebuild();
    void continueToLogin();

    AppRoutes &m_routes;
    ProcessRunner &m_runner;
    bool m_accessibility = false;
    bool m_automation = false;
    QHBoxLayout *m_rows[2] = {nullptr, nullptr};
    VeltoTextButton *m_continue = nullptr;
};

} // namespace velto
