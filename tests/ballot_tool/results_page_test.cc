// The web page's screens: whatever a screen file's bytes do to the terminal
// model, every cell reaches the page as a PC character, escaped, so the page
// never holds markup or a raw byte from the file.
#include "ballot_tool/results_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ballot_tool/screen_picture.h"
#include "base/text.h"
#include "display/ansi_console.h"

namespace tarvo {
namespace {

// The text of every run of cells in the page's screen, as the page holds it.
std::vector<std::string> ScreenTexts(const std::string& page) {
  std::vector<std::string> texts;
  const size_t screen = page.find("<div class=\"screen\">");
  for (size_t at = page.find("<span", screen); at != std::string::npos;
       at = page.find("<span", at)) {
    const size_t start = page.find("\">", at) + 2;
    const size_t end = page.find("</span>", start);
    texts.push_back(page.substr(start, end - start));
    at = end;
  }
  return texts;
}

// The characters of escaped page text (the four entities undone), or a
// failure naming what is not allowed there raw.
std::vector<std::string> Characters(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      bool known = false;
      for (const auto& [entity, character] : kEntities) {
        if (text.substr(i).starts_with(entity)) {
          out.emplace_back(character);
          i += entity.size();
          known = true;
          break;
        }
      }
      if (!known) ADD_FAILURE() << "a raw & in " << Printable(text);
      if (!known) ++i;
      continue;
    }
    if (text[i] == '<' || text[i] == '>' || text[i] == '"') {
      ADD_FAILURE() << "a raw " << text[i] << " in " << Printable(text);
    }
    size_t length = 1;
    while (i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
      ++length;
    out.emplace_back(text.substr(i, length));
    i += length;
  }
  return out;
}

std::set<std::string> PcGlyphs() {
  std::set<std::string> glyphs;
  for (int byte = 0; byte < 256; ++byte)
    glyphs.emplace(Cp437Glyph(static_cast<unsigned char>(byte)));
  return glyphs;
}

struct OddStream {
  const char* title;
  std::string bytes;
  std::string row1;  // the first row's characters, trailing blanks removed
};

// Bytes from 0x80 up inside a control sequence broken off (or never ended)
// are the PC's letters, shown as such: none reaches the terminal model raw,
// where two of them would make one Unicode character (a combining stroke on
// a "<", an 8-bit CSI), and none reaches the page.
TEST(ResultsPage, EveryCellOfAScreenIsAnEscapedPcCharacter) {
  const OddStream cases[] = {
      {.title = "combining stroke after < in a csi",
       .bytes = "\x1b[\x80<\xcc\xb8",
       .row1 = "\xc3\x87<\xe2\x95\xa0\xe2\x95\x95"},
      {.title = "overlong < in a csi", .bytes = "\x1b[1;\xc0\xbc<b>", .row1 = "└╝<b>"},
      {.title = "8-bit csi in utf-8",
       .bytes = "\x1b[\xc2\x9b"
                "6n&\"",
       .row1 = "┬¢6n&\""},
      {.title = "after esc alone", .bytes = "\x1b\xe2\x80\xae<i>", .row1 = "Γ\xc3\x87«<i>"},
      {.title = "unterminated csi at the end", .bytes = "<a\x1b[12\xcc", .row1 = "<a╠"},
      {.title = "markup in plain text",
       .bytes = "<script>&amp;\"x\"",
       .row1 = "<script>&amp;\"x\""},
  };
  const std::set<std::string> glyphs = PcGlyphs();
  for (const OddStream& c : cases) {
    SCOPED_TRACE(c.title);
    const ScreenPicture picture = DrawScreen(c.bytes);
    const std::string page = ResultsPage(
        Standings{},
        {ShownScreen{
            .screen = 1, .description = "odd", .fileName = "odd.ans", .picture = picture}});
    std::string shown;
    for (const std::string& text : ScreenTexts(page)) {
      for (const std::string& character : Characters(text)) {
        EXPECT_TRUE(glyphs.contains(character)) << "not a PC character: " << Printable(character);
        shown += character;
      }
    }
    ASSERT_GE(shown.size(), 80u);
    std::string row1;
    for (int col = 1; col <= picture.cols; ++col) row1 += picture.At(1, col).text;
    row1.erase(row1.find_last_not_of(' ') + 1);
    EXPECT_EQ(row1, c.row1);
  }
}

}  // namespace
}  // namespace tarvo
