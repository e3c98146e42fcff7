#include "host/temporary_names.h"

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>

namespace orvanta::temporary_names {
namespace {

constexpr char kSuffix[] = ".orvanta-tmp";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name, unsigned long process_id) {
  // One random start for the process, then a count; creating the file only where none is
  // settles any rare clash.
  static const std::uint64_t start = [] {
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
  }();
  static std::atomic<std::uint64_t> count{0};
  char unique[64];
  std::snprintf(unique, sizeof unique, ".%lu.%016" PRIx64, process_id, start + count.fetch_add(1));
  return "." + name + unique + kSuffix;
}

bool IsTemporaryFileOf(const std::string& name, const std::string& target_name) {
  const std::string start = "." + target_name;
  if (name.size() <= start.size() || name.compare(0, start.size(), start) != 0) return false;
  const std::string rest = name.substr(start.size());
  return rest == kSuffix || (rest[0] == '.' && EndsWith(rest.substr(1), kSuffix));
}

bool IsTemporaryName(const std::string& name) {
  // Whatever the file's name, the numbers of TemporaryNameFor only lengthen it.
  return name.size() > sizeof kSuffix && name[0] == '.' && EndsWith(name, kSuffix);
}

}  // namespace orvanta::temporary_names
