#pragma once

// Points KELPA_RESOURCES at folders made inside the test's home for the length
// of a test, and puts the previous value back afterwards.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Singletons.h"

namespace testing_support {

class ResourceFolders {
 public:
  explicit ResourceFolders(const std::vector<std::filesystem::path>& folders) {
    if (const char* old = ::getenv("KELPA_RESOURCES")) previous_ = old;
    std::string joined;
    for (const auto& folder : folders) {
      std::filesystem::create_directories(folder);
      if (!joined.empty()) joined += ':';
      joined += folder.string();
    }
    ::setenv("KELPA_RESOURCES", joined.c_str(), 1);
    rt::Singletons::resetAll();
  }
  ~ResourceFolders() {
    if (previous_) {
      ::setenv("KELPA_RESOURCES", previous_->c_str(), 1);
    } else {
      ::unsetenv("KELPA_RESOURCES");
    }
    rt::Singletons::resetAll();
  }
  ResourceFolders(const ResourceFolders&) = delete;
  ResourceFolders& operator=(const ResourceFolders&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace testing_support
