#include "core/daw/ptsl/ptsl_reply.h"

#include "core/daw/ptsl/ptsl_errors.h"

namespace velto {

namespace {
const char *statusName(int code)
{
    static const char *const names[] = {
        "OK", "CANCELLED", "UNKNOWN", "INVALID_ARGUMENT", "DEADLINE_EXCEEDED", "NOT_FOUND",
        "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
        "ABORTED", "OUT_OF_RANGE", "UNIMPLEMENTED", "INTERNAL", "UNAVAILABLE", "DATA_LOSS",
        "UNAUTHENTICATED"};
    if (code >= 0 && code < static_cast<int>(std::size(names)))
        return names[code];
    return "UNKNOWN";
}
} // namespace

QString commandName(int command)
{
    const std::string &name = ptsl::CommandId_Name(static_cast<ptsl::CommandId>(command));
    return name.empty() ? QString::number(command) : QString::fromStdString(name);
}

QString transportErrorText(const PtslCallResult &result)
{
    return QStringLiteral("gRPC Error (code: %1, codeName: %2, message: %3)")
        .arg(result.statusCode)
        .arg(QString::fromLatin1(statusName(result.statusCode)))
        .arg(QString::fromStdString(result.statusMessage));
}

bool hasErrorJson(const ptsl::Response &response)
{
    return response.has_responseerrorjson()
        && !QString::fromStdString(response.responseerrorjson()).trimmed().isEmpty();
}

Json decodeObject(const ptsl::Response &response)
{
    Json body;
    try {
        body = json::parse(response.responsebodyjson());
    } catch (const JsonDecodeError &e) {
        throw PtslError(e.message());
    }
    if (!body.is_object())
        throw PtslError(QStringLiteral("Expected a JSON object in the reply, got: ")
                        + QString::fromStdString(response.responsebodyjson()));
    return body;
}

} // namespace velto
