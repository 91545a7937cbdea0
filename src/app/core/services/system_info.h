#pragma once

#include "core/utils/json.h"
#include "platform/process_runner.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// What the system says about this Mac and the applications installed on
// it, read with command-line tools run on `runner`.

// The hardware serial number. Throws a VeltoError "Failed to get Mac serial
// number: " followed by the tool's error output when the look-up fails.
QCoro::Task<QString> getMacSerial(ProcessRunner &runner);
// The same, or the empty text when the look-up fails (the failure is
// logged): for reports, which never stop on it.
QCoro::Task<QString> getMacSerialOrEmpty(ProcessRunner &runner);

// The machine's architecture as `uname -m` prints it ("arm64", "x86_64"),
// trimmed; the empty text when uname cannot be run.
QCoro::Task<QString> machineArchitecture(ProcessRunner &runner);

// The versions below are read from the bundles in `applicationsFolder`
// (MachinePaths, "/Applications" on a Mac).

// The installed Pro Tools version; the empty text when it is not installed
// or cannot be read.
QCoro::Task<QString> getSingleSoftwareVersions(QString applicationsFolder, ProcessRunner &runner);
// {"Pro Tools": version, "Logic Pro": version}, "Not Installed" for a
// missing one.
QCoro::Task<Json> getDawsVersions(QString applicationsFolder, ProcessRunner &runner);
// {"Avid Link": version or "Not Installed"}.
QCoro::Task<Json> getSoftwareVersions(QString applicationsFolder, ProcessRunner &runner);

// The version of the named application ("Pro Tools", "Logic Pro", "Avid
// Link"); none when its bundle is not installed.
QCoro::Task<std::optional<QString>> installedAppVersion(QString appName, QString applicationsFolder, ProcessRunner &runner);

// The run of `defaults read <plist> CFBundleShortVersionString`: the
// bundle's version is its output, trimmed; the caller judges a failure.
QCoro::Task<ProcessResult> readBundleShortVersion(ProcessRunner &runner, QString plist);

} // namespace velto
