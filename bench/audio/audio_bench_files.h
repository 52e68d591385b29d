#pragma once
// Sound files for the audio benchmarks, written to the temporary folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/byte_list.h"

namespace kiv::bench {

inline std::string WriteSound(const std::string& name, const ByteList& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

}  // namespace kiv::bench
