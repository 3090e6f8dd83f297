#pragma once

// Files and folders of the run command that hold accounts and passwords:
// created owner-only from the start (folders 0700, files 0600), so that no
// other user of the machine can read them at any moment.

#include <string>

#include "platform/runtime/core/Status.h"

namespace run {

// Makes the folder (and missing parents) and leaves it owner-only, also when
// it was there already.
rt::Status makePrivateFolder(const std::string& path);
// Takes the group's and others' permissions off everything under the folder
// (the folder included); symbolic links are left alone. Files other code made
// there keep their owner's permissions.
rt::Status makeTreePrivate(const std::string& path);
// Writes the file anew, owner-only; a symbolic link at the path is refused.
rt::Status writePrivateFile(const std::string& path, const std::string& contents);

}  // namespace run
