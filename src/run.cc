#include "run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "build_stamp.h"
#include "club_hint.h"
#include "club_report.h"
#include "club_score.h"
#include "diagnostics.h"
#include "input_checks.h"
#include "legacy_encoding.h"
#include "line_reader.h"
#include "messages.h"
#include "scanner.h"
#include "season_table.h"

namespace tarnquill {

namespace {

class report_run {
 public:
  report_run(run_env& env, text_stream& err) : env_(env), err_(err), diag_(err) {}

  int execute(const std::vector<std::string>& args);
  // Closes the report after a complete run; false when it failed.
  bool close_report();
  // The last lines of a complete run, its report closed.
  void finish(int status);
  // Ends the report of a run that failed, and says so when a report file
  // was left as it was before the run.
  void abandon_report() {
    if (out_ && out_->abandon()) diag_.in_file(output_name_, messages::report_kept);
  }
  const std::string& output_name() const { return output_name_; }

 private:
  int usage();
  // The run proper, on the arguments from the club name on.
  int run_report(const std::vector<std::string>& args, club_match how);
  void error(std::string_view head, std::string_view name,
             std::string_view tail = {});
  int read_inputs(std::span<const std::string> inputs, club_report& report);
  bool queue_input(const std::string& name, line_reader& reader);
  // What the first bytes of an input showed.
  struct input_start {
    bool empty = false;
    bool nbsp_columns = false;
    bool utf8 = true;   // its first bytes break no rule of UTF-8
    bool ascii = true;  // and are all ASCII
  };
  input_start check_input_start(std::size_t input, std::span<const std::string> inputs,
                                line_reader& reader);
  void check_command_line(std::span<const std::string> inputs, const club_report& report);
  // Slips of the command line that an input that cannot be opened shows:
  // a club name of several words without quotes, "/o" for "-o", a quote
  // kept by cmd.exe.
  void hint_command_line(std::span<const std::string> inputs, std::size_t failed, const std::string& club);
  void hint_quote_kept(const std::string& arg);

