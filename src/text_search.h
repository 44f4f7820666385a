// Byte searches over a block of input, the hot loops of the tool.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnquill {

// The first occurrence of `needle` in [begin, end), or nullptr. An empty
// needle is found at `begin`.
const char* find_text(const char* begin, const char* end, std::string_view needle);

// The first CR, LF or NUL in [begin, end) (where a line's text ends), or
// `end`.
const char* find_text_end(const char* begin, const char* end);

// The last LF in [begin, end), or nullptr.
const char* find_last_lf(const char* begin, const char* end);

}  // namespace tarnquill
