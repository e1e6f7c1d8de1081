/*
 * Converts between float sound buffers and 16-bit PCM WAV bytes. EncodeWav writes a fixed 44-byte
 * header followed by the clamped and scaled samples. DecodeWav walks the RIFF chunks until it
 * finds format and data. DecodeWavSound checks the rate and scales the samples back to floats.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "ByteIo.h"

namespace {

constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kFormatPcm = 1;
// With 32767 as full scale, +1.0 and -1.0 map to +32767 and -32767.
constexpr float kFullScale = 32767.0f;

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool TagAt(const std::vector<uint8_t>& in, size_t at, const char* tag) {
  // Checks the bounds before memcmp, so a tag past the end reads as absent.
  return at + 4 <= in.size() && std::memcmp(&in[at], tag, 4) == 0;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const SoundBuffer& audio) {
  const uint16_t channels = static_cast<uint16_t>(audio.channels);
  const uint16_t blockAlign = channels * (kBitsPerSample / 8);
  // Counts every interleaved sample at 2 bytes each.
  const uint32_t dataSize = static_cast<uint32_t>(audio.samples.size()) * (kBitsPerSample / 8);

  std::vector<uint8_t> out;
  // The header is 12 bytes of RIFF, 24 bytes of fmt chunk and 8 bytes of data chunk header.
  out.reserve(44 + dataSize);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its first 8 bytes: 4 for "WAVE", 24 for fmt and 8 for the data
  // header, which is 36 plus the data.
  PutU32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, kSampleRate);
  PutU32(out, kSampleRate * blockAlign);  // bytes per second
  PutU16(out, blockAlign);
  PutU16(out, kBitsPerSample);
  PutTag(out, "data");
  PutU32(out, dataSize);
  for (float s : audio.samples) {
    // Clamping before scaling makes 1.2 saturate at 32767 instead of overflowing the int16 cast.
    const float scaled = std::clamp(s, -1.0f, 1.0f) * kFullScale;
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(scaled))));
  }
  return out;
}

WavInfo DecodeWav(const std::vector<uint8_t>& bytes) {
  if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
    throw std::runtime_error("not a RIFF WAVE file");
  }
  WavInfo info;
  bool haveFormat = false;
  size_t at = 12;
  // Unknown chunks are skipped, so other chunks may come before fmt or data.
  while (at + 8 <= bytes.size()) {
    const uint32_t size = GetU32(bytes, at + 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) throw std::runtime_error("WAV chunk runs past the end");
    if (TagAt(bytes, at, "fmt ")) {
      if (GetU16(bytes, body) != kFormatPcm) throw std::runtime_error("WAV is not PCM");
      info.channels = GetU16(bytes, body + 2);
      info.sampleRate = static_cast<int>(GetU32(bytes, body + 4));
      // The bit depth sits at offset 14 of the fmt body, after the byte rate and block alignment.
      info.bitsPerSample = GetU16(bytes, body + 14);
      haveFormat = true;
    } else if (TagAt(bytes, at, "data")) {
      if (!haveFormat || info.bitsPerSample != kBitsPerSample) {
        throw std::runtime_error("WAV data before a 16-bit format chunk");
      }
      // An odd trailing data byte is ignored.
      info.samples.resize(size / 2);
      for (size_t i = 0; i < info.samples.size(); ++i) {
        info.samples[i] = static_cast<int16_t>(GetU16(bytes, body + i * 2));
      }
      return info;
    }
    // Chunk bodies are padded to an even length, so an odd size skips one more byte.
    at = body + size + (size & 1);
  }
  throw std::runtime_error("WAV has no data chunk");
}

SoundBuffer DecodeWavSound(const std::vector<uint8_t>& bytes) {
  const WavInfo wav = DecodeWav(bytes);
  // Other sample rates are rejected rather than resampled.
  if (wav.sampleRate != kSampleRate) throw std::runtime_error("WAV is not at 22050 Hz");
  if (wav.channels < 1) throw std::runtime_error("WAV has no channels");
  SoundBuffer audio;
  audio.channels = wav.channels;
  audio.samples.reserve(wav.samples.size());
  // -32768 reads back slightly below -1.
  for (int16_t s : wav.samples) audio.samples.push_back(s / kFullScale);
  return audio;
}
