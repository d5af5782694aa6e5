// The poll for the BBS's web site: one self-contained HTML page (no external
// files, no scripts) with the standings as a bar chart and each of the ten
// screens drawn as the caller sees it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ballot_tool/screen_picture.h"
#include "ballot_tool/standings.h"

namespace tarvo {

struct ShownScreen {
  int screen = 0;
  std::string description;  // PC text
  std::string fileName;
  std::optional<ScreenPicture> picture;  // none when the file cannot be shown
};

std::string ResultsPage(const Standings& standings, const std::vector<ShownScreen>& screens);

}  // namespace tarvo
