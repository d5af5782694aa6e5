// tarvo-ballot page opened in a real browser: headless Chromium takes a
// screenshot of the page, and its pixels show the bar chart and the ten
// screens in their colours; the page is valid, self-contained HTML.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/ballot_tool_run.h"
#include "support/fakes.h"

namespace tarvo::testing {
namespace {

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kPcBlue{0x00, 0x00, 0xaa};  // background 1
constexpr Rgb kBarGold{0xd4, 0xa0, 0x17};
constexpr int kRowPixels = 18;  // the page's height of one screen row

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) return {};
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

// The longest run of this colour in each pixel row.
std::vector<int> LongestRuns(const Picture& picture, Rgb colour) {
  std::vector<int> runs(static_cast<size_t>(picture.height), 0);
  for (int y = 0; y < picture.height; ++y) {
    int run = 0;
    for (int x = 0; x < picture.width; ++x) {
      run = picture.At(x, y) == colour ? run + 1 : 0;
      runs[static_cast<size_t>(y)] = std::max(runs[static_cast<size_t>(y)], run);
    }
  }
  return runs;
}

struct Band {
  int top = 0;
  int height = 0;
  int width = 0;  // its longest run
};

// Consecutive pixel rows that hold a run of at least minRun.
std::vector<Band> Bands(const std::vector<int>& runs, int minRun) {
  std::vector<Band> bands;
  for (size_t y = 0; y < runs.size(); ++y) {
    if (runs[y] < minRun) continue;
    if (bands.empty() || bands.back().top + bands.back().height != static_cast<int>(y)) {
      bands.push_back({static_cast<int>(y), 0, 0});
    }
    ++bands.back().height;
    bands.back().width = std::max(bands.back().width, runs[y]);
  }
  return bands;
}

bool Runs(const std::string& command) { return std::system(command.c_str()) == 0; }

// Screen i has i rows in background blue at its top, then its number in red.
void ScreensOfKnownRows(const BallotDir& dir) {
  for (int i = 1; i <= 10; ++i) {
    std::string screen;
    for (int row = 0; row < i; ++row) screen += "\x1b[0;44m" + std::string(80, ' ') + "\x1b[0m\r\n";
    screen += "\x1b[0;31mScreen \xdb " + std::to_string(i) + "\r\n";
    char name[32];
    std::snprintf(name, sizeof name, "screen%02d.ans", i);
    dir.Write(name, screen);
  }
  dir.Write("tarvo.vot", "4\r\n1\r\n0\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n8\r\n");
}

TEST(BallotPage, ChromiumShowsTheChartAndTheTenScreensInTheirColours) {
  ASSERT_TRUE(Runs("command -v chromium >/dev/null"))
      << "chromium is not installed: tools/install-deps installs it";
  BallotDir dir;
  ScreensOfKnownRows(dir);
  const std::string out = MakeTempDir();
  const std::string page = out + "/poll.html";
  const ToolRun run = RunBallotTool({"page", dir.path(), "-o", page});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string html = ReadFileBytes(page);
  EXPECT_NE(html.find("Screen 10: Winter cabin"), std::string::npos);
  EXPECT_NE(html.find("Screen █ 7"), std::string::npos) << "the PC character set as Unicode";
  for (const char* external : {"<script", "<link", "src=", "url(", "http"}) {
    EXPECT_EQ(html.find(external), std::string::npos) << external;
  }

  // Valid HTML (tidy's checks) that is also well-formed XML.
  EXPECT_TRUE(Runs("tidy -q -e --drop-empty-elements no '" + page + "' 2>" + out + "/tidy"))
      << ReadFileBytes(out + "/tidy");
  EXPECT_EQ(ReadFileBytes(out + "/tidy"), "");
  EXPECT_TRUE(Runs("xmllint --noout '" + page + "' 2>" + out + "/xmllint"))
      << ReadFileBytes(out + "/xmllint");

  const std::string shot = out + "/shot.png";
  const std::string profile = MakeTempDir();
  std::string command =
      "chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--hide-scrollbars --window-size=1000,6500 --user-data-dir='" +
      MakeTempDir() + "' --screenshot='" + shot + "'";
  // CI runs as root, where Chromium's sandbox cannot start.
  if (::geteuid() == 0) command += " --no-sandbox";
  command += " 'file://" + page + "' >" + out + "/chromium 2>&1";
  ASSERT_TRUE(Runs(command)) << ReadFileBytes(out + "/chromium");
  const Picture picture = ReadPng(shot);
  ASSERT_GT(picture.height, 0) << "no screenshot\n" << ReadFileBytes(out + "/chromium");

  // The chart: bars only for screens with votes, as long as their counts
  // (8, 4, 2, 1) against the leader's.
  const std::vector<Band> bars = Bands(LongestRuns(picture, kBarGold), 4);
  ASSERT_EQ(bars.size(), 4u);
  for (size_t i = 1; i < bars.size(); ++i) {
    EXPECT_NEAR(bars[i].width * 1.0 / bars[0].width, 1.0 / (1 << i), 0.02) << "bar " << i;
  }
  // The ten screens under it, in order: screen i's blue rows are i rows tall
  // and 80 columns wide.
  const std::vector<Band> blue = Bands(LongestRuns(picture, kPcBlue), 200);
  ASSERT_EQ(blue.size(), 10u);
  EXPECT_GT(blue[0].top, bars.back().top);
  for (size_t i = 0; i < blue.size(); ++i) {
    EXPECT_NEAR(blue[i].height, kRowPixels * static_cast<int>(i + 1), 2) << "screen " << i + 1;
    EXPECT_NEAR(blue[i].width, blue[0].width, 1) << "screen " << i + 1;
  }
  std::filesystem::remove_all(out);
  std::filesystem::remove_all(profile);
}

}  // namespace
}  // namespace tarvo::testing
