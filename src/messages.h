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

// Printed between usage_head and usage_tail; it is capitalized, while report_option_first and
// option_after_club show the lowercase command tarnquill.
inline constexpr std::string_view program_name = "Tarnquill";

// Ends in a tab rather than a space, so the program name starts at the next tab stop; usage_tail
// then brings the space before the quoted club name.
inline constexpr std::string_view usage_head = "Usage:\t";
inline constexpr std::string_view usage_tail =
    " \"Club\" [-o <output.txt>] <input1.txt> [<input2.txt> ...]\n";

// Begins with an LF, so an empty line stands above the title, and ends in a space because the
// version follows on the same line.
inline constexpr std::string_view banner_title =
    "\nPrint Club Scores from 3830 Summary - Version ";
// Ends in a dash and a space, so whatever is written after it continues the same line.
inline constexpr std::string_view banner_stamp = "Quennick - ";

// These four end in a space so the file name follows on the same line.
inline constexpr std::string_view cant_open_output = "Can't open output file ";
inline constexpr std::string_view cant_open_input = "Can't open input file ";
inline constexpr std::string_view cant_read_input = "Can't read input file ";
inline constexpr std::string_view cant_write_output = "Can't write output file ";
// Wraps the report's name with report_is_input_tail: Report file NAME is also an input file.
inline constexpr std::string_view report_is_input = "Report file ";
inline constexpr std::string_view report_is_input_tail = " is also an input file";
// The only error here that carries its own LF: main passes data() straight to fputs, which works
// because a string literal's view ends just before the literal's terminating NUL.
inline constexpr std::string_view out_of_memory = "Out of memory\n";

// Warnings (to the end of the list marked below), each written as "FILE:LINE: text", "FILE: text" or
// "tarnquill: text" by diagnostics; the quoted text at fault follows some.
// The man page's DIAGNOSTICS lists every one (a test compares the two).
inline constexpr std::string_view duplicate_call = "Duplicat call: ";
// Warnings ending in a colon and a space take the quoted text at fault after them.
inline constexpr std::string_view no_score_heading =
    "No \"Score\" in column heading, its entries add 0: ";
inline constexpr std::string_view no_score_word = "No score found, entry adds 0: ";
inline constexpr std::string_view score_too_large =
    "Score too large, not added: ";
inline constexpr std::string_view total_overflow =
    "Total would overflow, score not added: ";
// Starts with a comma, so it continues a warning after the quoted text rather than opening one.
inline constexpr std::string_view counted_as = ", counted as ";
// Unlike the colon-ended warnings, these end in a bare space before the quoted entry.
inline constexpr std::string_view score_right_of_column =
    "Score taken from right of the \"Score\" column, a number stands left of it (entry shifted left?) ";
inline constexpr std::string_view score_not_a_number = "Score is not a plain number ";
inline constexpr std::string_view score_digit_groups =
    "Score looks like the last group of a number written with spaces ";
inline constexpr std::string_view score_out_of_line =
    "Score taken from under the \"Score\" column has no digit groups, a number left of it has (entry out of line?) ";
inline constexpr std::string_view score_out_of_column =
    "Score taken from under the \"Score\" column neither starts nor ends where most of the block's "
    "scores do, a number left of it (entry out of line?) ";
inline constexpr std::string_view listed_twice_head = "Station ";
inline constexpr std::string_view listed_twice_middle = " listed twice, here and on line ";
inline constexpr std::string_view listed_twice_tail = ": its score was counted twice";
inline constexpr std::string_view listed_times_head = " listed ";
inline constexpr std::string_view listed_times_middle = " times, first on line ";
inline constexpr std::string_view listed_times_tail = ": its score was counted ";
inline constexpr std::string_view times = " times";
// Starts with a semicolon, so it extends a warning already written; the score follows it.
inline constexpr std::string_view score_out_of_line_meant = "; the score meant was ";
// The category's name goes between head and tail.
inline constexpr std::string_view looks_multi_head = "Category ";
inline constexpr std::string_view looks_multi_tail =
    " reads as multi-operator but names none of M/S, M/2, M/M, Multi-Op: "
    "its stations' operator lines are not reported";
// Both this and club_name_cut state the same 255-byte limit in their text, so they change
// together.
inline constexpr std::string_view long_line =
    "Line longer than 255 bytes, read in pieces (a score may be lost): ";
inline constexpr std::string_view club_name_cut =
    "Line longer than 255 bytes, the club name cut in two by its pieces: "
    "the entry was not counted: ";
// Both UTF texts are whole-file warnings with no quoted text after them, unlike the colon-ended
// ones above.
inline constexpr std::string_view saved_as_utf16 =
    "Text is UTF-16, which the club name never matches: save the file as UTF-8 or ANSI text";
inline constexpr std::string_view saved_as_utf32 =
    "Text is UTF-32, which the club name never matches: save the file as UTF-8 or ANSI text";
inline constexpr std::string_view nul_bytes =
    "NUL bytes: each ends its line's text, the rest of the line is lost; "
    "save the file as plain text";
inline constexpr std::string_view cr_only =
    "Lines end in CR alone: they run together and are lost; "
    "save the file with LF or CR LF line ends";
