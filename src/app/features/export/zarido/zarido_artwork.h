#pragma once

#include <QCache>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

// The pictures of the upload service's projects, fetched once per address
// and kept as long as their owner lives (the program's project lists): a
// reopened library or a click on a project draws from here and asks the
// service nothing.
//
// What is kept is the picture as the library shows it (a square of `side`
// pixels times the screen's pixel ratio, cut from the middle of the
// artwork), never the downloaded bytes (up to 32 MiB each); past
// kKeptBytes the pictures used least recently go first and are fetched
// again when asked for.
//
// One fetch runs per address at a time, whoever asks: a second request for
// an address being fetched waits for the same answer. At most
// kParallelFetches fetches run at once, the others wait in turn. A fetch
// that failed is not tried again until forgetFailures() (a reopened
// library, a refresh of the lists). Only https addresses (plain http on
// this machine) are fetched, never a file of this computer or any other
// scheme.
class ZaridoArtwork : public QObject {
    Q_OBJECT
public:
    enum class Status {
        unknown, // not asked for, or dropped to make room
        refused, // not an address that is fetched
        waiting, // asked for, its turn to be fetched not yet come
        loading,
        ready,
        failed,
    };

    // The side of a picture in the library's rows.
    static constexpr int kShownSide = 40;
    static constexpr qint64 kKeptBytes = 16 * 1024 * 1024;
    static constexpr int kParallelFetches = 4;

    // `side`: the picture's side as shown, in device-independent pixels.
    explicit ZaridoArtwork(int side = kShownSide, QObject *parent = nullptr);

    // The kept picture of `address`; none yet: starts its fetch (unless it
    // runs, waits or failed) and returns a null pixmap. arrived(address)
    // tells when the fetch has ended.
    QPixmap picture(const QString &address);
    Status status(const QString &address) const;
    // The failed fetches may be tried again at the next request.
    void forgetFailures();
    int side() const { return m_side; }

signals:
    // A fetch of `address` ended: its picture is kept, or it failed.
    void arrived(const QString &address);

private:
    void request(const QString &address);
    void startWaiting();
    QCoro::Task<void> fetch(QString address);
    void finish(const QString &address, const QPixmap &picture);

    int m_side;
    QCache<QString, QPixmap> m_kept;
    QSet<QString> m_loading;
    QList<QString> m_waiting;
    QSet<QString> m_failed;
    QSet<QString> m_refused;
};

} // namespace velto