  run_env& env_;
  text_stream& err_;
  diagnostics diag_;
  // What file each input is (empty where that cannot be told), and the
  // first input that was each file.
  std::vector<std::string> identities_;
  std::unordered_map<std::string, std::size_t> first_input_of_;
  std::unique_ptr<byte_sink> report_file_;
  std::optional<text_stream> out_;
  std::string output_name_{messages::stdout_name};
  bool strict_ = false;  // --strict: a warning ends the run with exit_warned
  bool season_ = false;  // --season: the season table instead of the report
  bool csv_ = false;     // --csv: the season table as comma-separated values
  // What the closing lines say, once the report is closed.
  std::string club_name_;
  std::uint64_t total_ = 0;
  std::uint64_t count_ = 0;
  bool reported_ = false;  // the run got as far as the total
  // The club name in an older code page, when it has letters outside ASCII.
  std::optional<club_matcher> legacy_club_;
  std::string_view legacy_code_page_;
};

// A file name relative to the current folder: not rooted ("/", "\\") and,
// for Windows, with no drive ("C:\\" or "C:").
bool is_relative_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  return !(name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')));
}

// Where the report's own lines go when a season table is written instead.
class discard_sink final : public byte_sink {
 public:
  bool write(std::string_view /*bytes*/) override { return true; }
  bool close() override { return true; }
};

bool is_report_option(const std::string& arg) { return arg == "-o" || arg == "/o" || arg == "/O"; }

// What reads as an option but is none ("--seasons", "-season"): taken for
// the club name, it would match nothing.
bool looks_like_an_option(const std::string& arg) {
  return arg.size() >= 2 && arg[0] == '-' &&
         (arg[1] == '-' || (arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
}

// The words of a club name left unquoted follow it as inputs: arguments
// that are no file and have no dot, as file names mostly do.
bool looks_like_a_word(run_env& env, const std::string& arg) {
  return !arg.empty() && arg.find_first_of("./\\*?") == std::string::npos && arg[0] != '-' &&
         env.file_identity(arg).empty();
}

void write_usage(text_stream& stream) {
  stream.write(messages::usage_head);
  stream.write(messages::program_name);
  stream.write(messages::usage_tail);
}

int report_run::usage() {
  write_usage(err_);
  return exit_failed;
}

void report_run::error(std::string_view head, std::string_view name,
                       std::string_view tail) {
  err_.write(head);
  err_.write(name);
  err_.write(tail);
  err_.write("\n\n");
}

int report_run::execute(const std::vector<std::string>& args) {
  // "/?", "-h" and "-?" are where Windows and other tools' users look.
  const bool help = args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "-?" || args[0] == "/?");
  if (help || (args.size() == 1 && args[0] == "--version")) {
    text_stream out(env_.standard_output(), 4096);
    if (help) {
      write_usage(out);
      out.write(messages::help_text);
    } else {
      out.write(messages::program_name);
      out.write(" ");
      out.write(version_text());
      out.write("\n");
    }
    return out.finish() ? exit_ok : exit_failed;
  }
  // Options come before the club name: "-w", only entries whose club field
  // is the name itself are the club's; "--strict", a warning ends the run
  // with a status of its own.
  club_match how = club_match::anywhere;
  std::size_t first = 0;
  for (; first < args.size(); ++first) {
    if (args[first] == "-w") how = club_match::whole_field;
    else if (args[first] == "--strict") strict_ = true;
    else if (args[first] == "--season") season_ = true;
    else if (args[first] == "--csv") csv_ = true;
    else break;
  }
  if (first < args.size() && looks_like_an_option(args[first]) && !is_report_option(args[first])) {
    usage();
    diag_.on_command_line(args[first] + std::string(messages::not_an_option));
    return exit_failed;
  }
  if (csv_ && !season_) {
    usage();
    diag_.on_command_line(messages::csv_needs_season);
    return exit_failed;
  }
  return run_report(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first), args.end()), how);
}

int report_run::run_report(const std::vector<std::string>& args, club_match how) {
  if (args.size() < 2) {
    usage();
    if (!args.empty()) hint_quote_kept(args[0]);
    return exit_failed;
  }

  err_.write(messages::banner_title);
  err_.write(version_text());
  err_.write("\n");
  err_.write(messages::banner_stamp);
  err_.write(build_date());
  err_.write(" ");
  err_.write(build_time());
  err_.write("\n\n");

  // "-o" counts only directly after the club name; anywhere else it is an
  // input file name like any other.
  // "-o REPORT" (or Windows' "/o") before the club name: the report's name
  // would be taken for the club's.
  if (is_report_option(args[0])) {
    usage();
    diag_.on_command_line(messages::report_option_first);
    return exit_failed;
  }
  bool to_file = args[1] == "-o";
  if (to_file && args.size() < 3) return usage();
  auto inputs = std::span<const std::string>(args).subspan(to_file ? 3 : 1);
  // A report of nothing (an empty batch variable after the report's name)
  // would stand as a good report with a total of 0.
  if (inputs.empty()) {
    usage();
    diag_.on_command_line(messages::no_summary_after_o);
    return exit_failed;
  }
  for (const std::string& input : inputs) identities_.push_back(env_.file_identity(input));
  byte_sink* sink = &env_.standard_output();
  if (to_file) {
    const std::string& name = args[2];
    // Opening it for writing would destroy that summary, under any name.
    std::string report_identity = env_.report_identity(name);
    if (!report_identity.empty() &&
        std::find(identities_.begin(), identities_.end(), report_identity) != identities_.end()) {
      error(messages::report_is_input, name, messages::report_is_input_tail);
      return exit_failed;
    }
    report_file_ = env_.open_report(name);
    if (!report_file_) {
      error(messages::cant_open_output, name);
      if (std::string why = env_.open_failure(name, true); !why.empty()) diag_.in_file(name, why);
      return exit_failed;
    }
    sink = report_file_.get();
    output_name_ = name;
  }
  out_.emplace(*sink, env_.block_size());

  // A season table is written at the end: the report's own lines are made
  // as always, and dropped.
  discard_sink dropped;
  text_stream dropped_report(dropped, 4096);
  std::optional<season_table> season;
  if (season_) season.emplace();
  const club_matcher club(args[0], how);
  club_report report(season ? dropped_report : *out_, diag_, club);
  report.season = season ? &*season : nullptr;
  // A name with letters outside ASCII, as a summary saved in an older code
  // page holds it.
  if (std::optional<legacy_form> legacy = legacy_club_name(club.name())) {
    legacy_code_page_ = legacy->code_page;
    legacy_club_.emplace(club.name(), legacy->bytes, how);
  }
  if (club.empty()) diag_.on_command_line(messages::empty_club);
  // Said once, rather than a "found inside" line for each field it lands in.
  if (club.padded()) diag_.on_command_line(messages::club_name_padded);
  if (int status = read_inputs(inputs, report); status != 0) return status;
  check_command_line(inputs, report);

  if (!season) print_club_score(*out_, club.name(), report.total);
  else if (csv_) season->write_csv(*out_);
  else season->write_text(*out_);
  // The total again and the closing line wait for the report to be closed
  // (finish()): "Wrote" is said only of a report that was written.
  club_name_ = club.name();
  total_ = report.total;
  count_ = report.count;
  reported_ = true;
  return strict_ && diag_.warnings() != 0 ? exit_warned : exit_ok;
}

void report_run::finish(int status) {
  if (!reported_) return;  // the help, the version
  if (report_file_) print_club_score(err_, club_name_, total_);
  err_.write(messages::wrote_head);
  err_.write(std::to_string(count_));
  err_.write(" ");
  err_.write(club_name_);
  err_.write(messages::wrote_scores_to);
  err_.write(output_name_);
  err_.write(messages::crlf);
  // A name relative to the folder the run started in says little to someone
  // who started the tool from a shortcut or a batch file: where the report
  // went. Said only once it is there.
  if (report_file_ && is_relative_name(output_name_)) {
    if (std::string full = env_.full_path(output_name_); full != output_name_)
      diag_.on_command_line(std::string(messages::report_is) + full);
  }
  if (status == exit_warned) diag_.on_command_line(messages::strict_warned);
}

int report_run::read_inputs(std::span<const std::string> inputs, club_report& report) {
  season_table* season = report.season;
  scanner scan;
  scan.keep_titles = season != nullptr;
  line_reader reader(env_.block_size());
  reader.follow(env_.schedule());
  reader.back_pages_with(env_.back_pages());
  reader.index_lines(report.club.entry_lines());
  bool next_queued = false;  // the next input is open, queued in the reader
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = inputs[i];
    if (next_queued) {
      reader.start_queued();
    } else {
      std::unique_ptr<byte_source> source = env_.open_input(name);
      if (!source) {
        error(messages::cant_open_input, name);
        if (name == "-o") diag_.on_command_line(messages::dash_o_late);
        else if (env_.is_directory(name)) diag_.in_file(name, messages::is_a_directory);
        else if (std::string why = env_.open_failure(name, false); !why.empty()) diag_.in_file(name, why);
        hint_command_line(inputs, i, report.club.name());
        return exit_failed;
      }
      reader.start(std::move(source));
    }
    next_queued = i + 1 < inputs.size() && queue_input(inputs[i + 1], reader);
    diag_.start_file(name);
    const input_start start = check_input_start(i, inputs, reader);
    scan.input_empty = start.empty;
    scan.nbsp_columns = start.nbsp_columns;
    // Not known to be UTF-8 (not UTF-8, or ASCII as far as its first bytes
    // go): the name is looked for as given and as an older code page would
    // hold it (the thread reading ahead indexes for the name as given, so
    // such an input is searched without its index).
    const bool legacy = legacy_club_ && (!start.utf8 || start.ascii);
    report.matching = legacy ? &*legacy_club_ : &report.club;
    scan.other_form_entries = 0;
    const std::uint64_t count_before = report.count, total_before = report.total;
    scan_input(scan, report, reader);
    if (reader.failed()) {
      error(messages::cant_read_input, name);
      if (env_.is_directory(name)) diag_.in_file(name, messages::is_a_directory);
      return exit_failed;
    }
    end_input(scan, report);
    if (season) {
      season->end_summary(scan.title, name, report.count - count_before, report.total - total_before);
      scan.title.clear();
    }
    if (scan.other_form_entries != 0)
      diag_.in_file(std::string(messages::matched_as_legacy) + std::string(legacy_code_page_));
    report.matching = &report.club;
    if (is_total_line(reader.last_line())) diag_.in_file(messages::looks_like_report);
    diag_.end_file();
    err_.flush();
  }
  if (!report.club.padded()) warn_club_fields(scan, diag_);
  return exit_ok;
}

