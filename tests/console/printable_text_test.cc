// Texts from a console socket (a caller's name, what the node is doing, a
// refusal) as tarvo-console prints them: nothing that a terminal would act
// on, nor anything that changes how the text around it reads (bidi
// controls, zero-width and other format characters), gets through; each
// such character is shown as "?", so that a doctored name does not pass for
// another.
#include "console/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

struct TextCase {
  const char* name;
  std::string text;
  std::string shown;
};

const TextCase kTexts[] = {
    {.name = "LettersOfAnyScriptStay",
     .text = "J\xc3\xa4rvi \xc3\x86r\xc3\xb8 \xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x98\x80",
     .shown = "J\xc3\xa4rvi \xc3\x86r\xc3\xb8 \xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x98\x80"},
    {.name = "ControlBytesAndDel",
     .text = "A\x1b]52;c;x\x07"
             "B\x7f\tC",
     .shown = "A?]52;c;x?B??C"},
    {.name = "C1AsUtf8AndAsRawBytes",
     .text = "a\xc2\x9b"
             "31mb\x9b"
             "c\xc2\x85",
     .shown = "a?31mb?c?"},
    {.name = "RightToLeftOverride",
     .text = "Evil\xe2\x80\xae"
             "gnp.exe",
     .shown = "Evil?gnp.exe"},
    {.name = "EmbeddingsOverridesAndPop",
     .text = "\xe2\x80\xaa"
             "a\xe2\x80\xab"
             "b\xe2\x80\xac"
             "c\xe2\x80\xad"
             "d",
     .shown = "?a?b?c?d"},
    {.name = "Isolates",
     .text = "\xe2\x81\xa6"
             "a\xe2\x81\xa7"
             "b\xe2\x81\xa8"
             "c\xe2\x81\xa9",
     .shown = "?a?b?c?"},
    {.name = "DirectionMarks",
     .text = "\xe2\x80\x8e"
             "a\xe2\x80\x8f"
             "b\xd8\x9c"
             "c",
     .shown = "?a?b?c"},
    {.name = "ZeroWidthCharacters",
     .text = "Ad\xe2\x80\x8bmin\xe2\x80\x8c\xe2\x80\x8d\xef\xbb\xbf\xe2\x81\xa0",
     .shown = "Ad?min????"},
    {.name = "OtherFormatCharacters",
     .text = "soft\xc2\xad"
             "hyphen\xf3\xa0\x81\x81"
             "tag",
     .shown = "soft?hyphen?tag"},
    {.name = "LineAndParagraphSeparators",
     .text = "one\xe2\x80\xa8two\xe2\x80\xa9three",
     .shown = "one?two?three"},
    {.name = "MalformedUtf8",
     .text = "\xc0\xaf"
             "a\xed\xa0\x80"
             "b\xe2\x82"
             "c\xff",
     .shown = "??a???b?c?"},
};

void PrintTo(const TextCase& tc, std::ostream* os) { *os << tc.name; }

class PrintableTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintableTexts, AreShownAsTheyRead) {
  EXPECT_EQ(PrintableText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintableTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo
