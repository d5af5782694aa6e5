// Users of the host, as the sysop's tool needs them to work out what the
// door's user may do with the ballot's files: read from the user and group
// databases here, and handed to the tool's checks by value.
#pragma once

#include <optional>
#include <string>

#include "ballot_tool/ballot_snapshot.h"

namespace tarvo {

// The user running the tool, the one named (a login name or a number), or
// the one with that uid; nothing when there is no such user.
[[nodiscard]] std::optional<DoorUser> CurrentUser();
[[nodiscard]] std::optional<DoorUser> LookUpUser(const std::string& nameOrId);
[[nodiscard]] std::optional<DoorUser> UserById(uid_t uid);

}  // namespace tarvo
