#include "check_run.h"

#include <cctype>

#include <set>
#include <string_view>
#include <vector>

#include "fault_in.h"
#include "listed_stations.h"
#include "memory_env.h"
#include "random_delays.h"
#include "reference.h"

namespace tarnquill::fuzz {

namespace {

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + separator.size())
    parts.emplace_back(text.substr(start, at - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace

std::string check_run(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run_case c;
  c.to_file = (bytes[0] & 1) != 0;
  std::size_t wanted = 1 + static_cast<std::size_t>((bytes[0] >> 1) & 3);
  bytes.remove_prefix(1);

  std::size_t club_end = bytes.find('\x1e');
  c.club = bytes.substr(0, club_end);
  if (club_end == std::string_view::npos) {
    c.inputs.emplace_back();
  } else {
    std::string_view rest = bytes.substr(club_end + 1);
    while (c.inputs.size() + 1 < wanted) {
      std::size_t at = rest.find('\x1e');
      if (at == std::string_view::npos) break;
      c.inputs.emplace_back(rest.substr(0, at));
      rest.remove_prefix(at + 1);
    }
    c.inputs.emplace_back(rest);
  }

  // Bits 3-7 choose the block size, from the smallest there is to nearly
  // four times the 4 KiB the run looks at first, so that inputs span blocks
  // and pass that look; the length, whether the inputs are read ahead on a
  // second thread (the thread costs a run more than the rest of it, so
  // half the runs go faster without), and the bytes, the delays there.
  std::size_t step = static_cast<std::size_t>(data[0] >> 3);
  c.block = 510 + step * step * 16;
  c.read_ahead = size % 2 == 0;
  random_delays delays(random_delays::seed_of(data, size));
  c.schedule = &delays;
  return check_case(c);
}

std::string check_case(const run_case& c) {
  const std::string& club = c.club;
  // First on the command line, these are options, or read as ones, not a
  // club ("-o" there is a slip the run refuses).
  const bool option_like = club.size() >= 2 && club[0] == '-' &&
                           (club[1] == '-' || std::isalpha(static_cast<unsigned char>(club[1])));
  if (option_like || club == "/o" || club == "/O") return "";
  const std::vector<std::string>& inputs = c.inputs;
  bool to_file = c.to_file;
  memory_env env;
  env.blocks = c.block;
  env.read_ahead = c.read_ahead;
  env.follow = c.schedule;
  env.pages = fault_in;  // as the executable backs its buffers
  std::vector<std::string> args{club};
  if (to_file) args.insert(args.end(), {"-o", "report.txt"});
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::string name = "input" + std::to_string(i) + ".txt";
    env.inputs[name] = inputs[i];
    args.push_back(name);
  }
  int status = run(args, env);
  std::string report = to_file ? env.reports["report.txt"].data() : env.out.data();
  const std::string& err = env.err.data();

  reference::result expected = reference::run(club, inputs);
  std::string total_line =
      "Total " + club + " club score is " + reference::grouped(expected.total) + "\r\n";
  std::string closing = "\r\nWrote " + std::to_string(expected.count) + " " + club +
                        " scores to " + (to_file ? "report.txt" : "stdout") + "\r\n";

  if (status != 0) return "status " + std::to_string(status);
  if (to_file && !env.out.data().empty()) return "standard output written with -o";
  if (report != expected.report + total_line) return "report differs from the reference";
  // Standard error: the banner, the warnings, the total again with -o, the
  // closing line.
  std::size_t banner_end = err.find("\n\n", 1);
  if (banner_end == std::string::npos) return "no banner";
  std::string after_banner = err.substr(banner_end + 2);
  std::string tail = (to_file ? total_line : "") + closing;
  if (!after_banner.ends_with(tail)) return "standard error does not end in the total lines";
  // Between them, the warnings: the duplicate callsigns as the reference
  // has them, and every other one naming an input or the command line.
  // The stations listed again are named one by one, the first few of an
  // input, then counted: as the reference finds them, in line order.
  std::string duplicates;
  std::vector<std::string> listed(inputs.size());
  std::vector<std::uint64_t> listed_more(inputs.size());
  constexpr std::string_view more_listed = " more lines like it (stations listed more than once)";
  for (const std::string& line :
       split(std::string_view(after_banner).substr(0, after_banner.size() - tail.size()), "\n")) {
    if (line.empty()) continue;
    if (line.starts_with("Duplicat call: ")) {
      duplicates += line + "\n";
      continue;
    }
    bool named = line.starts_with("tarnquill: ");
    for (std::size_t i = 0; i < inputs.size() && !named; ++i) {
      const std::string name = "input" + std::to_string(i) + ".txt:";
      named = line.starts_with(name);
      if (!named) continue;
      std::string_view rest = std::string_view(line).substr(name.size());
      const std::size_t digits = rest.find_first_not_of("0123456789");
      if (digits != 0 && digits != std::string_view::npos && rest.substr(digits).starts_with(": Station \""))
        listed[i] += line + "\n";
      if (rest.starts_with(" ... and ") && rest.ends_with(more_listed))
        listed_more[i] = std::stoull(std::string(rest.substr(9, rest.size() - 9 - more_listed.size())));
    }
    if (!named) return "warning names no input: " + line;
  }
  if (duplicates != expected.warnings) return "duplicate callsign warnings differ from the reference";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::vector<reference::listed_again>& want = expected.repeats[i];
    std::string shown;
    for (std::size_t k = 0; k < want.size() && k < 3; ++k) {
      listed_stations::repeat again;
      again.line = want[k].line;
      again.first_line = want[k].first_line;
      again.times = want[k].times;
      again.long_call = want[k].call;
      shown += "input" + std::to_string(i) + ".txt:" + std::to_string(want[k].line) + ": " +
               listed_again_message(again) + "\n";
    }
    if (listed[i] != shown) return "stations listed again in input " + std::to_string(i) + " differ from the reference";
    if (listed_more[i] != (want.size() > 3 ? want.size() - 3 : 0))
      return "stations listed again in input " + std::to_string(i) + ": another count than the reference's";
  }

  // Independently of the reference: every report line before the total
  // line is empty or a line of an input.
  std::set<std::string> input_lines;
  for (const std::string& input : inputs)
    for (std::string& line : reference::lines_of(input)) input_lines.insert(std::move(line));
  std::string body = report.substr(0, report.size() - total_line.size());
  std::vector<std::string> lines = split(body, "\r\n");
  if (!lines.back().empty()) return "report line without CR LF";
  lines.pop_back();
  for (const std::string& line : lines)
    if (!line.empty() && input_lines.count(line) == 0) return "report line from nowhere: " + line;

  // The season table of the same inputs ends in the report's count and
  // total: its rows per summary add up to them.
  memory_env season_env;
  season_env.blocks = c.block;
  season_env.read_ahead = c.read_ahead;
  season_env.follow = c.schedule;
  season_env.pages = fault_in;
  season_env.inputs = env.inputs;
  std::vector<std::string> season_args{"--season", "--csv", club};
  season_args.insert(season_args.end(), args.begin() + (to_file ? 3 : 1), args.end());
  if (run(season_args, season_env) != 0) return "season table: status not 0";
  std::vector<std::string> rows = split(season_env.out.data(), "\r\n");
  const std::string season_total =
      "Season total," + std::to_string(expected.count) + "," + std::to_string(expected.total) + ",";
  if (rows.size() < inputs.size() + 2 || rows[inputs.size() + 1] != season_total)
    return "season table: its total is not the report's";
  return "";
}

}  // namespace tarnquill::fuzz
