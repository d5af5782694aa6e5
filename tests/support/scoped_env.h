// An environment variable set, or unset, for a scope.
#pragma once

#include <string>

namespace tarvo::testing {

// value nullptr unsets the variable; the old value, or its absence, comes
// back when the scope ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

}  // namespace tarvo::testing
