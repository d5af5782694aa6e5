// The ballot's texts in the forms the tool writes them: a CSV field never
// starts a spreadsheet formula, whatever the sysop or a caller put first.
#include "ballot_tool/text_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

struct CsvCase {
  const char* title;
  std::string text;
  std::string field;
};

// A spreadsheet takes a cell that begins with =, +, - or @ as a formula;
// the usual guard is a leading apostrophe, which it shows as text.
TEST(CsvField, GuardsEveryFieldThatASpreadsheetWouldTakeAsAFormula) {
  const CsvCase cases[] = {
      {.title = "plain", .text = "Sunset over the lake", .field = "\"Sunset over the lake\""},
      {.title = "empty", .text = "", .field = "\"\""},
      {.title = "equals", .text = "=HYPERLINK(\"x\")", .field = "\"'=HYPERLINK(\"\"x\"\")\""},
      {.title = "plus", .text = "+1+1", .field = "\"'+1+1\""},
      {.title = "minus", .text = "-2+3", .field = "\"'-2+3\""},
      {.title = "at", .text = "@SUM(A1)", .field = "\"'@SUM(A1)\""},
      {.title = "sign inside", .text = "a=b-c", .field = "\"a=b-c\""},
      {.title = "quote first", .text = "\"=x\"", .field = "\"\"\"=x\"\"\""},
      {.title = "control first", .text = "\t=1", .field = "\" =1\""},
      {.title = "pc letter", .text = "\x82t\xe9", .field = "\"\xc3\xa9t\xce\x98\""},
  };
  for (const CsvCase& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.title;
}

}  // namespace
}  // namespace tarvo
