// What the README and the manual pages say of the built programs holds: the
// libraries each one needs at run time, the operator keys, the pages named
// beside the door's, the example ballot's empty voter list.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

std::string Readme() { return ReadFileBytes(TARVO_SOURCE_DIR "/README.md"); }

// The text between backquotes in a piece of a table row.
std::set<std::string> Quoted(const std::string& cell) {
  std::set<std::string> names;
  for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
    const size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    names.insert(cell.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

// The README's libraries for the program: the second cell of its row.
std::set<std::string> LibrariesTheReadmeNames(const std::string& program) {
  const std::string readme = Readme();
  const size_t row = readme.find("| `" + program + "` | ");
  if (row == std::string::npos) return {"(no row for " + program + ")"};
  const size_t start = readme.find("| ", row + 2) + 2;
  return Quoted(readme.substr(start, readme.find(" |", start) - start));
}

// The libraries the program's file names as needed, but for the C and C++
// runtime, the sanitizers' own and ICU's data, which the README counts with
// libicuuc (some builds name it directly).
std::set<std::string> LibrariesNeeded(const std::string& exe) {
  std::set<std::string> needed;
  FILE* pipe = popen(("readelf -d " + exe).c_str(), "r");
  if (pipe == nullptr) return {"(readelf did not run)"};
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    const std::string line = buffer;
    const size_t open = line.find("(NEEDED)");
    if (open == std::string::npos) continue;
    const size_t from = line.find('[', open) + 1;
    const std::string name = line.substr(from, line.find(']', from) - from);
    const bool runtime = name.starts_with("libc.so") || name.starts_with("libstdc++") ||
                         name.starts_with("libm.so") || name.starts_with("libgcc_s") ||
                         name.starts_with("ld-linux") || name.starts_with("libicudata") ||
                         name.find("san.so") != std::string::npos;
    if (!runtime) needed.insert(name);
  }
  pclose(pipe);
  return needed;
}

TEST(ReadmeFacts, EachProgramNeedsTheLibrariesTheReadmeNames) {
  const struct {
    const char* program;
    const char* exe;
  } kPrograms[] = {{"tarvo", TARVO_EXE},
                   {"tarvo-console", TARVO_CONSOLE_EXE},
                   {"tarvo-ballot", TARVO_BALLOT_EXE},
                   {"tarvo-dropfile", TARVO_DROPFILE_EXE}};
  for (const auto& p : kPrograms) {
    EXPECT_EQ(LibrariesNeeded(p.exe), LibrariesTheReadmeNames(p.program)) << p.program;
  }
}

// Roff's font changes out of the way.
std::string PlainRoff(std::string text) {
  for (const char* font : {"\\fB", "\\fR", "\\fI"}) {
    for (size_t at; (at = text.find(font)) != std::string::npos;) text.erase(at, 3);
  }
  return text;
}

std::string Section(const std::string& page, const std::string& name) {
  const size_t start = page.find(".SH " + name);
  if (start == std::string::npos) return {};
  return page.substr(start, page.find(".SH ", start + 1) - start);
}

TEST(ReadmeFacts, TheDoorsManualListsEveryOperatorKeyAndTheOtherPages) {
  const std::string page = PlainRoff(ReadFileBytes(TARVO_SOURCE_DIR "/docs/tarvo.1"));
  const std::string keys = Section(page, "OPERATOR KEYS");
  const std::string readme = Readme();
  const size_t table = readme.find("| key | does |");
  ASSERT_NE(table, std::string::npos);
  std::istringstream rows(readme.substr(table, readme.find("\n\n", table) - table));
  int listed = 0;
  for (std::string row; std::getline(rows, row);) {
    if (!row.starts_with("| ") || row.starts_with("| key") || row.starts_with("|---")) continue;
    std::string cell = row.substr(2, row.find(" |", 2) - 2);
    for (size_t at; (at = cell.find(" / ")) != std::string::npos;) cell.replace(at, 3, ", ");
    std::istringstream names(cell);
    for (std::string key; std::getline(names, key, ',');) {
      if (key.starts_with(' ')) key.erase(0, 1);
      EXPECT_NE(keys.find(key), std::string::npos) << key << " is not in tarvo(1)";
      ++listed;
    }
  }
  EXPECT_GE(listed, 14);
  const std::string seeAlso = Section(page, "SEE ALSO");
  for (const char* other : {"tarvo-ballot", "tarvo-console", "tarvo-dropfile"}) {
    EXPECT_NE(seeAlso.find(std::string(".BR ") + other + " (1)"), std::string::npos) << other;
  }
}

TEST(ReadmeFacts, TheExampleBallotShipsAnEmptyVoterList) {
  EXPECT_EQ(ReadFileBytes(TARVO_SOURCE_DIR "/examples/ballot/voters.dat"), "");
  EXPECT_NE(Readme().find("shipped empty in `examples/ballot/`"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::testing
