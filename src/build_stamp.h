#pragma once

#include <string_view>

namespace tarnquill {

// The version shown in the banner and by --version ("1.9").
std::string_view version_text();

// When the program was built, as "Nov 24 2009" and "23:22:20".
std::string_view build_date();
std::string_view build_time();

}  // namespace tarnquill
