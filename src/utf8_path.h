// File names are UTF-8 bytes everywhere in the tool (on Windows the process's
// code page is UTF-8). std::filesystem reads a narrow name in the locale's
// encoding on Windows, so names cross into and out of it as UTF-8 here.
#pragma once

#include <filesystem>
#include <string>

namespace tarnquill {

inline std::filesystem::path utf8_path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace tarnquill
