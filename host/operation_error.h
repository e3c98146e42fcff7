#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace orvanta {

/// A failed operation: what could not be done, and the path (or command line) it concerned.
class OperationError : public std::runtime_error {
 public:
  OperationError(std::string what_failed, std::string path)
      : std::runtime_error(what_failed + ": " + path),
        what_failed_(std::move(what_failed)),
        path_(std::move(path)) {}

  const std::string& what_failed() const { return what_failed_; }
  const std::string& path() const { return path_; }

 private:
  std::string what_failed_;
  std::string path_;
};

}  // namespace orvanta
