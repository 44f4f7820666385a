/*
 * Writes each warning to the error stream as it comes and counts every one in warnings_, including
 * those it holds back. Repeating kinds are counted per file in seen_: start_file() names the file
 * and clears the counts, at_line() with a kind writes only the first shown_per_kind of each, and
 * end_file() writes one summary line for each kind that went over. Calls that name no file use the
 * one last started, so start_file() must come before them.
 */
#include "diagnostics.h"

#include "messages.h"

namespace tarnquill {

namespace {

// What a left-out warning of each kind was about, for "... and 37 more".
constexpr std::string_view repeated_subject[] = {
    "lines longer than 255 bytes",
    "scores right of the \"Score\" column",
    "scores that are not plain numbers",
    "scores that look like the last digit group",
    "entries out of line",
    "scores changed by non-breaking spaces",
    "entries without a score",
    "scores too large",
    "scores that would overflow the total",
    "stations listed more than once",
};
// Each kind indexes this table by its value, so a kind added to the enum without its subject here
// fails to compile instead of reading past the end.
static_assert(std::size(repeated_subject) == static_cast<std::size_t>(repeated::count_));

}  // namespace

void diagnostics::start_file(std::string_view name) {
  file_.assign(name);
  seen_.fill(0);
}

void diagnostics::end_file() {
  for (std::size_t kind = 0; kind < seen_.size(); ++kind) {
    // With 5 warnings of one kind, 3 were shown and this writes "... and 2 more"; a kind seen 3
    // times or fewer gets no line.
    if (seen_[kind] <= shown_per_kind) continue;
    err_.write(file_);
    err_.write(": ... and ");
    err_.write(std::to_string(seen_[kind] - shown_per_kind));
    err_.write(" more lines like it (");
    err_.write(repeated_subject[kind]);
    err_.write(")\n");
  }
  // Cleared so a second end_file() without a start_file() repeats no summary.
  seen_.fill(0);
}

void diagnostics::line_head(std::string_view file, std::size_t line) {
  err_.write(file);
  err_.write(":");
  err_.write(std::to_string(line));
  err_.write(": ");
}

void diagnostics::at_line(std::size_t line, std::string_view message) {
  in_file(file_, line, message);
}

void diagnostics::at_line(repeated kind, std::size_t line, std::string_view message) {
  // The count keeps growing past the limit so end_file() knows how many were left out; those still
  // add to warnings_ but write nothing.
  if (++seen_[static_cast<std::size_t>(kind)] > shown_per_kind) {
    ++warnings_;
    return;
  }
  at_line(line, message);
}

void diagnostics::in_file(std::string_view file, std::size_t line, std::string_view message) {
  ++warnings_;
  line_head(file, line);
  err_.write(message);
  err_.write("\n");
}

void diagnostics::in_file(std::string_view message) { in_file(file_, message); }

void diagnostics::in_file(std::string_view file, std::string_view message) {
  ++warnings_;
  err_.write(file);
  err_.write(": ");
  err_.write(message);
  err_.write("\n");
}

void diagnostics::on_command_line(std::string_view message) {
  ++warnings_;
  err_.write("tarnquill: ");
  err_.write(message);
  err_.write("\n");
}

void diagnostics::duplicate_call(std::string_view call) {
  ++warnings_;
  err_.write(messages::duplicate_call);
  err_.write(call);
  err_.write("\n");
}

std::string diagnostics::quote(std::string_view text) {
  // Long enough to recognise an entry, short enough for one terminal line.
  constexpr std::size_t longest = 72;
  // Example: 100 bytes become their first 69 plus "...", 72 in all between the quotes; a text of
  // exactly 72 bytes is kept whole.
  bool cut = text.size() > longest;
  if (cut) text = text.substr(0, longest - 3);
  // Control bytes are shown, not sent: a tab in a score is worth seeing, and
  // a warning stays one line.
  std::string quoted = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char hex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 15];
    } else {
      quoted += c;
    }
  }
  if (cut) quoted += "...";
  quoted += '"';
  return quoted;
}

}  // namespace tarnquill
