#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;
class UrlOpener;

// The gate shown while a newer mandatory version exists: "Update Available"
// and a download for the machine's processor. There is no way past it.
class CheckUpdate : public QWidget {
    Q_OBJECT
public:
    CheckUpdate(QString siliconLink, QString intelLink, ProcessRunner &runner, UrlOpener &urlOpener,
                QWidget *parent = nullptr);

    // The download: the Apple-silicon link when `uname -m` (run on the
    // runner) prints "arm64", else the Intel link; the browser (through the
    // opener) is asked without waiting.
    QCoro::Task<void> download();

private:
    QString m_siliconLink;
    QString m_intelLink;
    ProcessRunner &m_runner;
    UrlOpener &m_urlOpener;
};

} // namespace velto
