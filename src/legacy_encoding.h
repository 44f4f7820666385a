// Summaries saved in an older Windows code page ("ANSI" in Notepad) hold a
// club name's letters outside ASCII as one byte each (é as E9), where the
// name given, and every UTF-8 summary, hold them as two or more (C3 A9).
// For such a summary the club name is looked for in those bytes too: the
// first of Windows-1252 (Western), -1250 (Central European), -1251
// (Cyrillic) and -1253 (Greek) that has every letter of the name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnquill {

// The club name in an older code page.
struct legacy_form {
  std::string_view code_page;  // "Windows-1252"
  std::string bytes;
};

// The name's bytes in the first code page above that has all its
// characters; nothing when the name is ASCII (the same in every one) or not
// UTF-8, or when no code page has them all.
std::optional<legacy_form> legacy_club_name(std::string_view utf8);

// True unless `text` breaks the rules of UTF-8; a sequence cut short by the
// end of `text` (the end of a file's first bytes) is not held against it.
bool is_valid_utf8(std::string_view text);

namespace legacy_tables {
extern const std::array<char32_t, 128> windows_1252, windows_1250, windows_1251, windows_1253;
}  // namespace legacy_tables

}  // namespace tarnquill
