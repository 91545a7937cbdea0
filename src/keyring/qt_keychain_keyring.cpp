// The desktop keyring through QtKeychain, made by the App library through
// this library's entry (platform/keyring_library.h).

#include "platform/keyring_library.h"
#include "platform/secret_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace velto {
namespace {

// Runs keyring reads, writes and removals as QtKeychain jobs that a coroutine can await. Each
// operation builds its job as a local and passes it to finish, which starts it and suspends until
// the finished signal; replyOf then maps the job's error to a Reply. The class has no fields, so
// operations share no state through it.
template <typename JobT>
QCoro::Task<void> finish(JobT &job)
{
    // The job is a local of the awaiting coroutine: deleting itself after it finished would
    // destroy it twice and leave replyOf reading a dead object.
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

class QtKeychainKeyring : public Keyring {
public:
    QCoro::Task<Reply> read(QString service, QString key) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        co_await finish(job);
        co_return replyOf(job, job.error() == QKeychain::NoError ? job.textData() : QString());
    }
    QCoro::Task<Reply> write(QString service, QString key, QString secret) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setTextData(secret);
        co_await finish(job);
        co_return replyOf(job, QString());
    }
    QCoro::Task<Reply> remove(QString service, QString key) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        co_await finish(job);
        co_return replyOf(job, QString());
    }

private:
    // A missing entry is an outcome of its own, apart from a failure, for writes and removals too;
    // only a failure carries the job's error text.
    static Reply replyOf(const QKeychain::Job &job, QString text)
    {
        switch (job.error()) {
        case QKeychain::NoError:
            return Reply{Outcome::stored, std::move(text), QString()};
        case QKeychain::EntryNotFound:
            return Reply{Outcome::notFound, QString(), QString()};
        default:
            return Reply{Outcome::failed, QString(), job.errorString()};
        }
    }
};

} // namespace
} // namespace velto

extern "C" Q_DECL_EXPORT velto::Keyring *veltoMakeKeyring(int interfaceVersion)
{
    if (interfaceVersion != velto::kKeyringInterface)
        return nullptr;
    return new velto::QtKeychainKeyring;
}
