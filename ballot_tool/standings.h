// The poll's standings, most votes first, and their three written forms: a
// table with bars for the sysop's terminal, JSON and CSV for scripts and web
// pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ballot/ballot_files.h"

namespace tarvo {

struct Standing {
  int rank = 0;  // equal counts share a rank (1, 2, 2, 4)
  int screen = 0;
  std::string description;  // as the menu shows it, without the padding; PC text
  int64_t votes = 0;
  double percent = 0;  // of all votes, to one decimal
};

struct Standings {
  int64_t total = 0;
  int64_t voters = 0;
  std::vector<Standing> screens;  // most votes first, then by screen number
};

// The counts as the door reads them (a field that is no number counts 0).
Standings RankBallot(const Ballot& ballot, int64_t voters);

// The bar is drawn with block characters (utf8) or "#".
std::string StandingsText(const Standings& standings, bool utf8);
// {"total": N, "voters": N, "screens": [{"screen": 1, "description": "...",
// "votes": N, "percent": P}, ...]} on one line, screens in the order above.
std::string StandingsJson(const Standings& standings);
// A header line, then one line per screen: rank,screen,description,votes,percent.
std::string StandingsCsv(const Standings& standings);

// A percentage as written in every form: at most one decimal ("52.2", "0", "100").
std::string PercentText(double percent);

}  // namespace tarvo
