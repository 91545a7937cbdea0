#include "features/export/zarido/zarido_artwork.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "platform/network.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace velto {

namespace {

// The square of `pixels` cut from the middle of the picture in `bytes`,
// scaled so that its shorter side fills it; null when the bytes are no
// picture. Formats that can decode smaller (JPEG) do so, so that a large
// picture is never held at full size.
QImage squareArtworkOf(const QByteArray &bytes, int pixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        const QSize scaled = full.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(
            QRect((scaled.width() - pixels) / 2, (scaled.height() - pixels) / 2, pixels, pixels));
    }
    QImage image = reader.read();
    if (image.isNull() || image.size() == QSize(pixels, pixels))
        return image;
    // The reader could not tell the size first: scale and cut afterwards.
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image.copy((image.width() - pixels) / 2, (image.height() - pixels) / 2, pixels, pixels);
}

// squareArtworkOf on a thread of the shared pool: a large picture takes a
// good part of a second to decode, which the window must not wait for.
QFuture<QImage> squareArtworkElsewhere(QByteArray bytes, int pixels)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = std::move(bytes), pixels] {
        promise->addResult(squareArtworkOf(bytes, pixels));
        promise->finish();
    });
    return future;
}

qreal screenPixelRatio()
{
    return qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

} // namespace

ZaridoArtwork::ZaridoArtwork(int side, QObject *parent) : QObject(parent), m_side(side)
{
    m_kept.setMaxCost(kKeptBytes);
}

QPixmap ZaridoArtwork::picture(const QString &address)
{
    if (const QPixmap *kept = m_kept.object(address))
        return *kept;
    request(address);
    return {};
}

ZaridoArtwork::Status ZaridoArtwork::status(const QString &address) const
{
    if (m_kept.contains(address))
        return Status::ready;
    if (m_loading.contains(address))
        return Status::loading;
    if (m_waiting.contains(address))
        return Status::waiting;
    if (m_failed.contains(address))
        return Status::failed;
    if (m_refused.contains(address))
        return Status::refused;
    return Status::unknown;
}

void ZaridoArtwork::forgetFailures() { m_failed.clear(); }

void ZaridoArtwork::request(const QString &address)
{
    if (address.isEmpty() || m_refused.contains(address) || m_loading.contains(address) ||
        m_waiting.contains(address) || m_failed.contains(address))
        return;
    // The address comes from the upload service: only a web address is
    // fetched, never a file of this computer (file:) or any other scheme.
    if (!isHttpsOrLoopbackAddress(QUrl(address))) {
        m_refused.insert(address);
        logDebug(QStringLiteral("Project artwork skipped: not an https address"));
        return;
    }
    m_waiting.append(address);
    startWaiting();
}

void ZaridoArtwork::startWaiting()
{
    while (m_loading.size() < kParallelFetches && !m_waiting.isEmpty()) {
        const QString address = m_waiting.takeFirst();
        m_loading.insert(address);
        spawnGuarded(fetch(address), QStringLiteral("project artwork"));
    }
}

QCoro::Task<void> ZaridoArtwork::fetch(QString address)
{
    QPointer<ZaridoArtwork> self(this);
    HttpRequest request;
    request.url = QUrl(address);
    HttpReply reply;
    try {
        reply = co_await sendHttp(std::move(request));
    } catch (const WorkEnded &) {
        // The program quits.
        co_return;
    }
    // The owner went meanwhile (the program's lists with the program): the
    // picture goes unused.
    if (!self)
        co_return;
    QImage picture;
    if (!reply.ok() || !reply.status || *reply.status / 100 != 2) {
        // The address may be signed: the line names none.
        logDebug(QStringLiteral("Project artwork not loaded: ") +
                 (reply.status ? QStringLiteral("HTTP ") + QString::number(*reply.status) : reply.errorName));
    } else {
        const qreal ratio = screenPixelRatio();
        // The downloaded bytes go with the decoding; only the small picture
        // is kept.
        QFuture<QImage> decoded = squareArtworkElsewhere(std::move(reply.body), int(std::ceil(m_side * ratio)));
        reply = HttpReply{};
        picture = co_await decoded;
        if (!self)
            co_return;
        picture.setDevicePixelRatio(ratio);
        if (picture.isNull())
            logDebug(QStringLiteral("Project artwork not loaded: not a picture"));
    }
    finish(address, picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void ZaridoArtwork::finish(const QString &address, const QPixmap &picture)
{
    m_loading.remove(address);
    if (picture.isNull()) {
        m_failed.insert(address);
    } else {
        const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
        m_kept.insert(address, new QPixmap(picture), bytes);
    }
    startWaiting();
    emit arrived(address);
}

} // namespace velto