// Opens the next input now, when that is sure to be quick (a regular file),
// so the reader's thread can go on to it as soon as the current one is
// read: many small inputs then never wait for their first block (a season
// of summaries gains most; BENCHMARKS.md). An input
// that cannot be opened, or runs out of memory opening, is opened again in
// its turn, where that is reported.
bool report_run::queue_input(const std::string& name, line_reader& reader) {
  if (!env_.opens_promptly(name)) return false;
  std::unique_ptr<byte_source> source;
  try {
    source = env_.open_input(name);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!source) return false;
  reader.queue(std::move(source));
  return true;
}

// What can be told before reading on: the file was read before, or it was
// saved in a way that hides its lines.
report_run::input_start report_run::check_input_start(std::size_t input,
                                                      std::span<const std::string> inputs,
                                                      line_reader& reader) {
  if (const std::string& identity = identities_[input]; !identity.empty()) {
    auto [first, is_first] = first_input_of_.emplace(identity, input);
    if (!is_first)
      diag_.in_file(std::string(messages::same_file_head) + inputs[first->second] +
                    std::string(messages::same_file_tail));
  }
  constexpr std::size_t sniffed = 4096;
  const std::string_view head = reader.head(sniffed);
  encoding_finding found = check_encoding(head);
  switch (found.doubt) {
    case encoding_doubt::none:
      break;
    case encoding_doubt::utf16:
      diag_.in_file(messages::saved_as_utf16);
      break;
    case encoding_doubt::utf32:
      diag_.in_file(messages::saved_as_utf32);
      break;
    case encoding_doubt::nul_bytes:
      diag_.at_line(found.line, messages::nul_bytes);
      break;
    case encoding_doubt::cr_only:
      diag_.in_file(messages::cr_only);
      break;
  }
  if (looks_comma_separated(head)) diag_.in_file(messages::comma_separated_file);
  else if (looks_tab_separated(head)) diag_.in_file(messages::tab_separated_file);
  const bool nbsp = has_nbsp_columns(head);
  if (nbsp) diag_.in_file(messages::nbsp_columns);
  const bool ascii = std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return {head.empty(), nbsp, is_valid_utf8(head), ascii};
}

