#pragma once

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class PreferenceStore;
class SecretStore;

// The upload service's token, kept in the secret store under kZaridoTokenKey.
// An empty text means that the user is not connected. The token is never
// written to the preference file or the log.
inline const QString kZaridoTokenKey = QStringLiteral("zarido.token");

// Where the token is kept: the secret store, and the preferences where an
// earlier version left it.
struct ZaridoTokenStores {
    std::shared_ptr<SecretStore> secrets{};
    std::shared_ptr<PreferenceStore> preferences{};
};

// The stored token, or the empty text. A token that an earlier version left
// in the preference "zarido_token" is moved into the secret store first and
// the preference removed.
QCoro::Task<QString> readZaridoToken(ZaridoTokenStores stores);
// Stores a new token. An empty text changes nothing (a link without a token
// must not disconnect the user).
QCoro::Task<void> storeZaridoToken(ZaridoTokenStores stores, QString token);
// Disconnects: the token is removed.
QCoro::Task<void> forgetZaridoToken(ZaridoTokenStores stores);

} // namespace velto