inline constexpr std::string_view nbsp_columns =
    "Non-breaking spaces (bytes C2 A0) between the columns, as copied from an e-mail or a web "
    "page: scores are taken from the wrong places; save the summary from the score site as "
    "plain text, or replace them with spaces";
// Two numbers go in: the score counted after head, the score the columns show after middle.
inline constexpr std::string_view nbsp_score_head = "Non-breaking spaces moved the score: counted ";
inline constexpr std::string_view nbsp_score_middle = ", where the columns show ";
// These two stand alone as file warnings; the lowercase comma_separated and tab_separated below
// say the same as the end of a sentence begun elsewhere.
inline constexpr std::string_view comma_separated_file =
    "Comma-separated values (a spreadsheet export), not a summary's columns: its scores cannot "
    "be read; save the summary as plain text, or take it from the score site";
inline constexpr std::string_view tab_separated_file =
    "Tab-separated values (a spreadsheet export), not a summary's columns: its scores cannot "
    "be read; save the summary as plain text, or take it from the score site";
inline constexpr std::string_view no_title =
    "No title line, so nothing in this file was read: a title line must begin "
    "with the contest year (1991 or later)";
inline constexpr std::string_view no_block =
    "No category block (no line starting with \"~\"): not a score summary? "
    "Nothing in it was counted";
inline constexpr std::string_view joined_summaries =
    "Category block after the operators section: several summaries joined in one "
    "file? The blocks from here on were not read";
inline constexpr std::string_view no_operators_section =
    "No \"Operators:\" section: no operator line of the club's multi-operator stations is reported";
inline constexpr std::string_view no_operator_line =
    "No operator line for the club's multi-operator station ";
// These two wrap a count to cut a long list short: ... and 5 more stations like it.
inline constexpr std::string_view more_stations = "... and ";
inline constexpr std::string_view more_stations_tail = " more stations like it";
// The field's text goes after head, the entry count after middle; the tail is chosen by count,
// club_in_field_tail_one for exactly one entry so the verb agrees.
inline constexpr std::string_view club_in_field_head = "Club name found inside ";
inline constexpr std::string_view club_in_field_middle = ": its ";
inline constexpr std::string_view club_in_field_tail =
    " entries were counted; check the club name, or give -w before it to count only entries "
    "whose club field is the name itself";
inline constexpr std::string_view club_in_field_tail_one =
    " entry was counted; check the club name, or give -w before it to count only entries "
    "whose club field is the name itself";
inline constexpr std::string_view same_file_head = "Same file as ";
inline constexpr std::string_view same_file_tail = ", read and counted again";
inline constexpr std::string_view looks_like_report =
    "Ends in a club total line: a report of this tool, not a summary? Read and counted all the same";
// did_you_mean_tail opens with a space and closes a parenthesis it does not open, so the text
// between middle and tail brings the opening parenthesis and a count; in_no_input is the other
// ending after head and the quoted name.
inline constexpr std::string_view did_you_mean_head = "No entry holds the club name ";
inline constexpr std::string_view did_you_mean_middle = "; did you mean ";
inline constexpr std::string_view did_you_mean_tail = " entry lines)";
inline constexpr std::string_view in_no_input = " in any input: check its spelling";
// Head, quoted name, middle, count, tail; the reason after the tail's colon is comma_separated,
// tab_separated or see_warnings_above, each starting lowercase to finish the sentence.
inline constexpr std::string_view name_not_counted_head = "The club name ";
inline constexpr std::string_view name_not_counted_middle = " is in ";
inline constexpr std::string_view name_not_counted_tail = " entry lines, but no entry was counted: ";
inline constexpr std::string_view comma_separated =
    "the lines are comma-separated values, not a summary's columns; "
    "save the summary as plain text, or take it from the score site";
inline constexpr std::string_view tab_separated =
    "the lines are tab-separated values, not a summary's columns; "
    "save the summary as plain text, or take it from the score site";
inline constexpr std::string_view see_warnings_above = "the warnings about this file say why";
inline constexpr std::string_view club_name_padded =
    "The club name begins or ends with a space, which every entry must then have too: "
    "check the quotes around it";
inline constexpr std::string_view empty_club =
    "The club name is empty: every entry line matches";
// The quoted club name goes between head and tail.
inline constexpr std::string_view club_is_a_file_head = "No entry matched, and the club name ";
inline constexpr std::string_view club_is_a_file_tail =
    " is a file: was the club name left out?";
inline constexpr std::string_view is_a_directory =
    "A directory, not a summary file: name the summaries in it (as DIR/*.txt)";
