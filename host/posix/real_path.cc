/*
 * Turns a tool path into its canonical absolute form via realpath, or an empty string on failure.
 */
#include "host/real_path.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "host/posix/posix_host.h"

namespace orvanta {

std::string RealPath(const std::string& full_path) {
  // Given a null buffer, realpath allocates the result itself, so std::free releases it.
  const std::unique_ptr<char, decltype(&std::free)> real(
      realpath(ResolveToolPath(full_path).c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace orvanta
