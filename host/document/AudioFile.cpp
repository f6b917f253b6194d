/*
 * Reads any sound libsndfile recognizes from an in-memory byte buffer, through virtual I/O
 * callbacks over a read position, and converts it to interleaved PCM: 8-bit unsigned for 8-bit
 * sources, 16-bit signed little-endian otherwise. Loading reads the file's bytes and then decodes
 * them. Saving goes the other way, widening the PCM to 16-bit samples for libsndfile and writing a
 * WAV beside the target before renaming it over.
 */
#include "AudioFile.h"

#include "FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sndfile.h>

namespace {

// Larger sound is refused rather than held in memory.
constexpr uint64_t MAX_PCM_BYTES = 1u << 30;
constexpr int MAX_CHANNELS = 8;

// Read-only cursor over the caller's bytes; the bytes must outlive the open sound file.
struct MemoryReader {
    const std::vector<BYTE>& bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return (sf_count_t) static_cast<MemoryReader*>(user)->bytes.size();
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const sf_count_t size = (sf_count_t)r->bytes.size();
    sf_count_t base = whence == SEEK_CUR ? r->pos : whence == SEEK_END ? size : 0;
    // A seek past either end stops at that end rather than failing, so a later read returns zero
    // bytes.
    r->pos = std::clamp<sf_count_t>(base + offset, 0, size);
    return r->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    // Reads at most what remains after pos; at or past the end this gives zero.
    const sf_count_t n = std::min<sf_count_t>(count, (sf_count_t)r->bytes.size() - r->pos);
    if (n <= 0)
        return 0;
    std::memcpy(ptr, r->bytes.data() + r->pos, (size_t)n);
    r->pos += n;
    return n;
}

// Writing is refused by reporting zero bytes; the sound is only opened for reading.
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryReader*>(user)->pos;
}

bool IsEightBit(int format) {
    const int sub = format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8;
}

WAVEFORMATEX PcmFormat(DWORD rate, WORD bits, WORD channels) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = (WORD)(bits / 8 * channels);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

} // namespace

bool DecodeAudio(const std::vector<BYTE>& bytes, PcmAudio& out, std::string& error) {
    MemoryReader reader{bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) {
        error = std::string("not a sound format this program reads (") + sf_strerror(nullptr) + ")";
        return false;
    }
    const bool eight = IsEightBit(info.format);
    // Clamping a negative channel count to zero keeps the product from wrapping before the check
    // below rejects it.
    const uint64_t frameBytes = (uint64_t)std::max(info.channels, 0) * (eight ? 1 : 2);
    if (info.channels < 1 || info.channels > MAX_CHANNELS || info.samplerate < 1) {
        sf_close(file);
        error = "unsupported sound: " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz";
        return false;
    }
    // For example, 2 channels of 16-bit take 4 bytes a frame, so more than 268435456 frames exceed
    // the limit.
    if (info.frames < 0 || (uint64_t)info.frames * frameBytes > MAX_PCM_BYTES) {
        sf_close(file);
        error = "the sound is too long";
        return false;
    }
    // libsndfile converts every source to 16-bit samples here; the narrowing to 8 bits follows.
    std::vector<short> samples((size_t)info.frames * (size_t)info.channels);
    const sf_count_t got = info.frames > 0 ? sf_readf_short(file, samples.data(), info.frames) : 0;
    sf_close(file);
    if (info.frames > 0 && got <= 0) {
        error = "the sound's samples cannot be read";
        return false;
    }
    // A short read keeps only the frames that arrived.
    samples.resize((size_t)got * (size_t)info.channels);
    out.format = PcmFormat((DWORD)info.samplerate, eight ? 8 : 16, (WORD)info.channels);
    if (eight) {
        out.data.resize(samples.size());
        // The high byte plus 128 gives unsigned 8-bit: -32768 becomes 0, 0 becomes 128, 32767
        // becomes 255.
        for (size_t i = 0; i < samples.size(); ++i)
            out.data[i] = (BYTE)((samples[i] >> 8) + 128);
    } else {
        out.data.resize(samples.size() * 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Low byte first, as little-endian PCM expects.
            out.data[2 * i] = (BYTE)((unsigned)samples[i] & 0xFF);
            out.data[2 * i + 1] = (BYTE)(((unsigned)samples[i] >> 8) & 0xFF);
        }
    }
    return true;
}

bool LoadAudioFile(const std::string& path, PcmAudio& out, std::string& error) {
    std::vector<BYTE> bytes;
    // At most twice the decoded-size limit is read from the file.
    if (!ReadFileBytes(path, MAX_PCM_BYTES * 2, bytes, error))
        return false;
    return DecodeAudio(bytes, out, error);
}

bool SaveWavFile(const std::string& path, const WAVEFORMATEX& format, const std::vector<BYTE>& data,
                 std::string& error) {
    const bool eight = format.wBitsPerSample == 8;
    if ((!eight && format.wBitsPerSample != 16) || format.nChannels < 1 ||
        format.nSamplesPerSec < 1) {
        error = "the audio is not 8- or 16-bit PCM";
        return false;
    }
    SF_INFO info{};
    info.samplerate = (int)format.nSamplesPerSec;
    info.channels = format.nChannels;
    info.format = SF_FORMAT_WAV | (eight ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    const std::string temp = path + ".part";
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + temp + ": " + sf_strerror(nullptr);
        return false;
    }
    const size_t count = eight ? data.size() : data.size() / 2;
    std::vector<short> samples(count);
    // Widens back to 16 bits for libsndfile: 8-bit 0 becomes -32768 and 128 becomes 0.
    for (size_t i = 0; i < count; ++i)
        samples[i] = eight ? (short)((data[i] - 128) * 256)
                           : (short)(uint16_t)(data[2 * i] | (data[2 * i + 1] << 8));
    // Trailing samples that do not fill a whole frame are not written.
    const sf_count_t frames = (sf_count_t)(count / format.nChannels);
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    // Only a complete write replaces path; otherwise the partial file is removed.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
