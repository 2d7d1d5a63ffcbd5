// 16-bit mono PCM WAV output.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "synth.hpp"

namespace bm::synth {
namespace {

// Builds a complete WAV image in memory, then writes it to disk in one go. The put helpers append
// to the same byte vector, low byte first as WAV requires, so the order of calls in encode_wav is
// the file layout.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters without a terminator, so shorter names need padding, as in "fmt
// ".
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // Counts everything after this field: the 44-byte header less its first 8 bytes, plus the
  // samples.
  put32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);                   // fmt chunk size
  put16(out, 1);                    // PCM
  put16(out, 1);                    // mono
  put32(out, kSampleRate);          // sample rate
  put32(out, kSampleRate * 2);      // byte rate
  put16(out, 2);                    // block align
  put16(out, 16);                   // bits per sample
  put_tag(out, "data");
  put32(out, data_bytes);
  for (float s : samples) {
    double v = std::round(static_cast<double>(s) * 32767.0);
    // Limits before the narrowing cast, which could not represent larger values.
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    // Going through int16_t keeps the two's complement bits: -1 is stored as FF FF.
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

void write_wav(const std::string& path, const std::vector<float>& samples) {
  std::vector<std::uint8_t> bytes = encode_wav(samples);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error(path + ": cannot open for writing");
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error(path + ": cannot write");
}

}  // namespace bm::synth
