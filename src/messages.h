// The tool's fixed texts, kept in one place so they can be compared with what
// score keepers' scripts expect. Report lines get their CR LF from the writer.
//
// KEPT BYTE FOR BYTE ON PURPOSE: score keepers' scripts, newsletters and
// stored reports match these texts as they are. Do not "fix" them:
// - "Duplicat call: " is spelled so, and has always been.
// - Standard error mixes line ends: the banner, the usage line and the
//   errors end in LF (errors with an empty line after them, "\n\n"), while
//   the total line and the closing "Wrote ..." line end in CR LF, like the
//   report, with the closing line opened by an empty CR LF line.
// - The banner's "Print Club Scores from 3830 Summary" and "Quennick - "
//   lines, and the program name "Tarnquill" in the usage line, whatever
//   name the executable was started by.
#pragma once

#include <string_view>

namespace tarnquill::messages {

inline constexpr std::string_view program_name = "Tarnquill";
inline constexpr std::string_view revision_keyword = "$Revision: 1.9 $";

inline constexpr std::string_view usage_head = "Usage:\t";
inline constexpr std::string_view usage_tail =
    " \"Club\" [-o <output.txt>] <input1.txt> [<input2.txt> ...]\n";

inline constexpr std::string_view banner_title =
    "\nPrint Club Scores from 3830 Summary - Version ";
inline constexpr std::string_view banner_stamp = "Quennick - ";

inline constexpr std::string_view cant_open_output = "Can't open output file ";
inline constexpr std::string_view cant_open_input = "Can't open input file ";
inline constexpr std::string_view cant_read_input = "Can't read input file ";
inline constexpr std::string_view cant_write_output = "Can't write output file ";
inline constexpr std::string_view report_is_input = "Report file ";
inline constexpr std::string_view report_is_input_tail = " is also an input file";
inline constexpr std::string_view out_of_memory = "Out of memory\n";

inline constexpr std::string_view duplicate_call = "Duplicat call: ";
inline constexpr std::string_view no_score_heading =
    "No \"Score\" in column heading, its entries add 0: ";
inline constexpr std::string_view no_score_word = "No score found, entry adds 0: ";
inline constexpr std::string_view score_too_large =
    "Score too large, not added: ";
inline constexpr std::string_view total_overflow =
    "Total would overflow, score not added: ";

inline constexpr std::string_view total_head = "Total ";
inline constexpr std::string_view total_middle = " club score is ";
inline constexpr std::string_view wrote_head = "\r\nWrote ";
inline constexpr std::string_view wrote_scores_to = " scores to ";
inline constexpr std::string_view stdout_name = "stdout";

inline constexpr std::string_view crlf = "\r\n";

}  // namespace tarnquill::messages