// Slips of the command line that leave a total of nothing.
void report_run::check_command_line(std::span<const std::string> inputs,
                                    const club_report& report) {
  if (report.count != 0 || report.club.empty() || inputs.empty()) return;
  // A file's name in the club's place says what went wrong better than any
  // look at the inputs.
  if (!env_.file_identity(report.club.name()).empty()) {
    diag_.on_command_line(std::string(messages::club_is_a_file_head) +
                          diagnostics::quote(report.club.name()) +
                          std::string(messages::club_is_a_file_tail));
    return;
  }
  suggest_club_name(env_, inputs, report.club, diag_);
}

void report_run::hint_command_line(std::span<const std::string> inputs, std::size_t failed,
                                   const std::string& club) {
  const std::string& name = inputs[failed];
  if (is_option(name)) {
    diag_.on_command_line(name + std::string(messages::option_after_club) + name + " \"" + club + "\" ...");
    return;
  }
  if (name != "-o" && is_report_option(name)) {
    diag_.on_command_line(messages::slash_o);
    return;
  }
  if (name.find('"') != std::string::npos) {
    hint_quote_kept(name);
    return;
  }
  // Only the first input can be a word of the club name, and only of one
  // given as a single word (one in quotes keeps its spaces).
  if (failed != 0 || club.find(' ') != std::string::npos || !looks_like_a_word(env_, name) ||
      !env_.file_identity(name + ".txt").empty())
    return;
  std::string meant = club;
  for (std::size_t i = 0; i < inputs.size() && looks_like_a_word(env_, inputs[i]); ++i) meant += " " + inputs[i];
  diag_.on_command_line(diagnostics::quote(name) + std::string(messages::unquoted_club) + "\"" + meant + "\"");
}

void report_run::hint_quote_kept(const std::string& arg) {
  if (arg.find('"') == std::string::npos) return;
  diag_.on_command_line(std::string(messages::quote_kept_head) + diagnostics::quote(arg) +
                        std::string(messages::quote_kept_tail));
}

bool report_run::close_report() { return !out_ || out_->finish(); }

}  // namespace

bool is_option(std::string_view arg) {
  return arg == "-w" || arg == "--strict" || arg == "--season" || arg == "--csv";
}

int run(const std::vector<std::string>& args, run_env& env) {
  text_stream err(env.standard_error(), 16 * 1024);
  report_run run(env, err);
  int status = exit_failed;
  try {
    status = run.execute(args);
  } catch (const std::bad_alloc&) {
    err.write(messages::out_of_memory);
    status = exit_failed;
  }
  // A report that could not be written in full is never a success. A
  // failed run leaves a report file as it was before the run (a report of
  // an earlier run survives a mistyped input name); what went to a pipe or
  // a device stays there.
  if (status != exit_failed && !run.close_report()) {
    err.write(messages::cant_write_output);
    err.write(run.output_name());
    err.write("\n\n");
    status = exit_failed;
  }
  if (status != exit_failed) run.finish(status);
  if (status == exit_failed) run.abandon_report();
  err.finish();
  return status;
}

}  // namespace tarnquill
