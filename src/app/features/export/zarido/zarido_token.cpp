#include "features/export/zarido/zarido_token.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "platform/preference_store.h"
#include "platform/secret_store.h"

namespace velto {

namespace {
// Moves a token stored in the clear by an earlier version into the secret
// store; the preference is removed whatever it held.
QCoro::Task<void> migrateStoredToken(ZaridoTokenStores stores)
{
    PreferenceStore &prefs = *stores.preferences;
    if (!prefs.contains(prefs::zaridoToken.name))
        co_return;
    const QString old = prefs::stored(prefs::zaridoToken, prefs).value_or(QString());
    if (!old.isEmpty()) {
        const std::optional<QString> current = co_await stores.secrets->read(kZaridoTokenKey);
        if (!current || current->isEmpty())
            co_await stores.secrets->write(kZaridoTokenKey, old);
    }
    // A preference file that cannot be written keeps the old copy (logged);
    // the token itself is read from the secret store all the same, and the
    // next read tries the removal again.
    if (writeOrLog([&] { prefs.remove(prefs::zaridoToken.name); }))
        logDebug(QStringLiteral("Zarido token moved from the preferences to the secret store."));
}
} // namespace

QCoro::Task<QString> readZaridoToken(ZaridoTokenStores stores)
{
    co_await migrateStoredToken(stores);
    const std::optional<QString> token = co_await stores.secrets->read(kZaridoTokenKey);
    co_return token.value_or(QString());
}

QCoro::Task<void> storeZaridoToken(ZaridoTokenStores stores, QString token)
{
    co_await migrateStoredToken(stores);
    if (token.isEmpty()) {
        logDebug(QStringLiteral("Zarido link without a token; the stored token is kept."));
        co_return;
    }
    co_await stores.secrets->write(kZaridoTokenKey, token);
}

QCoro::Task<void> forgetZaridoToken(ZaridoTokenStores stores)
{
    co_await migrateStoredToken(stores);
    co_await stores.secrets->remove(kZaridoTokenKey);
}

} // namespace velto
