// When no entry matched the club name at all, a second look at the inputs'
// entry lines for the name in another case or spacing ("ALPHA CLUB",
// "Alpha  Club"), so the score keeper can correct the command at once. It
// costs a second reading of the inputs, and only runs when nothing matched.
#pragma once

#include <span>
#include <string>

#include "club_matcher.h"
#include "diagnostics.h"
#include "run.h"

namespace tarnquill {

void suggest_club_name(run_env& env, std::span<const std::string> inputs,
                       const club_matcher& club, diagnostics& diag);

}  // namespace tarnquill