inline constexpr std::string_view empty_file = "Empty file: nothing in it to read";
// Lowercase and ending in a space: it continues a line already begun and is followed by what the
// name was matched as.
inline constexpr std::string_view matched_as_legacy = "not UTF-8: the club name was matched as ";
inline constexpr std::string_view no_such_file = "No such file";
// Followed by the quoted name with ".txt" added, then hidden_extension.
inline constexpr std::string_view no_such_file_but = "No such file, but there is ";
// Where a name lacks the ".txt" Explorer does not show.
#ifdef _WIN32
inline constexpr std::string_view hidden_extension = ": Explorer hides the \".txt\" at the end of a file's name";
#else
// Empty off Windows, so there the no_such_file_but sentence ends at the quoted name.
inline constexpr std::string_view hidden_extension = "";
#endif
// From here to disk_full are reasons describe_open_failure returns for a failed open.
inline constexpr std::string_view no_wildcard_match = "No file matches the wildcard";
inline constexpr std::string_view report_folder_missing = "The folder it would be made in does not exist";
inline constexpr std::string_view input_denied = "Access denied: this user may not read it";
inline constexpr std::string_view report_denied =
    "Access denied: the file is read-only, or this user may not write it";
inline constexpr std::string_view in_use =
    "Being used by another process (a spreadsheet showing it?): close it there and run again";
inline constexpr std::string_view report_is_folder = "A folder, not a file: give the report a file name";
inline constexpr std::string_view read_only_disk = "On a read-only disk";
inline constexpr std::string_view disk_full = "The disk is full";
inline constexpr std::string_view report_kept =
    "Left as it was before this run: the report file was not replaced";
inline constexpr std::string_view report_option_first =
    "-o comes after the club name: tarnquill \"Club\" -o REPORT SUMMARY...";
inline constexpr std::string_view slash_o = "Options begin with \"-\": write -o, not /o";
inline constexpr std::string_view unquoted_club =
    " looks like a word of the club name: a club name of several words goes in quotes, as ";
inline constexpr std::string_view quote_kept_head = "A quote is part of ";
inline constexpr std::string_view quote_kept_tail =
    ": in cmd.exe a \\ just before a closing quote keeps the quote; leave out that \\";
inline constexpr std::string_view report_is = "The report is ";
inline constexpr std::string_view strict_warned = "--strict: warnings were given, so the exit status is 2";
inline constexpr std::string_view no_summary_after_o = "no summary file given after -o FILE";
inline constexpr std::string_view dash_o_late =
    "\"-o\" names the report file only directly after the club name; "
    "here it was taken for an input file";
inline constexpr std::string_view csv_needs_season = "--csv is the season table's format: give --season too";
// Both begin with a space: the argument at fault, quoted, comes before them.
inline constexpr std::string_view not_an_option =
    " is not an option: the options are -w, --strict, --season and --csv, before the club name";
inline constexpr std::string_view option_after_club = " is an option: it goes before the club name, as tarnquill ";
// End of the warnings.

inline constexpr std::string_view help_text =
    "Writes one club's part of amateur radio contest score summaries: the first\n"
    "summary's title and preamble, the category blocks with the club's entries,\n"
    "the operator lines of its multi-operator stations, and its total score.\n"
    "The report goes to standard output, or to the file after -o; the banner,\n"
    "warnings, errors and the closing line go to standard error.\n"
    "\n"
    "\n"
    "-w before the club name counts only the entries whose club field (the text\n"
    "between two spaces, a tab or the line's ends) is the name itself: with it,\n"
    "\"Alpha Club\" is not the club of an entry of \"Alpha Club North\".\n"
    "--strict before the club name makes any warning end the run with status 2,\n"
    "the report still written in full.\n"
    "--season before the club name writes the season table instead of the report:\n"
    "for each summary, the club's entries, its score and the running total; for\n"
    "each of its stations, the summaries it is in, its season score and its best.\n"
    "--csv with --season writes the table as comma-separated values.\n"
    "\n"
    "A report file is replaced only when the run succeeds: a failed run leaves\n"
    "the report of an earlier run as it was.\n"
    "\n"
    "Exit status: 0 when the report was written in full, 1 otherwise (a usage,\n"
    "open, read or write error), 2 with --strict when warnings were given.\n"
#ifdef _WIN32
    "The manual: README.txt and tarnquill.html, beside tarnquill.exe in its zip.\n";
#else
    "The manual: man tarnquill.\n";
#endif

// Head, club name, middle, then the score make the total line.
inline constexpr std::string_view total_head = "Total ";
inline constexpr std::string_view total_middle = " club score is ";
// wrote_head, the count, wrote_scores_to and the report's name make the closing line; stdout_name
// stands where a report file's name would.
inline constexpr std::string_view wrote_head = "\r\nWrote ";
inline constexpr std::string_view wrote_scores_to = " scores to ";
inline constexpr std::string_view stdout_name = "stdout";

// The line end of report lines and of the total and closing lines on standard error.
inline constexpr std::string_view crlf = "\r\n";

// Windows, started from Explorer (console_start.cc): what the console window
// says to its user, on standard error.
inline constexpr std::string_view console_press_enter = "\nPress Enter to close this window.";
// No line end: the user types the club name on the prompt's own line.
inline constexpr std::string_view console_club_prompt = "Club name: ";
inline constexpr std::string_view console_no_club = "No club name given: no report was written.\n";
// Starts with an LF to leave an empty line above; the report's name follows on the same line.
inline constexpr std::string_view console_report_in = "\nThe report is in ";
inline constexpr std::string_view console_report_failed =
    "\nNo report was written: see the messages above.\n";

}  // namespace tarnquill::messages
