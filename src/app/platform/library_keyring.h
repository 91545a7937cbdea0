#pragma once

#include "platform/secret_store.h"

#include <QString>
#include <functional>
#include <memory>

namespace velto {

// The desktop keyring, opened from libVeltoKeyring at its first request.
// When the library cannot be opened, each request fails with the reason
// ("The keyring is unavailable: ..."), and the next one looks for it again.
class LibraryKeyring : public Keyring {
public:
    LibraryKeyring();
    ~LibraryKeyring() override;

    QCoro::Task<Reply> read(QString service, QString key) override;
    QCoro::Task<Reply> write(QString service, QString key, QString secret) override;
    QCoro::Task<Reply> remove(QString service, QString key) override;

private:
    // The library's keyring, opened now if it was not; null with the reason
    // in `problem` when it cannot be.
    Keyring *opened(QString &problem);
    static Reply unavailable(const QString &problem);
    // The request on the library's keyring, or the reason it cannot be made.
    QCoro::Task<Reply> forward(std::function<QCoro::Task<Reply>(Keyring &)> request);

    std::unique_ptr<Keyring> m_keyring;
};

} // namespace velto
