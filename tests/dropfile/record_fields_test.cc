// The caller record's field table: every field named once, and each value
// as the text the tools print.
#include "dropfile/record_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tarvo {
namespace {

// The inspector shows a field only if the table has it: a field added to the
// record must be added to the table too.
TEST(RecordFields, TheTableNamesEveryFieldOfTheRecord) {
  std::ifstream header(std::string(TARVO_SOURCE_DIR) + "/dropfile/caller_record.h");
  std::stringstream text;
  text << header.rdbuf();
  std::string source = text.str();
  // A format's carried lines are named after it: DorinfoCarry's Line6 is DorinfoLine6.
  std::set<std::string> declared;
  std::regex block(R"(\nstruct (\w+?)(?:Carry)? \{([^}]*)\n\};)");
  std::regex field(R"(\n\s+(?:std::string|int16_t|int32_t|bool)\s+(\w+)\s*[=;])");
  for (std::sregex_iterator b(source.begin(), source.end(), block), end; b != end; ++b) {
    const std::string prefix = (*b)[1] == "CallerRecord" ? "" : std::string((*b)[1]);
    const std::string body = (*b)[2];
    for (std::sregex_iterator it(body.begin(), body.end(), field); it != end; ++it) {
      declared.insert(prefix + std::string((*it)[1]));
    }
  }
  ASSERT_GT(declared.size(), 100u);
  std::set<std::string> listed;
  for (const auto& entry : CallerRecordFields()) {
    EXPECT_TRUE(listed.insert(std::string(entry.name)).second) << "twice: " << entry.name;
  }
  EXPECT_EQ(listed, declared);
}

std::string TextOf(const CallerRecord& c, std::string_view name) {
  for (const auto& entry : CallerRecordFields()) {
    if (entry.name == name) return RecordFieldText(c, entry);
  }
  ADD_FAILURE() << "no field " << name;
  return {};
}

TEST(RecordFields, ValuesAsText) {
  CallerRecord c;
  c.UserName = "ANN \x8e";
  c.SecurityLevel = -5;
  c.ColorMode = true;
  c.callinfo.Line28 = "LOCAL";
  c.sfdoors.Line15 = 36300;
  EXPECT_EQ(TextOf(c, "UserName"), "ANN \x8e");
  EXPECT_EQ(TextOf(c, "SecurityLevel"), "-5");
  EXPECT_EQ(TextOf(c, "NodeNumber"), "0");
  EXPECT_EQ(TextOf(c, "ColorMode"), "true");
  EXPECT_EQ(TextOf(c, "PageBell"), "false");
  EXPECT_EQ(TextOf(c, "CallinfoLine28"), "LOCAL");
  EXPECT_EQ(TextOf(c, "SfdoorsLine15"), "36300");
}

}  // namespace
}  // namespace tarvo
