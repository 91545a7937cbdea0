/*
 * Reads format, channels, sample rate, bit depth, duration and silence from a WAV, AIFF or MP3
 * file by parsing its bytes directly. readAudioFileFacts() looks at the first 12 bytes and hands
 * the open file to one of three readers; whatever is neither WAV nor AIFF is tried as MP3. The WAV
 * and AIFF readers walk the chunks and return at the sample chunk, so the format chunk must come
 * before it. A failure goes through refuse(), which gives an empty result and a reason.
 */
#include "fakes/audio_file_facts.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace velto::test {

namespace {

// The quint8 casts matter where char is signed: a byte such as 0xAC would otherwise extend its
// sign over the upper bits. The bytes 44 AC give 0xAC44, which is 44100.
quint16 le16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 le32(const char *p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
quint64 le64(const char *p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }
quint16 be16(const char *p) { return quint16(quint8(p[0]) << 8 | quint8(p[1])); }
quint32 be32(const char *p) { return quint32(be16(p)) << 16 | quint32(be16(p + 2)); }

// The 80-bit extended float of an AIFF sample rate.
double extended80(const char *p)
{
    // The top bit of the first byte is the sign; the other 15 bits are the exponent, biased by
    // 16383.
    const int exponent = (quint8(p[0]) & 0x7F) << 8 | quint8(p[1]);
    quint64 mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = mantissa << 8 | quint8(p[i]);
    if (exponent == 0 && mantissa == 0)
        return 0;
    // The mantissa carries its integer bit explicitly, hence the further 63. For 44100 the
    // exponent is 0x400E (16398) and the mantissa 0xAC44 followed by 48 zero bits; 16398 - 16383 -
    // 63 = -48 shifts those away again.
    const double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return (quint8(p[0]) & 0x80) ? -value : value;
}

// Lets a reader store the reason and return in one statement; problem may be null when the caller
// does not want it.
std::optional<AudioFileFacts> refuse(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

// True when `length` bytes from `offset` all equal `quiet`.
bool allBytesAre(QFile &file, qint64 offset, qint64 length, char quiet)
{
    if (!file.seek(offset))
        return false;
    QByteArray block;
    while (length > 0) {
        // Reads at most 1 MiB at a time, so a long recording is never held in memory whole.
        block = file.read(std::min<qint64>(length, 1 << 20));
        if (block.isEmpty())
            break;
        for (char c : std::as_const(block))
            if (c != quiet)
                return false;
        length -= block.size();
    }
    return true;
}

std::optional<AudioFileFacts> readWave(QFile &file, const QByteArray &head, QString *problem)
{
    const bool rf64 = head.startsWith("RF64");
    const qint64 size = file.size();
    // Chunks start after the 12 bytes of RIFF tag, size and WAVE tag.
    qint64 pos = 12;
    quint64 rf64DataSize = 0;
    bool haveFormat = false;
    int formatCode = 0;
    int blockAlign = 0;
    AudioFileFacts facts;
    facts.format = QStringLiteral("wav");
    while (pos + 8 <= size) {
        if (!file.seek(pos))
            break;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            break;
        const QByteArray id = chunk.left(4);
        quint64 length = le32(chunk.constData() + 4);
        const qint64 body = pos + 8;
        if (id == "ds64") {
            const QByteArray ds = file.read(24);
            // The first 8 bytes of this chunk are the size of the whole file; the size of the data
            // chunk follows them.
            if (ds.size() == 24)
                rf64DataSize = le64(ds.constData() + 8);
        } else if (id == "fmt ") {
            // 16 bytes cover the basic fields and 26 reach the sub-format code; a longer chunk
            // need not be read whole.
            const QByteArray fmt = file.read(qint64(std::min<quint64>(length, 40)));
            if (fmt.size() < 16)
                return refuse(problem, QStringLiteral("the WAV format chunk is cut short"));
            formatCode = le16(fmt.constData());
            facts.channels = le16(fmt.constData() + 2);
            facts.sampleRate = int(le32(fmt.constData() + 4));
            blockAlign = le16(fmt.constData() + 12);
            facts.bitDepth = le16(fmt.constData() + 14);
            if (formatCode == 0xFFFE && fmt.size() >= 26)
                formatCode = le16(fmt.constData() + 24); // the sub-format's code
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return refuse(problem, QStringLiteral("the WAV file has samples before its format"));
            // An RF64 file puts this marker in the 32-bit field when the real size stands in the
            // ds64 chunk.
            if (rf64 && length == 0xFFFFFFFFu)
                length = rf64DataSize;
            // A file cut short is measured by the bytes it really has, not by the size it
            // declares.
            const qint64 available = std::min<qint64>(qint64(length), size - body);
            if (facts.channels <= 0 || facts.sampleRate <= 0 || facts.bitDepth <= 0)
                return refuse(problem, QStringLiteral("the WAV format chunk names no channels, rate or depth"));
            // Avoids a division by zero below. Two channels at 24 bits give 2 * ((24 + 7) / 8) = 6
            // bytes per frame.
            if (blockAlign <= 0)
                blockAlign = facts.channels * ((facts.bitDepth + 7) / 8);
            // The integer division drops an incomplete last frame: 176400 bytes at 4 per frame are
            // 44100 frames, one second at 44100 Hz.
            facts.durationSec = double(available / blockAlign) / facts.sampleRate;
            // Only integer PCM (1) and float (3) can be judged by raw bytes. 8-bit WAV samples are
            // unsigned, so their silence is 0x80 instead of 0.
            if (formatCode == 1 || formatCode == 3)
                facts.silent = allBytesAre(file, body, available, facts.bitDepth == 8 ? char(0x80) : char(0));
            return facts;
        }
        // Chunks are padded to an even length: a chunk at 12 with 5 bytes has its body at 20 and
        // the next chunk at 26.
        pos = body + qint64(length) + (length & 1);
    }
    return refuse(problem, QStringLiteral("the WAV file has no samples"));
}

std::optional<AudioFileFacts> readAiff(QFile &file, const QByteArray &head, QString *problem)
{
    const bool compressedForm = head.mid(8, 4) == "AIFC";
    const qint64 size = file.size();
    qint64 pos = 12;
    bool haveCommon = false;
    quint32 frames = 0;
    // Plain AIFF has no compression field, so this value stands for it.
    QByteArray compression = "NONE";
    AudioFileFacts facts;
    facts.format = QStringLiteral("aiff");
    while (pos + 8 <= size) {
        if (!file.seek(pos))
            break;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            break;
        const QByteArray id = chunk.left(4);
        const quint64 length = be32(chunk.constData() + 4);
        const qint64 body = pos + 8;
        if (id == "COMM") {
            // 18 bytes are common to both forms and AIFC adds the 4-byte compression type. In
            // plain AIFF the extra bytes may belong to the next chunk, which is why compressedForm
            // is checked before using them.
            const QByteArray comm = file.read(22);
            if (comm.size() < 18)
                return refuse(problem, QStringLiteral("the AIFF common chunk is cut short"));
            // Channels and depth are signed in AIFF; the cast keeps a negative value negative, so
            // the check at the sample chunk refuses it.
            facts.channels = qint16(be16(comm.constData()));
            frames = be32(comm.constData() + 2);
            facts.bitDepth = qint16(be16(comm.constData() + 6));
            facts.sampleRate = int(std::lround(extended80(comm.constData() + 8)));
            if (compressedForm && comm.size() >= 22)
                compression = comm.mid(18, 4);
            haveCommon = true;
        } else if (id == "SSND") {
            if (!haveCommon)
                return refuse(problem, QStringLiteral("the AIFF file has samples before its common chunk"));
            if (facts.channels <= 0 || facts.sampleRate <= 0 || facts.bitDepth <= 0)
                return refuse(problem, QStringLiteral("the AIFF common chunk names no channels, rate or depth"));
            const QByteArray offsets = file.read(8);
            // The sample chunk opens with two 32-bit fields, an offset and a block size; the
            // samples start that offset after them.
            const qint64 skip = offsets.size() == 8 ? be32(offsets.constData()) : 0;
            const qint64 start = body + 8 + skip;
            const qint64 available = std::max<qint64>(0, std::min<qint64>(qint64(length) - 8 - skip, size - start));
            // Uses the declared frame count, not the byte count, so it also holds for compressed
            // sound.
            facts.durationSec = double(frames) / facts.sampleRate;
            const bool plain = compression == "NONE" || compression == "sowt" || compression == "fl32"
                               || compression == "FL32" || compression == "fl64" || compression == "FL64";
            // In these encodings zero bytes are silence, also at 8 bits, where AIFF samples are
            // signed. Other compressions leave silent untouched.
            if (plain)
                facts.silent = allBytesAre(file, start, available, 0);
            return facts;
        }
        pos = body + qint64(length) + (length & 1);
    }
    return refuse(problem, QStringLiteral("the AIFF file has no samples"));
}

// One decoded frame header: length is the whole frame in bytes, header included, and samples
// counts per channel.
struct Mp3Frame {
    int sampleRate = 0;
    int channels = 0;
    int length = 0;
    int samples = 0;
};

// Reads four bytes from p, so callers must make sure that many are left.
std::optional<Mp3Frame> mp3Frame(const uchar *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    // Turns down the reserved values, and also bitrate index 0, which names no bitrate to compute
    // a length from. The table lookups below rely on this.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    // Indexed by the raw version bits; row 1 is the reserved version and is never reached.
    static const int rates[4][3] = {{11025, 12000, 8000}, {}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int mpeg1[3][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // I
    };
    static const int mpeg2[2][15] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // II, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // I
    };
    const bool v1 = version == 3;
    // The layer bits run from 1 for III to 3 for I, which gives the row order. In the second table
    // II and III share row 0.
    const int kbps = v1 ? mpeg1[layer - 1][bitrateIndex] : mpeg2[layer == 3 ? 1 : 0][bitrateIndex];
    Mp3Frame f;
    f.sampleRate = rates[version][rateIndex];
    f.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    const int bitrate = kbps * 1000;
    if (layer == 3) {
        f.samples = 384;
        f.length = (12 * bitrate / f.sampleRate + padding) * 4;
    } else if (layer == 2 || v1) {
        f.samples = 1152;
        // 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with padding.
        f.length = 144 * bitrate / f.sampleRate + padding;
    } else {
        f.samples = 576;
        f.length = 72 * bitrate / f.sampleRate + padding;
    }
    // A frame must be longer than its own header, which also guarantees that the counting loop in
    // readMp3() moves forward.
    return f.length > 4 ? std::optional<Mp3Frame>(f) : std::nullopt;
}

std::optional<AudioFileFacts> readMp3(QFile &file, QString *problem)
{
    // The caller has already read the first 12 bytes.
    file.seek(0);
    const QByteArray data = file.readAll();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 size = data.size();
    qint64 pos = 0;
    if (size >= 10 && data.startsWith("ID3")) {
        // Tag sizes use 7 bits per byte: 00 00 02 01 is 2 * 128 + 1 = 257.
        const qint64 tag = qint64(bytes[6] & 0x7F) << 21 | qint64(bytes[7] & 0x7F) << 14
                           | qint64(bytes[8] & 0x7F) << 7 | qint64(bytes[9] & 0x7F);
        // The size leaves out the 10-byte header and the optional 10-byte footer, which flag 0x10
        // announces.
        pos = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    // The first frame must be followed by a second one: a stray sync word in
    // text is no audio.
    while (pos + 4 <= size) {
        const auto first = mp3Frame(bytes + pos);
        if (first && pos + first->length + 4 <= size && mp3Frame(bytes + pos + first->length))
            break;
        // A file whose only frame ends exactly at its end has no second one to check and is
        // accepted.
        if (first && pos + first->length == size)
            break;
        ++pos;
        if (pos > 64 * 1024)
            break;
    }
    AudioFileFacts facts;
    facts.format = QStringLiteral("mp3");
    qint64 samples = 0;
    // Adds up frame by frame, so a variable bitrate is measured correctly; the first bytes that
    // are no frame, such as a trailing tag, end the count.
    while (pos + 4 <= size) {
        const auto frame = mp3Frame(bytes + pos);
        if (!frame)
            break;
        if (facts.sampleRate == 0) {
            facts.sampleRate = frame->sampleRate;
            facts.channels = frame->channels;
        }
        samples += frame->samples;
        pos += frame->length;
    }
    if (samples == 0)
        return refuse(problem, QStringLiteral("not an audio file (no WAV, AIFF or MP3 header)"));
    // The rate was set with the first counted frame, so it is not zero here. 100 frames of 1152
    // samples at 48000 Hz last 2.4 seconds.
    facts.durationSec = double(samples) / facts.sampleRate;
    return facts;
}

} // namespace

std::optional<AudioFileFacts> readAudioFileFacts(const QString &path, QString *problem)
{
    QFile file(path);
    // A directory or a missing path is turned away before the open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(problem, QStringLiteral("the file cannot be read"));
    if (file.size() == 0)
        return refuse(problem, QStringLiteral("the file is empty"));
    const QByteArray head = file.read(12);
    if (head.size() == 12 && (head.startsWith("RIFF") || head.startsWith("RF64")) && head.mid(8, 4) == "WAVE")
        return readWave(file, head, problem);
    if (head.size() == 12 && head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC"))
        return readAiff(file, head, problem);
    // MP3 has no fixed signature at the start, so it comes last, and its refusal speaks for all
    // three formats.
    return readMp3(file, problem);
}

} // namespace velto::test
