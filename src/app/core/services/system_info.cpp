/*
 * Looks up facts about the machine and its audio software by running system commands and trimming
 * what they print. The version look-ups all go through installedAppVersion, which finds the bundle
 * and reads its plist with readBundleShortVersion. The functions around it differ in what they
 * give for a missing application or an error: an empty text or "Not Installed".
 */
#include "core/services/system_info.h"

#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/utils/errors.h"

#include <QFileInfo>

namespace velto {

namespace {

// Where the bundle of an application lies below the applications folder.
QString bundleFolder(const QString &appName)
{
    // This bundle lies in nested folders, so with "/Applications" the plist path begins
    // "/Applications/Avid/Avid Link/Avid Link.app".
    if (appName == u"Avid Link")
        return QStringLiteral("Avid/Avid Link/Avid Link");
    return appName;
}

const QString kNotInstalled = QStringLiteral("Not Installed");

QCoro::Task<QString> versionOrNotInstalled(QString appName, QString applicationsFolder, ProcessRunner &runner)
{
    try {
        // No value means there is no bundle and becomes "Not Installed", as does an exception. An
        // empty version from a failed read is passed on as it is.
        const std::optional<QString> version = co_await installedAppVersion(appName, applicationsFolder, runner);
        QString text = kNotInstalled;
        if (version)
            text = *version;
        co_return text;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error checking ") + appName + QStringLiteral(": ") + errorText(e));
    }
    co_return kNotInstalled;
}

} // namespace

QCoro::Task<QString> machineArchitecture(ProcessRunner &runner)
{
    const QStringList args{QStringLiteral("-m")};
    const ProcessResult r = co_await runner.run(QStringLiteral("uname"), args);
    // The command ends its line with a break, so "arm64\n" becomes "arm64".
    co_return r.stdoutText().trimmed();
}

QCoro::Task<QString> getMacSerial(ProcessRunner &runner)
{
    // A fixed script: nothing of it comes from data.
    const QString script = QStringLiteral(
        "ioreg -rd1 -c IOPlatformExpertDevice | awk -F'\"' '/IOPlatformSerialNumber/{print $4}'");
    // awk splits at double quotes: in a line such as "IOPlatformSerialNumber" = "ABC123" the
    // second field is the key, the third the equals sign and the fourth the serial.
    const QStringList args{QStringLiteral("-c"), script};
    const ProcessResult result = co_await runner.run(QStringLiteral("bash"), args);
    if (result.ok())
        co_return result.stdoutText().trimmed();
    // A shell that never started has written no error stream, so the reason then comes from the
    // runner.
    QString why = result.stderrText();
    if (result.failedToStart)
        why = result.errorString;
    throw VeltoError(QStringLiteral("Failed to get Mac serial number: ") + why);
}

QCoro::Task<QString> getMacSerialOrEmpty(ProcessRunner &runner)
{
    try {
        const QString serial = co_await getMacSerial(runner);
        co_return serial;
    } catch (const std::exception &e) {
        // The exception's text already says what failed, so it is logged without a prefix.
        logDebug(errorText(e));
    }
    co_return QString();
}

QCoro::Task<std::optional<QString>> installedAppVersion(QString appName, QString applicationsFolder, ProcessRunner &runner)
{
    const QString plist =
        applicationsFolder + u'/' + bundleFolder(appName) + QStringLiteral(".app/Contents/Info.plist");
    // Tested first, so that a missing application (no value) stays distinct from a plist that
    // could not be read (empty text).
    if (!QFileInfo::exists(plist))
        co_return std::nullopt;
    const ProcessResult result = co_await readBundleShortVersion(runner, plist);
    // The exit status is not read: a failed read gives the empty text.
    co_return result.stdoutText().trimmed();
}

// Hands back the whole result, because callers judge it differently: readVersion tests ok(), while
// installedAppVersion takes the output whatever the status.
QCoro::Task<ProcessResult> readBundleShortVersion(ProcessRunner &runner, QString plist)
{
    const QStringList args{QStringLiteral("read"), plist, QStringLiteral("CFBundleShortVersionString")};
    const ProcessResult result = co_await runner.run(QStringLiteral("defaults"), args);
    co_return result;
}

QCoro::Task<QString> getSingleSoftwareVersions(QString applicationsFolder, ProcessRunner &runner)
{
    try {
        const std::optional<QString> version =
            co_await installedAppVersion(QStringLiteral("Pro Tools"), applicationsFolder, runner);
        // Here a missing Pro Tools gives an empty text, not "Not Installed" as in the functions
        // below.
        co_return version.value_or(QString());
    } catch (const std::exception &e) {
        printText(QStringLiteral("Error checking Pro Tools: ") + errorText(e));
    }
    co_return QString();
}

QCoro::Task<Json> getDawsVersions(QString applicationsFolder, ProcessRunner &runner)
{
    Json versions = Json::object();
    // The look-ups run one after the other, and a failure in one still leaves an entry for both,
    // since versionOrNotInstalled catches it.
    for (const QString &app : {QStringLiteral("Pro Tools"), QStringLiteral("Logic Pro")}) {
        const QString version = co_await versionOrNotInstalled(app, applicationsFolder, runner);
        versions[app.toStdString()] = version;
    }
    co_return versions;
}

QCoro::Task<Json> getSoftwareVersions(QString applicationsFolder, ProcessRunner &runner)
{
    const QString version = co_await versionOrNotInstalled(QStringLiteral("Avid Link"), applicationsFolder, runner);
    Json versions = Json::object();
    // The key is present even when the application is not; its value then says so.
    versions["Avid Link"] = version;
    co_return versions;
}

} // namespace velto
