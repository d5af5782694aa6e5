// The page is one string of HTML with its style inline and every text
// escaped, so it can be copied anywhere and shows no caller's bytes as markup.
#include "ballot_tool/results_page.h"

#include <array>

#include "ballot_tool/text_forms.h"
#include "base/text.h"

namespace tarvo {
namespace {

// The chart's bars are in a colour no PC colour has.
constexpr const char* kBarColour = "#d4a017";

// An entry's place is the colour number itself: Style turns it into the classes fN and bN, and
// Picture picks them by the same number, so the order must stay. It is the PC order, with blue 1
// and red 4.
constexpr std::array<const char*, 16> kPcColours = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

std::string Style() {
  std::string css =
      "body{font-family:sans-serif;background:#f4f4f4;color:#111;margin:2em}"
      "table.chart{border-collapse:collapse}"
      "table.chart td{padding:2px 8px}"
      "td.n{text-align:right}"
      "td.track{width:24em}"
      "div.bar{height:1.1em;background:" +
      std::string(kBarColour) +
      "}"
      "div.screen{background:#000;display:inline-block;padding:0;"
      "font:16px/18px 'DejaVu Sans Mono',monospace}"
      "div.r{height:18px;white-space:pre;overflow:hidden}"
      "div.r span{display:inline-block;height:18px;vertical-align:top;overflow:hidden}";
  for (int c = 0; c < 16; ++c) css += ".f" + std::to_string(c) + "{color:" + kPcColours[c] + "}";
  // Backgrounds stop at 7, so a cell whose background were 8 or more would find no class here.
  for (int c = 0; c < 8; ++c) {
    css += ".b" + std::to_string(c) + "{background:" + kPcColours[c] + "}";
  }
  return css;
}

// The colours a cell is seen in (reverse video exchanges them).
std::pair<int, int> Seen(const VtermScreen::Cell& cell) {
  // The mask drops the bright bit, as there are only eight background classes: 14 on 1 reversed is
  // seen as 1 on 6.
  if (cell.reverse) return {cell.bg, cell.fg & 7};
  return {cell.fg, cell.bg};
}

// Each row as runs of one colour pair, each run exactly as wide as its cells
// whatever font the browser falls back to.
std::string Picture(const ScreenPicture& picture) {
  std::string out = "<div class=\"screen\">\n";
  for (int row = 1; row <= picture.rows; ++row) {
    out += "<div class=\"r\">";
    int col = 1;
    while (col <= picture.cols) {
      const auto colours = Seen(picture.At(row, col));
      std::string text;
      int width = 0;
      // The first cell always matches the colours just taken from it, so each run holds at least
      // one cell and the outer loop moves on. The width counts cells, not bytes, since one cell's
      // text may be several bytes of UTF-8 or an escape such as &amp;.
      for (; col <= picture.cols && Seen(picture.At(row, col)) == colours; ++col, ++width) {
        // Cell text is already Unicode; HtmlText would convert it from PC text a second time.
        text += HtmlUtf8Text(picture.At(row, col).text);
      }
      out += "<span class=\"f" + std::to_string(colours.first) + " b" +
             std::to_string(colours.second) + "\" style=\"width:" + std::to_string(width) +
             "ch\">" + text + "</span>";
    }
    out += "</div>\n";
  }
  return out + "</div>\n";
}

std::string Chart(const Standings& standings) {
  // Relies on the standings being sorted with the most votes first.
  const int64_t most = standings.screens.empty() ? 0 : standings.screens.front().votes;
  std::string out =
      "<table class=\"chart\">\n<tr><th>Rank</th><th>Screen</th><th>Description</th>"
      "<th>Votes</th><th>%</th><th></th></tr>\n";
  for (const Standing& s : standings.screens) {
    // Bars are scaled to the leader, not to the total: with 40 votes in front, 10 votes give 25. A
    // poll without votes gives 0 and no division by zero. The cast comes first, so the product is
    // no integer and keeps its fraction.
    const double width = most > 0 && s.votes > 0 ? static_cast<double>(s.votes) * 100 / most : 0;
    out += "<tr><td class=\"n\">" + std::to_string(s.rank) +
           "</td><td class=\"n\"><a href=\"#screen-" + std::to_string(s.screen) + "\">" +
           std::to_string(s.screen) + "</a></td><td>" + HtmlText(s.description) +
           "</td><td class=\"n\">" + Decimal(s.votes) + "</td><td class=\"n\">" +
           PercentText(s.percent) +
           "</td><td class=\"track\"><div class=\"bar\" style=\"width:" + PercentText(width) +
           "%\"></div></td></tr>\n";
  }
  return out + "</table>\n";
}

}  // namespace

std::string ResultsPage(const Standings& standings, const std::vector<ShownScreen>& screens) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n"
      "<title>The poll's standings</title>\n<style>" +
      Style() + "</style>\n</head>\n<body>\n<h1>The poll's standings</h1>\n<p>" +
      Decimal(standings.total) + (standings.total == 1 ? " vote" : " votes") + " from " +
      Decimal(standings.voters) + (standings.voters == 1 ? " voter" : " voters") + "</p>\n" +
      Chart(standings);
  for (const ShownScreen& shown : screens) {
    // The id is the target of the chart's link for this screen number, so the two must be spelt
    // alike.
    out += "<h2 id=\"screen-" + std::to_string(shown.screen) + "\">Screen " +
           std::to_string(shown.screen) + ": " + HtmlText(shown.description) + "</h2>\n";
    // A screen without a picture keeps its heading, so the chart's link to it still lands.
    if (shown.picture) {
      out += Picture(*shown.picture);
    } else {
      out += "<p>The screen file \"" + HtmlText(shown.fileName) + "\" cannot be shown.</p>\n";
    }
  }
  return out + "</body>\n</html>\n";
}

}  // namespace tarvo
