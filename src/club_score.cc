/*
 * Builds the total line from message pieces around the club name, with the total grouped by
 * grouped_total() and ended by line().
 */
#include "club_score.h"

#include "messages.h"
#include "text_rules.h"

namespace tarnquill {

void print_club_score(text_stream& stream, std::string_view club,
                      std::uint64_t total) {
  stream.write(messages::total_head);
  stream.write(club);
  stream.write(messages::total_middle);
  stream.line(grouped_total(total));
}

}  // namespace tarnquill
