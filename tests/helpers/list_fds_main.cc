// A stand-in for the operator's shell: writes each descriptor it was started
// with, and what it is, to the file named by TARVO_FD_LIST, then leaves.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

int main() {
  const char* listPath = std::getenv("TARVO_FD_LIST");
  if (listPath == nullptr) return 2;
  std::string listing;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return 3;
  const std::string own = std::to_string(dirfd(dir));
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == own) continue;
    char target[PATH_MAX] = {};
    const ssize_t n = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
    listing += name + " " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0) + "\n";
  }
  closedir(dir);
  std::ofstream(listPath) << listing;
  return 0;
}
