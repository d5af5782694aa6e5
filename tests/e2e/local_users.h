// Other accounts on the machine, for the tests that play a hostile local
// user or a sysop's tool run as root on another user's folder. The accounts
// are made with useradd when the tests run as root and kept for later runs
// (no home, no login shell); a test that needs one is skipped otherwise.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvo::testing {

struct LocalUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The account by that name, made when missing; nothing when the tests do not
// run as root or the account cannot be made.
std::optional<LocalUser> TestUser(const std::string& name);

// The folder owner and the hostile neighbour of the tests.
inline constexpr const char* kOwnerAccount = "tarvo-owner";
inline constexpr const char* kOtherAccount = "tarvo-other";

// Runs body in a child process that has become the user (groups, gid, uid);
// true when body returned true. What body needs must be set up beforehand.
bool RunAs(const LocalUser& user, const std::function<bool()>& body);

// Gives path (not following a link at it) to the user.
void GiveTo(const std::string& path, const LocalUser& user);

}  // namespace tarvo::testing

// Skips the test, saying why, unless the named account is there (as root).
#define TARVO_NEED_USER(var, account)                                                   \
  const std::optional<::tarvo::testing::LocalUser> var##Found =                         \
      ::tarvo::testing::TestUser(account);                                              \
  if (!var##Found) GTEST_SKIP() << "needs root to make the account " << (account);      \
  const ::tarvo::testing::LocalUser& var = *var##Found
