#pragma once

// Test helpers that only Linux has.

#include <cstdlib>
#include <optional>
#include <string>

namespace orvanta::testing {

/// Sets an environment variable until the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// Unsets an environment variable until the end of the scope; an empty name does nothing.
class ScopedUnsetEnvironment {
 public:
  explicit ScopedUnsetEnvironment(const char* name) : name_(name) {
    if (name_[0] == '\0') return;
    if (const char* old = getenv(name)) old_ = old;
    unsetenv(name);
  }
  ~ScopedUnsetEnvironment() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace orvanta::testing
