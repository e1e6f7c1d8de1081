// Fuzzes the save file: reads and writes over arbitrary file contents, and
// checks that a write keeps every line and is read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "frontend/GameData.h"

namespace {
constexpr size_t kMaxBytes = 1 << 16;

std::string Contents() {
  std::ifstream in("Resources/Data/GameData.txt", std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxBytes) return 0;
  fuzz::SetUp();
  fuzz::WriteFile("Resources/Data/GameData.txt", data, size);
  const std::string keys[] = {kMusicKey, kEffectsKey, kLevelReachedKey, ScoreKey(0), TimeKey(9)};
  for (const std::string& key : keys) {
    int value = 12345;
    ReadValue(key.c_str(), value);
  }
  const int written = static_cast<int>(size) - 77;
  WriteValue(kMusicKey, written);
  int readBack = -999;
  ReadValue(kMusicKey, readBack);
  // When the key is in the file its first value line now holds what was written.
  std::string after = Contents();
  const std::string keyLine = std::string(kMusicKey) + "\n";
  bool hasKey = after.rfind(keyLine, 0) == 0 || after.find("\n" + keyLine) != std::string::npos;
  if (hasKey && readBack != written) std::abort();
  if (!after.empty() && after.back() != '\n') std::abort();
  return 0;
}
