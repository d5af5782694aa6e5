/*
 * Saves a variable's state at construction and replays it at destruction.
 */
#include "support/scoped_env.h"

#include <cstdlib>

namespace tarvo::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  // Copied now, since the change below may invalidate getenv's pointer.
  if (had_) old_ = old;
  if (value == nullptr) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value, 1);
  }
}

ScopedEnv::~ScopedEnv() {
  // A variable that was empty is set again, not unset.
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace tarvo::testing
