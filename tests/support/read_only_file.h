// A file the program under test may not write for the scope: its mode bits
// for an ordinary user; for root, who ignores them, the file system's
// immutable flag. Tests skip where neither is possible.
#pragma once

#include <string>

namespace tarvo::testing {

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool held() const { return held_; }
  // Writable again before the scope ends (the sysop mends the file).
  void Release();

 private:
  std::string path_;
  bool held_ = false;
  bool immutable_ = false;
  unsigned mode_ = 0;
};

}  // namespace tarvo::testing
