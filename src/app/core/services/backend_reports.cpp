#include "core/services/backend_reports.h"

#include "core/config/app_version.h"
#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/services/system_info.h"
#include "core/utils/errors.h"
#include "platform/backend_client.h"

#include <QSysInfo>
#include <QThread>

#include <QPointer>

namespace velto {

namespace {

// The signed-in user's e-mail, asked of the backend.
QCoro::Task<QString> signedInEmail(BackendClient &backend)
{
    const BackendUser user = co_await backend.getUser();
    co_return user.email;
}

QCoro::Task<void> sendInstrumentList(BackendClient &backend, const char *column, Json list)
{
    try {
        const QString email = co_await signedInEmail(backend);
        Json row = Json::object();
        row["email"] = email;
        row[column] = std::move(list);
        co_await backend.insert(QStringLiteral("instrument_list"), row);
    } catch (const std::exception &e) {
        printText(errorText(e));
    }
}

} // namespace

QCoro::Task<void> sendInstrumentsToSupa(BackendClient &backend, InstrumentList instruments)
{
    Json list = Json::array();
    for (const auto &instrument : instruments)
        list.push_back(instrument.toSupa());
    co_await sendInstrumentList(backend, "velto_instrument", std::move(list));
}

QCoro::Task<void> sendInstrumentClassesToSupa(BackendClient &backend, InstrumentClassList categories)
{
    Json list = Json::array();
    for (const auto &category : categories)
        list.push_back(category.toJson());
    co_await sendInstrumentList(backend, "velto_classes", std::move(list));
}

QCoro::Task<void> sendNamingToSupa(BackendClient &backend, QString oldName, QString newName)
{
    Json row = Json::object();
    const auto user = backend.currentUser();
    row["who"] = nullptr;
    if (user)
        row["who"] = user->email;
    row["old_name"] = oldName;
    row["new_name"] = newName;
    co_await insertBestEffort(backend, QStringLiteral("naming"), std::move(row));
}

QString usagePlatformName(const QString &productType)
{
    return productType == QStringLiteral("osx") || productType == QStringLiteral("macos") ? QStringLiteral("macos")
                                                                                          : productType;
}

Json usageRow(const QString &email, const QString &arch)
{
    Json system = Json::object();
    system["platform"] = usagePlatformName(QSysInfo::productType());
    system["hostmane"] = QSysInfo::machineHostName();
    system["os_version"] = QSysInfo::prettyProductName();
    system["processors"] = QThread::idealThreadCount();
    system["arch"] = arch;
    system["app_version"] = appVersion();
    Json row = Json::object();
    row["email"] = email;
    row["system"] = std::move(system);
    return row;
}

QCoro::Task<void> sendUsageSupa(BackendClient &backend, QString email, ProcessRunner &runner)
{
    // Nobody awaits the report: the client may go while the architecture is
    // read (a sign-in page torn down at once).
    const QPointer<BackendClient> alive(&backend);
    try {
        const QString arch = co_await machineArchitecture(runner);
        if (!alive)
            co_return;
        Json row = usageRow(email, arch);
        co_await alive->insert(QStringLiteral("usage"), std::move(row));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error sending usage: ") + errorText(e));
    }
}

QCoro::Task<void> insertBestEffort(BackendClient &backend, QString table, Json row)
{
    try {
        co_await backend.insert(table, std::move(row));
    } catch (const std::exception &e) {
        printText(QStringLiteral("Backend ") + table + QStringLiteral(" row not sent: ") + errorText(e));
    }
}

} // namespace velto
