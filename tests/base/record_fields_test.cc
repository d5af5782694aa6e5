// The caller record's field table: every field named once, and each value
// as the text the tools print.
#include "base/record_fields.h"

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
  std::ifstream header(std::string(TARVO_SOURCE_DIR) + "/base/caller_record.h");
  std::stringstream text;
  text << header.rdbuf();
  std::string source = text.str();
  std::set<std::string> declared;
  std::regex field(R"(\n\s+(?:std::string|int16_t|int32_t|bool)\s+(\w+)\s*[=;])");
  for (std::sregex_iterator it(source.begin(), source.end(), field), end; it != end; ++it) {
    declared.insert((*it)[1]);
  }
  ASSERT_GT(declared.size(), 100u);
  std::set<std::string> listed;
  for (const auto& entry : CallerRecordFields()) {
    EXPECT_TRUE(listed.insert(std::string(entry.name)).second) << "twice: " << entry.name;
  }
  EXPECT_EQ(listed, declared);
}

TEST(RecordFields, ValuesAsText) {
  CallerRecord c;
  c.UserName = "ANN \x8e";
  c.SecurityLevel = -5;
  c.ColorMode = true;
  EXPECT_EQ(RecordFieldText(c, &CallerRecord::UserName), "ANN \x8e");
  EXPECT_EQ(RecordFieldText(c, &CallerRecord::SecurityLevel), "-5");
  EXPECT_EQ(RecordFieldText(c, &CallerRecord::NodeNumber), "0");
  EXPECT_EQ(RecordFieldText(c, &CallerRecord::ColorMode), "true");
  EXPECT_EQ(RecordFieldText(c, &CallerRecord::PageBell), "false");
}

}  // namespace
}  // namespace tarvo
