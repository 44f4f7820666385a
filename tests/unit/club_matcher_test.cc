// Every path that looks for the club's name goes through club_matcher: the
// scanner's find(), the block search it hands out, the warnings' field and
// loose searches.
#include "club_matcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarnquill {
namespace {

TEST(ClubMatcher, FindsTheNameByteForByte) {
  struct {
    const char* club;
    const char* line;
    std::size_t from;
    std::size_t at;
  } cases[] = {
      {"Alpha Club", "Q1AA  1,234  Alpha Club", 0, 13},
      {"Alpha Club", "Q1AA  1,234  Alpha Club North", 0, 13},
      {"Alpha Club", "Q1AA  1,234  ALPHA CLUB", 0, std::string_view::npos},
      {"Alpha Club", "Q1AA  1,234  Alpha  Club", 0, std::string_view::npos},
      {"Alpha Club", "Alpha Club  Alpha Club", 1, 12},
      {"Alpha Club", "Alpha Club", 11, std::string_view::npos},
      {"SMC", "W1SMC  1,234  SMC", 0, 2},
      {"", "anything", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.at, club_matcher(c.club).find(c.line, c.from)) << c.line;
}

// The reader uses a block's index only for the search it was made for: a
// search for the same bytes held elsewhere is the same search, or a copy of
// the club name would turn the index off in silence.
TEST(ClubMatcher, SearchesCompareByTheirBytes) {
  const club_matcher alpha("Alpha Club"), alpha_again("Alpha Club"), other("Alpha Clubs");
  EXPECT_NE(alpha.entry_lines().texts[0], alpha_again.entry_lines().texts[0]);
  EXPECT_TRUE(alpha.entry_lines() == alpha_again.entry_lines());
  EXPECT_FALSE(alpha.entry_lines() == other.entry_lines());
  event_texts without_markers = alpha.entry_lines();
  without_markers.markers = false;
  EXPECT_FALSE(alpha.entry_lines() == without_markers);
  event_texts fewer = alpha.entry_lines();
  fewer.count = 1;
  EXPECT_FALSE(alpha.entry_lines() == fewer);
  EXPECT_FALSE(*alpha.loose_lines() == alpha.entry_lines());
  EXPECT_FALSE(club_matcher("  \t").loose_lines());
}

TEST(ClubMatcher, FieldAroundTheName) {
  struct {
    const char* entry;
    const char* club;
    std::optional<std::string_view> field;
  } cases[] = {
      {"Q1AA    1,234,567  1500  Alpha Club", "Alpha Club", std::nullopt},
      {"Q1AA    1,234,567  1500\tAlpha Club", "Alpha Club", std::nullopt},
      {"Q1AA    1,234,567  1500  Alpha Club North", "Alpha Club", "Alpha Club North"},
      {"Q1AA    1,234,567  1500  Alpha Club  ", "Alpha Club", std::nullopt},
      {"W1SMC       1,234  1500  Other Club", "SMC", "W1SMC"},
      // Not there at all.
      {"Q1AA    1,234,567  1500  Beta Club", "Alpha Club", std::nullopt},
      // Another field is the club itself: that one decides.
      {"W1SMC       1,234  1500  SMC", "SMC", std::nullopt},
      {"Q1AA  1,234  Club", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const club_matcher club(c.club);
    std::string_view entry = c.entry;
    EXPECT_EQ(c.field, club.field_around(entry, club.find(entry))) << c.entry;
  }
}

TEST(ClubMatcher, NameInAnotherCaseOrSpacing) {
  struct {
    const char* line;
    const char* club;
    std::optional<std::string_view> found;
  } cases[] = {
      {"Q1AA  1,234  ALPHA CLUB", "Alpha Club", "ALPHA CLUB"},
      {"Q1AA  1,234  Alpha  Club", "Alpha Club", "Alpha  Club"},
      {"Q1AA  1,234  AlphaClub", "Alpha Club", "AlphaClub"},
      {"Q1AA  1,234  alpha\tclub x", "Alpha Club", "alpha\tclub"},
      {"Q1AA  1,234  Beta Club", "Alpha Club", std::nullopt},
      {"Q1AA  1,234  Alpha", "Alpha Club", std::nullopt},
      {"anything", "  ", std::nullopt},
      // Only whole words: "a C" inside "Alpha Club" is not "AC".
      {"Q1AA  1,234  Alpha Club", "AC", std::nullopt},
      {"Q1AA  1,234  A C", "AC", "A C"},
  };
  for (const auto& c : cases) {
    const club_matcher club(c.club);
    EXPECT_EQ(c.found, club.find_loosely(c.line)) << c.line;
    // The block search for such lines stops at the line, or before it.
    if (c.found && club.loose_lines()) {
      std::string text = std::string("\n") + c.line + "\n";
      std::size_t lfs = 0;
      const char* from = text.data() + 1;
      EXPECT_EQ(from, find_event_line(from, text.data() + text.size(), *club.loose_lines(), lfs)) << c.line;
    }
  }
}

// The fields "did you mean" offers when nothing matched: a slip or two, a
// word too many or too few, initials; never the name itself, and nothing
// that merely shares a word.
TEST(ClubMatcher, FieldsThatResembleTheName) {
  struct {
    const char* typed;
    const char* field;
    bool resembles;
  } cases[] = {
      {"Northfield Contest Clb", "Northfield Contest Club", true},
      {"Northfeld Contest Club", "Northfield Contest Club", true},
      {"Alpah Club", "Alpha Club", true},
      {"100 DX Club", "100% DX Club", true},
      {"northfield contest club", "Northfield Contest Club", true},
      {"Northfield CC", "Northfield Contest Club", true},
      {"NCC", "Northfield Contest Club", true},
      {"Northfield Club", "Northfield Contest Club", true},
      {"Alpha Radio Club", "Alpha Club", true},
      {"Alpha Club", "Alpha Club", false},
      {"Alpha Club", "Beta Club", false},
      {"Club", "Alpha Club", false},
      {"Alpha Club", "Alpha", false},
      {"Zeta Radio Club", "Alpha Club", false},
      {"NC", "Northfield Contest Club", false},
      {"  ", "Alpha Club", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.resembles, club_matcher(c.typed).resembles(c.field)) << c.typed << " / " << c.field;
}

}  // namespace
}  // namespace tarnquill
