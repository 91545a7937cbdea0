/*
 * Passes keyring requests on to an implementation that is loaded from a separate library when
 * first needed. Each request goes through forward, which gets the keyring from opened and either
 * awaits the request on it or answers with the reason it is unavailable.
 */
#include "platform/library_keyring.h"

#include "core/utils/program_library.h"
#include "platform/keyring_library.h"

namespace velto {

LibraryKeyring::LibraryKeyring() = default;
LibraryKeyring::~LibraryKeyring() = default;

Keyring *LibraryKeyring::opened(QString &problem)
{
    // Only a success is remembered; after a failure m_keyring stays null.
    if (m_keyring)
        return m_keyring.get();
    m_keyring.reset(makeFromProgramLibrary<Keyring, KeyringEntry>(QString::fromLatin1(kKeyringLibrary), kKeyringEntry,
                                                                  kKeyringInterface, problem));
    return m_keyring.get();
}

Keyring::Reply LibraryKeyring::unavailable(const QString &problem)
{
    return Reply{Outcome::failed, QString(), QStringLiteral("The keyring is unavailable: %1").arg(problem)};
}

// The loaded keyring belongs to this object, which therefore has to outlive the returned task.
QCoro::Task<Keyring::Reply> LibraryKeyring::forward(std::function<QCoro::Task<Reply>(Keyring &)> request)
{
    QString problem;
    Keyring *keyring = opened(problem);
    if (!keyring)
        co_return unavailable(problem);
    QCoro::Task<Reply> pending = request(*keyring);
    co_return co_await std::move(pending);
}

QCoro::Task<Keyring::Reply> LibraryKeyring::read(QString service, QString key)
{
    // Captured by value, because forward may run the function after this method has returned.
    return forward([service, key](Keyring &keyring) { return keyring.read(service, key); });
}

QCoro::Task<Keyring::Reply> LibraryKeyring::write(QString service, QString key, QString secret)
{
    return forward([service, key, secret](Keyring &keyring) { return keyring.write(service, key, secret); });
}

QCoro::Task<Keyring::Reply> LibraryKeyring::remove(QString service, QString key)
{
    return forward([service, key](Keyring &keyring) { return keyring.remove(service, key); });
}

} // namespace velto
