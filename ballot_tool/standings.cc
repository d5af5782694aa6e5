// The ranking and its forms are built from the ballot alone, with the bars in
// eighths of a cell so small differences show on a terminal.
#include "ballot_tool/standings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ballot_tool/text_forms.h"
#include "base/text.h"

namespace tarvo {
namespace {

// Turns the ballot's ten stored counts into a ranked list and writes it as a terminal table, JSON
// or CSV. RankBallot does the reckoning in a fixed order: counts and total first, then the sort,
// then ranks and percentages, which depend on both. The writers keep the order they are given, and
// the table scales its bars by the first entry. Descriptions stay PC text until a writer converts
// them for its own output.
constexpr int kBarCells = 30;
// Whole numbers up to this size are exact in a double, and ten of them add up to 1e16, far inside
// an int64_t.
constexpr double kMostVotes = 1e15;

std::string RightAligned(std::string text, size_t width) {
  // Text that is already wide enough is returned whole, so a large count pushes its row out of
  // line but loses no digits.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The bar's length in eighths of a cell, the leader's filling every cell.
int BarEighths(int64_t votes, int64_t most) {
  if (most <= 0 || votes <= 0) return 0;
  // With a leader at 40, 13 votes give 13 * 240 / 40 = 78 eighths, which Bar draws as nine full
  // blocks and a six-eighths one.
  return static_cast<int>(std::lround(static_cast<double>(votes) * kBarCells * 8 / most));
}

std::string Bar(int64_t votes, int64_t most, bool utf8) {
  const int eighths = BarEighths(votes, most);
  // Adding 4 rounds to the nearest whole cell: 78 eighths give ten signs, and 3 eighths give none.
  if (!utf8) return std::string(static_cast<size_t>((eighths + 4) / 8), '#');
  static constexpr const char* kPartial[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  std::string bar;
  for (int i = 0; i < eighths / 8; ++i) bar += "█";
  return bar + kPartial[eighths % 8];
}

}  // namespace

Standings RankBallot(const Ballot& ballot, int64_t voters) {
  Standings out;
  out.voters = voters;
  for (int i = 0; i < 10; ++i) {
    Standing s;
    s.screen = i + 1;
    s.description = ballot.description[i];
    // For an all-blank description the search returns npos, and adding 1 wraps it to 0, so the
    // whole text is erased.
    s.description.erase(s.description.find_last_not_of(' ') + 1);
    // Bounded so that a sysop's typing error cannot overflow the total.
    s.votes = std::llround(std::clamp(NumericValue(ballot.tallyText[i]), -kMostVotes, kMostVotes));
    out.total += s.votes;
    out.screens.push_back(s);
  }
  // The entries were added in screen order, and a stable sort keeps that order among equal counts.
  std::stable_sort(out.screens.begin(), out.screens.end(),
                   [](const Standing& a, const Standing& b) { return a.votes > b.votes; });
  for (size_t i = 0; i < out.screens.size(); ++i) {
    Standing& s = out.screens[i];
    // A tie copies the rank just set above it, so longer ties carry on; the next lower count takes
    // its position in the list.
    s.rank = i > 0 && out.screens[i - 1].votes == s.votes ? out.screens[i - 1].rank
                                                          : static_cast<int>(i) + 1;
    // Without a positive total every percentage stays 0. Each one is rounded by itself, so three
    // equal screens show 33.3 each and add up to 99.9.
    if (out.total > 0) {
      s.percent =
          std::round(static_cast<double>(s.votes) * 1000 / static_cast<double>(out.total)) / 10;
    }
  }
  return out;
}

std::string PercentText(double percent) {
  char buf[32];
  // to_chars ignores the locale, so the decimal sign is a point, as JSON and the page's CSS widths
  // need.
  const auto end = std::to_chars(buf, buf + sizeof buf, percent, std::chars_format::fixed, 1).ptr;
  std::string text(buf, end);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::string StandingsText(const Standings& standings, bool utf8) {
  const int64_t most = standings.screens.empty() ? 0 : standings.screens.front().votes;
  // "Description" has 11 letters, and 29 blanks fill the 40 columns that each row pads to.
  std::string out = "Rank  Screen  Description" + std::string(29, ' ') + "  " +
                    RightAligned("Votes", 5) + "  " + RightAligned("%", 6) + "\n";
  for (const Standing& s : standings.screens) {
    std::string description = TerminalText(s.description, utf8);
    // Columns count characters, not the bytes of their UTF-8 forms.
    size_t shown = 0;
    for (const char c : description) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (shown < 40) description.append(40 - shown, ' ');
    out += RightAligned(std::to_string(s.rank), 4) + "  " +
           RightAligned(std::to_string(s.screen), 6) + "  " + description + "  " +
           RightAligned(Decimal(s.votes), 5) + "  " + RightAligned(PercentText(s.percent) + "%", 6);
    const std::string bar = Bar(s.votes, most, utf8);
    // A row without a bar ends at the percentage, with no trailing blanks.
    out += bar.empty() ? "\n" : "  " + bar + "\n";
  }
  out += "Total: " + Decimal(standings.total) + (standings.total == 1 ? " vote" : " votes") + ", " +
         Decimal(standings.voters) + (standings.voters == 1 ? " voter" : " voters") + "\n";
  return out;
}

std::string StandingsJson(const Standings& standings) {
  std::string out = "{\"total\": " + Decimal(standings.total) +
                    ", \"voters\": " + Decimal(standings.voters) + ", \"screens\": [";
  for (size_t i = 0; i < standings.screens.size(); ++i) {
    const Standing& s = standings.screens[i];
    if (i > 0) out += ", ";
    out += "{\"screen\": " + std::to_string(s.screen) +
           ", \"description\": " + JsonString(s.description) + ", \"votes\": " + Decimal(s.votes) +
           ", \"percent\": " + PercentText(s.percent) + "}";
  }
  return out + "]}\n";
}

std::string StandingsCsv(const Standings& standings) {
  std::string out = "rank,screen,description,votes,percent\n";
  for (const Standing& s : standings.screens) {
    // The fields must follow the header's order. Only the description is quoted, as it alone can
    // hold a comma.
    out += std::to_string(s.rank) + "," + std::to_string(s.screen) + "," + CsvField(s.description) +
           "," + Decimal(s.votes) + "," + PercentText(s.percent) + "\n";
  }
  return out;
}

}  // namespace tarvo
