#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace velto {

// The run state of one print on the bounce page. `print` is the print's
// position in the prints of the session being bounced. A print that bounced
// keeps `bouncing` true and has `done` true; `uploadFailed` says that an
// upload was asked for and one of its files did not reach the upload
// project, `uploadFailure` says why.
struct PrintStates {
    qsizetype print = 0;
    QString name;
    bool bouncing = false;
    bool done = false;
    bool uploading = false;
    bool uploadFailed = false;
    QString uploadFailure;
};

using PrintStateList = QList<PrintStates>;

} // namespace velto
