// The development stand-in of the stereo-to-mono converter `vm`, called by
// the program with one argument, the path of an audio file. For a stereo
// WAV file whose two channels hold the same samples ("Fake Stereo") or
// whose other channel is silent ("Hard Panned Left" / "Hard Panned Right"),
// it writes the channel that sounds as a mono WAV file of the same name
// into the folder "Mono" beside the file, and prints, as the converter
// does, the kind on its first line and "file://" with the percent-encoded
// path of the mono file on its second. A file it leaves as it is (mono,
// true stereo, not a WAV file) gets its kind and "unchanged" on the second
// line. Problems go to the error stream.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

uint32_t le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }
void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}
void put16(unsigned char *p, uint16_t v)
{
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
}

std::string percentEncoded(const std::string &path)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("/-_.~", c) != nullptr;
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int unchanged(const char *kind)
{
    std::printf("%s\nunchanged\n", kind);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vm AUDIO_FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "vm: %s is no WAV file\n", path.c_str());
        return unchanged("Unknown");
    }

    // The format and data chunks.
    size_t fmtAt = 0, fmtSize = 0, dataAt = 0, dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const size_t body = at + 8;
        const size_t end = std::min(bytes.size(), body + size);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            fmtAt = body;
            fmtSize = end - body;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            dataAt = body;
            dataSize = end - body;
        }
        at = body + size + (size & 1);
    }
    if (fmtSize < 16 || dataAt == 0) {
        std::fprintf(stderr, "vm: %s has no format or data chunk\n", path.c_str());
        return unchanged("Unknown");
    }
    const uint16_t channels = le16(&bytes[fmtAt + 2]);
    const uint16_t blockAlign = le16(&bytes[fmtAt + 12]);
    if (channels == 1)
        return unchanged("Mono");
    if (channels != 2 || blockAlign == 0 || blockAlign % 2 != 0)
        return unchanged("Multichannel");

    // Which channel sounds, compared sample by sample as bytes.
    const size_t width = blockAlign / 2;
    const size_t frames = dataSize / blockAlign;
    bool same = true, leftSilent = true, rightSilent = true;
    for (size_t f = 0; f < frames; ++f) {
        const unsigned char *left = &bytes[dataAt + f * blockAlign];
        const unsigned char *right = left + width;
        if (std::memcmp(left, right, width) != 0)
            same = false;
        for (size_t b = 0; b < width; ++b) {
            leftSilent = leftSilent && left[b] == 0;
            rightSilent = rightSilent && right[b] == 0;
        }
    }
    const char *kind = nullptr;
    size_t channel = 0;
    if (same) {
        kind = "Fake Stereo";
    } else if (rightSilent) {
        kind = "Hard Panned Left";
    } else if (leftSilent) {
        kind = "Hard Panned Right";
        channel = 1;
    } else {
        return unchanged("True Stereo");
    }

    // The header with one channel, then the one channel's samples.
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0, 0, 0, 0});
    put32(&out[16], uint32_t(fmtSize));
    const size_t fmtOut = out.size();
    out.insert(out.end(), bytes.begin() + long(fmtAt), bytes.begin() + long(fmtAt + fmtSize));
    if (fmtSize & 1)
        out.push_back(0);
    put16(&out[fmtOut + 2], 1);
    put32(&out[fmtOut + 8], le32(&bytes[fmtAt + 8]) / 2);
    put16(&out[fmtOut + 12], uint16_t(width));
    // An extensible format names its speaker: the front centre.
    if (fmtSize >= 40 && le16(&bytes[fmtAt]) == 0xFFFE)
        put32(&out[fmtOut + 20], 4);
    out.insert(out.end(), {'d', 'a', 't', 'a', 0, 0, 0, 0});
    const size_t dataOut = out.size();
    put32(&out[dataOut - 4], uint32_t(frames * width));
    for (size_t f = 0; f < frames; ++f) {
        const unsigned char *sample = &bytes[dataAt + f * blockAlign + channel * width];
        out.insert(out.end(), sample, sample + width);
    }
    if ((frames * width) & 1)
        out.push_back(0);
    put32(&out[4], uint32_t(out.size() - 8));

    const size_t slash = path.find_last_of('/');
    const std::string folder = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/Mono";
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string monoPath = folder + "/" + name;
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "vm: cannot make the folder %s\n", folder.c_str());
        return unchanged(kind);
    }
    std::ofstream file(monoPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "vm: cannot write %s\n", monoPath.c_str());
        return unchanged(kind);
    }
    std::printf("%s\nfile://%s\n", kind, percentEncoded(monoPath).c_str());
    return 0;
}
