// Fuzzes the string-table rewrite with arbitrary file content: it never crashes or hangs, keeps
// the count of lines, gives every line but entry 17 back byte for byte and ends every line with
// CR LF; a table without entry 17 is refused and left as it was; no temporary file stays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/game_layout.h"
#include "fuzz/fuzz_support.h"
#include "host/host_services.h"

namespace {

using orvanta::fuzz::Violation;

// Lines as the game reads them: CR LF, LF and a lone CR each end a line; a last line without an
// end is a line too.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = orvanta::fuzz::ScratchFolder();
  static std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost("/");
  // "16 阿卡丽" in code page 936.
  static const std::string kEntry = "16 \xb0\xa2\xbf\xa8\xc0\xf6";
  const std::filesystem::path table = folder / "mgstringtable.ini";
  const std::string input(reinterpret_cast<const char*>(data), size);
  orvanta::fuzz::WriteBytes(table, input);
  const std::vector<std::string> before = Lines(input);

  bool refused = false;
  try {
    host->RewriteTextEntry(table.string(), orvanta::kNameEntryIndex,
                           orvanta::TextEntry::FromText("16 阿卡丽"));
  } catch (const orvanta::OperationError&) {
    refused = true;
  }
  const std::string output = orvanta::fuzz::ReadBytes(table);
  if (refused) {
    if (before.size() > orvanta::kNameEntryIndex) Violation("a table with entry 17 was refused");
    if (output != input) Violation("a refused table was changed");
  } else {
    const std::vector<std::string> after = Lines(output);
    if (after.size() != before.size()) Violation("the count of lines changed");
    std::string expected;
    for (size_t i = 0; i < before.size(); ++i) {
      expected += (i == orvanta::kNameEntryIndex ? kEntry : before[i]) + "\r\n";
    }
    if (output != expected) Violation("a line other than entry 17 changed, or a line end");
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path() != table) Violation("left behind: " + entry.path().string());
  }
  return 0;
}
