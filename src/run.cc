#include "run.h"

#include <new>
#include <optional>
#include <string_view>

#include "build_stamp.h"
#include "club_report.h"
#include "club_score.h"
#include "line_reader.h"
#include "messages.h"
#include "scanner.h"

namespace tarnquill {

namespace {

class report_run {
 public:
  report_run(run_env& env, text_stream& err) : env_(env), err_(err) {}

  int execute(const std::vector<std::string>& args);
  // Closes the report, whatever happened before; false when it failed.
  bool close_report();
  const std::string& output_name() const { return output_name_; }

 private:
  int usage();
  void error(std::string_view head, std::string_view name,
             std::string_view tail = {});
  int read_inputs(const std::vector<std::string>& args, std::size_t first,
                  club_report& report);

  run_env& env_;
  text_stream& err_;
  std::unique_ptr<byte_sink> report_file_;
  std::optional<text_stream> out_;
  std::string output_name_{messages::stdout_name};
};

int report_run::usage() {
  err_.write(messages::usage_head);
  err_.write(messages::program_name);
  err_.write(messages::usage_tail);
  return 1;
}

void report_run::error(std::string_view head, std::string_view name,
                       std::string_view tail) {
  err_.write(head);
  err_.write(name);
  err_.write(tail);
  err_.write("\n\n");
}

int report_run::execute(const std::vector<std::string>& args) {
  if (args.size() < 2) return usage();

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
  std::size_t first_input = 1;
  byte_sink* sink = &env_.standard_output();
  if (args[1] == "-o") {
    if (args.size() < 3) return usage();
    const std::string& name = args[2];
    first_input = 3;
    std::vector<std::string> inputs(args.begin() + 3, args.end());
    if (env_.report_is_input(name, inputs)) {
      error(messages::report_is_input, name, messages::report_is_input_tail);
      return 1;
    }
    report_file_ = env_.open_report(name);
    if (!report_file_) {
      error(messages::cant_open_output, name);
      return 1;
    }
    sink = report_file_.get();
    output_name_ = name;
  }
  out_.emplace(*sink, env_.block_size());

  club_report report(*out_, err_, args[0]);
  if (int status = read_inputs(args, first_input, report); status != 0)
    return status;

  print_club_score(*out_, report.club, report.total);
  if (report_file_) print_club_score(err_, report.club, report.total);
  err_.write(messages::wrote_head);
  err_.write(std::to_string(report.count));
  err_.write(" ");
  err_.write(report.club);
  err_.write(messages::wrote_scores_to);
  err_.write(output_name_);
  err_.write(messages::crlf);
  return 0;
}

int report_run::read_inputs(const std::vector<std::string>& args,
                            std::size_t first, club_report& report) {
  scanner scan;
  line_reader reader(env_.block_size());
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& name = args[i];
    std::unique_ptr<byte_source> source = env_.open_input(name);
    if (!source) {
      error(messages::cant_open_input, name);
      return 1;
    }
    reader.start(*source);
    scan_input(scan, report, reader);
    if (reader.failed()) {
      error(messages::cant_read_input, name);
      return 1;
    }
    end_input(scan, report);
    err_.flush();
  }
  return 0;
}

bool report_run::close_report() { return !out_ || out_->finish(); }

}  // namespace

int run(const std::vector<std::string>& args, run_env& env) {
  text_stream err(env.standard_error(), 16 * 1024);
  report_run run(env, err);
  int status = 1;
  try {
    status = run.execute(args);
  } catch (const std::bad_alloc&) {
    err.write(messages::out_of_memory);
    status = 1;
  }
  // Whatever ended the run, what the report already holds is kept; a report
  // that could not be written in full is never a success.
  if (!run.close_report()) {
    err.write(messages::cant_write_output);
    err.write(run.output_name());
    err.write("\n\n");
    status = 1;
  }
  err.finish();
  return status;
}

}  // namespace tarnquill
