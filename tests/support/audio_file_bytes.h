#pragma once

// Audio files made in memory for tests: WAV, AIFF and MP3 bytes with the
// header fields a test names and a little signal (or silence) as samples.

#include <QByteArray>
#include <QtGlobal>

namespace velto::test {

inline void putLe(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

inline void putBe(QByteArray &out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A WAV file: PCM (code 1), float (3) or extensible (0xFFFE, PCM inside);
// a ramp of samples, or silence.
inline QByteArray wavBytes(int rate, int channels, int bits, int frames, int code = 1, bool silent = false)
{
    const int block = channels * bits / 8;
    QByteArray fmt;
    putLe(fmt, code, 2);
    putLe(fmt, channels, 2);
    putLe(fmt, rate, 4);
    putLe(fmt, quint64(rate) * block, 4);
    putLe(fmt, block, 2);
    putLe(fmt, bits, 2);
    if (code == 0xFFFE) {
        putLe(fmt, 22, 2);
        putLe(fmt, bits, 2);
        putLe(fmt, 0, 4);
        putLe(fmt, 1, 2); // PCM
        fmt.append(14, '\0');
    }
    QByteArray data(qsizetype(frames) * block, silent ? (bits == 8 ? char(0x80) : '\0') : '\0');
    if (!silent)
        for (qsizetype i = 0; i < data.size(); i += 7)
            data[i] = char(i % 251 + 1);
    QByteArray out("RIFF");
    putLe(out, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    out.append("WAVEfmt ");
    putLe(out, fmt.size(), 4);
    out.append(fmt);
    out.append("LIST");
    putLe(out, 3, 4);
    out.append("abc\0", 4); // an odd chunk with its pad byte
    out.append("data");
    putLe(out, data.size(), 4);
    out.append(data);
    return out;
}

// An AIFF (or AIFF-C with `compression`) file of silence or a ramp.
inline QByteArray aiffBytes(int rate, int channels, int bits, int frames, QByteArray compression = {}, bool silent = false)
{
    QByteArray comm;
    putBe(comm, channels, 2);
    putBe(comm, frames, 4);
    putBe(comm, bits, 2);
    // The rate as an 80-bit extended float.
    int exponent = rate > 0 ? 16383 + 63 : 0;
    quint64 mantissa = quint64(rate);
    while (mantissa && !(mantissa & (quint64(1) << 63))) {
        mantissa <<= 1;
        --exponent;
    }
    putBe(comm, exponent, 2);
    putBe(comm, mantissa, 8);
    if (!compression.isEmpty()) {
        comm.append(compression);
        comm.append("\0\0", 2);
    }
    QByteArray data(qsizetype(frames) * channels * bits / 8, '\0');
    if (!silent)
        for (qsizetype i = 0; i < data.size(); i += 5)
            data[i] = char(i % 200 + 3);
    QByteArray out("FORM");
    putBe(out, 4 + 8 + comm.size() + 16 + data.size(), 4);
    out.append(compression.isEmpty() ? "AIFF" : "AIFC");
    out.append("COMM");
    putBe(out, comm.size(), 4);
    out.append(comm);
    out.append("SSND");
    putBe(out, 8 + data.size(), 4);
    putBe(out, 0, 8);
    out.append(data);
    return out;
}

// An MP3 of `frames` MPEG-1 Layer III frames at 128 kbps, behind an ID3 tag.
inline QByteArray mp3Bytes(int frames, bool mono)
{
    QByteArray out("ID3\x03\x00\x00\x00\x00\x00\x0A", 10);
    out.append(10, '\0');
    const int length = 144 * 128000 / 44100; // 417, no padding
    for (int i = 0; i < frames; ++i) {
        QByteArray frame(length, '\0');
        frame[0] = char(0xFF);
        frame[1] = char(0xFB);
        frame[2] = char(0x90); // 128 kbps, 44.1 kHz
        frame[3] = char(mono ? 0xC4 : 0x44);
        out.append(frame);
    }
    return out;
}

} // namespace velto::test
