// orvanta-cli: the headless front end. Runs COMMAND ARGUMENT pairs through the dispatcher, in
// order, in one lifetime of the tool; the working directory is the game folder. Notices go to
// standard output, one line per line of their text; why a swap stopped goes to standard error.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_console.h"
#include "commands/dispatcher.h"
#include "host/host_services.h"

namespace {

constexpr char kUsage[] =
    "usage: orvanta-cli COMMAND ARGUMENT [COMMAND ARGUMENT ...]\n"
    "  Runs each command of the menu in the game folder (the working directory):\n"
    "    bzwj -            open the roles file\n"
    "    qdyx -            start the game\n"
    "    ROLE SLOT         swap a role (p0 to p90) into a slot (0 is the one named in the game)\n"
    "  Exit status: 0 when every command succeeded, 1 when a notice reported a failure.\n";

// Prints each notice; remembers whether any reported something other than success.
class StandardOutputSink : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string&) override {
    std::string shown = text;
    for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at)) {
      shown.replace(at, 2, "\n");
    }
    orvanta::cli::WriteStandardOutput(shown + "\n");
    if (text != orvanta::kSwapDoneNotice) failed_ = true;
  }
  void Log(const std::string& line) override { orvanta::cli::WriteStandardError(line + "\n"); }

  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace

namespace orvanta::cli {

int Run(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments.size() % 2 != 0) {
    WriteStandardError(kUsage);
    return 2;
  }
  StandardOutputSink sink;
  try {
    std::unique_ptr<HostServices> host = CreatePlatformHost(sink);
    ToolState state;
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
      RunPlayerCommand(*host, state, arguments[i], arguments[i + 1]);
    }
    return sink.failed() ? 1 : 0;
  } catch (const std::exception& failure) {
    WriteStandardOutput(FailureNotice(failure) + "\n");
    return 1;
  }
}

}  // namespace orvanta::cli
