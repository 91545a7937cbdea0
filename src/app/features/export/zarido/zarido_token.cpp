#include "features/export/zarido/zarido_token.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "platform/preference_store.h"
#include "platform/secret_store.h"

namespace velto {

namespace {
// Moves a token stored in the clear by an earlier version into the secret
// store; the preference is removed whatever it held.
QCoro::Task<void> migrateStoredToken()
{
    PreferenceStore &prefs = preferenceStore();
    if (!prefs.contains(prefs::zaridoToken.name))
        co_return;
    const QString old = prefs::stored(prefs::zaridoToken, prefs).value_or(QString());
    if (!old.isEmpty()) {
        const std::optional<QString> current = co_await secretStore().read(kZaridoTokenKey);
        if (!current || current->isEmpty())
            co_await secretStore().write(kZaridoTokenKey, old);
    }
    preferenceStore().remove(prefs::zaridoToken.name);
    logDebug(QStringLiteral("Zarido token moved from the preferences to the secret store."));
}
} // namespace

QCoro::Task<QString> readZaridoToken()
{
    co_await migrateStoredToken();
    const std::optional<QString> token = co_await secretStore().read(kZaridoTokenKey);
    co_return token.value_or(QString());
}

QCoro::Task<void> storeZaridoToken(QString token)
{
    co_await migrateStoredToken();
    if (token.isEmpty()) {
        logDebug(QStringLiteral("Zarido link without a token; the stored token is kept."));
        co_return;
    }
    co_await secretStore().write(kZaridoTokenKey, token);
}

QCoro::Task<void> forgetZaridoToken()
{
    co_await migrateStoredToken();
    co_await secretStore().remove(kZaridoTokenKey);
}

} // namespace velto
