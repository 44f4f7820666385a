// The club name in older code pages, and the UTF-8 check of a file's first
// bytes that decides when to look for it.
#include "legacy_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnquill {
namespace {

TEST(LegacyEncoding, ClubNameInTheFirstCodePageThatHasItsLetters) {
  const struct {
    const char* name;
    std::optional<std::string> code_page;
    std::string bytes;
  } cases[] = {
      {"Club Radio Qu\xC3\xA9" "bec", "Windows-1252", "Club Radio Qu\xE9" "bec"},
      {"\xC4\x8C" "esk\xC3\xBD radioklub", "Windows-1250", "\xC8" "esk\xFD radioklub"},  // Č, ý
      {"\xD0\x9A\xD0\xBB\xD1\x83\xD0\xB1", "Windows-1251", "\xCA\xEB\xF3\xE1"},           // Клуб
      {"\xCE\x8C\xCE\xBC\xCE\xB9\xCE\xBB\xCE\xBF\xCF\x82", "Windows-1253", "\xBC\xEC\xE9\xEB\xEF\xF2"},  // Όμιλος
      {"\xE2\x82\xAC" "uro Club", "Windows-1252", "\x80" "uro Club"},                     // €: 1252's 80
      {"Alpha Club", std::nullopt, ""},                                                   // the same everywhere
      {"\xE6\x9D\xB1\xE4\xBA\xAC", std::nullopt, ""},                                     // 東京: in none
      {"Qu\xE9" "bec", std::nullopt, ""},                                                 // not UTF-8
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::optional<legacy_form> form = legacy_club_name(c.name);
    ASSERT_EQ(c.code_page.has_value(), form.has_value()) << c.name;
    if (!form) continue;
    EXPECT_EQ(*c.code_page, form->code_page) << c.name;
    EXPECT_EQ(c.bytes, form->bytes) << c.name;
  }
}

TEST(LegacyEncoding, Utf8Check) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"plain ASCII\r\n", true},
      {"Qu\xC3\xA9" "bec \xF0\x9F\x8F\x86", true},
      {"Qu\xE9" "bec", false},             // Windows-1252
      {"\xCA\xEB\xF3\xE1 ", false},        // Windows-1251
      {"cut at the end \xE6\x9D", true},   // a file's first bytes may end mid-letter
      {"\xC0\xAF", false},                 // an overlong "/"
      {"\xED\xA0\x80", false},             // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},         // past U+10FFFF
      {"\xE6\x9D" "x", false},             // cut short inside the text
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, is_valid_utf8(c.text)) << c.text;
}

}  // namespace
}  // namespace tarnquill
