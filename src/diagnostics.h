// Every warning the tool gives goes through here, in the form editors and
// grep -n users read: "FILE:LINE: message" for a line at fault, "FILE:
// message" for a file as a whole, "tarnquill: message" for the command line.
// A kind of warning that would repeat for many lines of one file is given for
// its first few lines and then counted once when the file ends. Warnings
// never change the report, the count or the total.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "streams.h"

namespace tarnquill {

// The warnings that can fire once per line.
enum class repeated {
  long_line,
  score_right_of_column,
  score_not_a_number,
  score_digit_groups,
  score_out_of_line,
  nbsp_score,
  no_score_word,
  score_too_large,
  total_overflow,
  listed_twice,
  count_  // the number of kinds
};

class diagnostics {
 public:
  explicit diagnostics(text_stream& err) : err_(err) {}

  // The input the following warnings are about.
  void start_file(std::string_view name);
  // Says how many warnings of each repeating kind were left out.
  void end_file();
  const std::string& file() const { return file_; }

  void at_line(std::size_t line, std::string_view message);
  void at_line(repeated kind, std::size_t line, std::string_view message);
  void in_file(std::string_view message);
  void in_file(std::string_view file, std::size_t line, std::string_view message);
  // About a file other than the current input (one not yet started).
  void in_file(std::string_view file, std::string_view message);
  void on_command_line(std::string_view message);
  // The one warning with a text of its own, kept as it has always been.
  void duplicate_call(std::string_view call);

  // How many warnings were given, those only counted included.
  std::size_t warnings() const { return warnings_; }

  // `text` in double quotes, cut to a length that fits a terminal line.
  static std::string quote(std::string_view text);

  // Shown in full per file before the rest are only counted.
  static constexpr std::size_t shown_per_kind = 3;

 private:
  void line_head(std::string_view file, std::size_t line);

  text_stream& err_;
  std::string file_;
  std::array<std::size_t, static_cast<std::size_t>(repeated::count_)> seen_{};
  std::size_t warnings_ = 0;
};

}  // namespace tarnquill
