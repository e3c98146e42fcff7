// orvanta-bench: measures the swap, the string-table rewrite and the window's first frame, each
// against a yardstick measured in the same run, and prints the results as Markdown tables.
//
//   orvanta-bench swap WORK_FOLDER          the swap into slot 0 against the durable replace
//   orvanta-bench table WORK_FOLDER         the string-table rewrite against cp
//   orvanta-bench window GAME_FOLDER ORVANTA BARE_WINDOW
//                                           first frame and peak memory against a bare window
//   orvanta-bench rewrite-once TABLE        one rewrite of entry 17 (run by `table` as a child)
//
// Runs alternate between the measured operation and its yardstick, so that a slow moment of
// the machine costs both alike; the figures are medians.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "host/host_services.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Fixed(double value, int digits = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

void Fail(const std::string& what) {
  std::cerr << "orvanta-bench: " << what << std::endl;
  std::exit(1);
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, std::min<size_t>(8, size - i));
  }
  return bytes;
}

class SilentSink : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string&) override { last = text; }
  void Log(const std::string& line) override { std::cerr << line << std::endl; }
  std::string last;
};

// The yardstick: the file written beside its target, fsynced and renamed over it, nothing else.
void DurableReplace(const fs::path& source, const fs::path& target) {
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".y");
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Fail("yardstick cannot open " + source.string());
  while (copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0) > 0) {
  }
  if (fsync(out) != 0) Fail("yardstick fsync");
  close(in);
  close(out);
  if (rename(temporary.c_str(), target.c_str()) != 0) Fail("yardstick rename");
}

// GBK bytes of "流星蝴蝶剑 角色名称" and "阿卡丽", written out so the bench needs no converter.
const std::string kGbkLineText =
    "\xc1\xf7\xd0\xc7\xba\xfb\xb5\xfb\xbd\xa3 \xbd\xc7\xc9\xab\xc3\xfb\xb3\xc6";

std::string Table(size_t lines) {
  std::string table;
  table.reserve(lines * 32);
  for (size_t i = 1; i <= lines; ++i) {
    table += std::to_string(i);
    table += ' ';
    table += kGbkLineText;
    table += "\r\n";
  }
  return table;
}

int Swap(const fs::path& work) {
  const fs::path program = work / "program";
  const fs::path game = work / "game";
  const fs::path yard = work / "yardstick";
  std::cout << "## Swap into slot 0 against the durable-replace yardstick\n\n"
               "One swap (`p1 0` and `p2 0` in turn, through the dispatcher and the real host: "
               "the game stopped, six model files, entry 17 of a 100-line string table, the "
               "portrait) against the same eight files written beside their targets, fsynced "
               "and renamed over them, and nothing else.\n\n"
               "| Model file size | Runs | Swap (ms, median) | Yardstick (ms, median) | "
               "Ratio |\n|---|---|---|---|---|\n";
  const struct {
    const char* label;
    size_t size;
    int runs;
  } kSizes[] = {{"64 KB", 64 << 10, 21}, {"1 MB", 1 << 20, 15}, {"8 MB", 8 << 20, 9}};
  for (const auto& size : kSizes) {
    fs::remove_all(work);
    for (const char* role : {"p1", "p2"}) {
      for (const char* ending : orvanta::kModelFileEndings) {
        WriteBytes(program / "QuillterraData/ROLES/pmodels" / (std::string(role) + ending),
                   RandomBytes(size.size, role[1] * 97 + ending[1]));
      }
      WriteBytes(program / "QuillterraData/ROLES/bitmaps" / (std::string(role) + ".bitmap"),
                 RandomBytes(40 << 10, role[1]));
    }
    WriteBytes(game / "Meteor.exe", "#!/bin/sh\nexit 0\n");
    for (const char* ending : orvanta::kModelFileEndings) {
      WriteBytes(game / "pmodel" / (std::string("p0") + ending), RandomBytes(size.size, 7));
    }
    WriteBytes(game / "mgstringtable.ini", Table(100));
    WriteBytes(game / "image/P001.JPG", RandomBytes(40 << 10, 9));
    fs::create_directories(yard / "pmodel");
    fs::create_directories(yard / "image");
    fs::copy(game / "mgstringtable.ini", yard / "table.source");
    sync();

    SilentSink sink;
    std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(sink, program);
    orvanta::ToolState state;
    fs::current_path(game);
    auto swap = [&](int run) {
      const Clock::time_point start = Clock::now();
      orvanta::DispatchPlayerCommand(*host, state, run % 2 ? "p1" : "p2", "0");
      const double elapsed = MillisecondsSince(start);
      if (sink.last != orvanta::kSwapDoneNotice) Fail("the swap failed: " + sink.last);
      return elapsed;
    };
    auto yardstick = [&](int run) {
      const std::string role = run % 2 ? "p1" : "p2";
      const Clock::time_point start = Clock::now();
      for (const char* ending : orvanta::kModelFileEndings) {
        DurableReplace(program / "QuillterraData/ROLES/pmodels" / (role + ending),
                       yard / "pmodel" / (std::string("p0") + ending));
      }
      DurableReplace(yard / "table.source", yard / "mgstringtable.ini");
      DurableReplace(program / "QuillterraData/ROLES/bitmaps" / (role + ".bitmap"),
                     yard / "image/P001.JPG");
      return MillisecondsSince(start);
    };
    swap(0);  // Warm-up: the first swap may also keep the game's originals.
    yardstick(0);
    std::vector<double> swaps;
    std::vector<double> yardsticks;
    for (int run = 1; run <= size.runs; ++run) {
      if (run % 2) {
        swaps.push_back(swap(run));
        yardsticks.push_back(yardstick(run));
      } else {
        yardsticks.push_back(yardstick(run));
        swaps.push_back(swap(run));
      }
    }
    fs::current_path(work.parent_path());
    const double swap_ms = Median(swaps);
    const double yard_ms = Median(yardsticks);
    std::cout << "| " << size.label << " | " << size.runs << " | " << Fixed(swap_ms) << " | "
              << Fixed(yard_ms) << " | " << Fixed(swap_ms / yard_ms) << "× |\n";
  }
  fs::remove_all(work);
  std::cout << "\n";
  return 0;
}

struct ChildRun {
  double milliseconds;
  double peak_mib;
};

// Runs the program to its end; wall time from the start and the child's peak resident memory.
ChildRun RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const std::string& part : argv) raw.push_back(const_cast<char*>(part.c_str()));
  raw.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("child failed: " + argv[0]);
  }
  return {MillisecondsSince(start), usage.ru_maxrss / 1024.0};
}

int RewriteOnce(const std::string& table) {
  SilentSink sink;
  std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(sink, ".");
  host->RewriteTextEntry(table, orvanta::kNameEntryIndex,
                         orvanta::TextEntry::FromText("16 阿卡丽"));
  return 0;
}

int TableBench(const fs::path& work) {
  std::cout << "## String-table rewrite against cp\n\n"
               "`orvanta-bench rewrite-once` (a process that makes the host and rewrites entry 17: "
               "one pass, temporary file fsynced, renamed, folder fsynced) against `cp` of the "
               "same file to a new name (no fsync), and against a durable copy of it (`dd bs=1M "
               "conv=fsync`: the copy's data on the disk, as the rewrite's must be). All are "
               "separate processes, timed from start to exit; peak memory is the process's "
               "maximum resident set.\n\n"
               "| Lines | Size (MiB) | Runs | Rewrite (ms) | Rewrite (ms/MiB) | cp (ms) | "
               "cp (ms/MiB) | Ratio | Durable copy (ms) | Ratio | Rewrite peak (MiB) | "
               "cp peak (MiB) |\n"
               "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  const std::string self = fs::canonical("/proc/self/exe");
  const struct {
    const char* label;
    size_t lines;
    int runs;
  } kSizes[] = {{"1 000", 1000, 21}, {"100 000", 100000, 15}, {"1 000 000", 1000000, 9}};
  fs::create_directories(work);
  for (const auto& size : kSizes) {
    const fs::path table = work / "mgstringtable.ini";
    WriteBytes(table, Table(size.lines));
    const double mib = fs::file_size(table) / 1048576.0;
    sync();
    std::vector<double> rewrites, copies, durable_copies, rewrite_peaks, copy_peaks;
    RunChild({self, "rewrite-once", table.string()});
    for (int run = 0; run < size.runs; ++run) {
      auto rewrite = [&] {
        const ChildRun r = RunChild({self, "rewrite-once", table.string()});
        rewrites.push_back(r.milliseconds);
        rewrite_peaks.push_back(r.peak_mib);
      };
      auto copy = [&] {
        const ChildRun r = RunChild({"cp", table.string(), (work / "copy.ini").string()});
        copies.push_back(r.milliseconds);
        copy_peaks.push_back(r.peak_mib);
        fs::remove(work / "copy.ini");
      };
      auto durable_copy = [&] {
        const ChildRun r =
            RunChild({"dd", "if=" + table.string(), "of=" + (work / "copy.ini").string(), "bs=1M",
                      "conv=fsync", "status=none"});
        durable_copies.push_back(r.milliseconds);
        fs::remove(work / "copy.ini");
      };
      if (run % 2) {
        rewrite();
        copy();
        durable_copy();
      } else {
        durable_copy();
        copy();
        rewrite();
      }
    }
    const double rewrite_ms = Median(rewrites);
    const double copy_ms = Median(copies);
    const double durable_copy_ms = Median(durable_copies);
    std::cout << "| " << size.label << " | " << Fixed(mib) << " | " << size.runs << " | "
              << Fixed(rewrite_ms) << " | " << Fixed(rewrite_ms / mib) << " | " << Fixed(copy_ms)
              << " | " << Fixed(copy_ms / mib) << " | " << Fixed(rewrite_ms / copy_ms) << "× | "
              << Fixed(durable_copy_ms) << " | " << Fixed(rewrite_ms / durable_copy_ms) << "× | "
              << Fixed(*std::max_element(rewrite_peaks.begin(), rewrite_peaks.end()), 1) << " | "
              << Fixed(*std::max_element(copy_peaks.begin(), copy_peaks.end()), 1) << " |\n";
  }
  fs::remove_all(work);
  std::cout << "\n";
  return 0;
}

// Starts the window with the first-frame hook set; the time until it reports its first frame,
// and its peak resident memory once it has ended.
ChildRun FirstFrame(const std::string& program, const fs::path& folder) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) Fail("pipe");
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("ORVANTA_EXIT_AFTER_FIRST_FRAME", "1", 1);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  double first_frame = -1;
  char buffer[256];
  struct pollfd wait_for = {pipe_fds[0], POLLIN, 0};
  while (poll(&wait_for, 1, 30000) > 0) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    if (first_frame < 0 && out.find("first frame") != std::string::npos) {
      first_frame = MillisecondsSince(start);
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  if (first_frame < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(program + " reported no first frame (status " + std::to_string(status) + ")");
  }
  return {first_frame, usage.ru_maxrss / 1024.0};
}

int Window(const fs::path& game, const std::string& orvanta, const std::string& bare) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::cout << "## Window: start to first full frame\n\n"
               "`orvanta` in a demo game folder (91 roles, portraits for p0 to p19) against a bare "
               "`QWidget` of the same size (`orvanta-bare-window`), both started with "
               "`ORVANTA_EXIT_AFTER_FIRST_FRAME=1` on the `"
            << (platform ? platform : "xcb")
            << "` platform: each prints a line once its window has been painted the first time "
               "and quits. Time from the start of the process to that line; peak memory is the "
               "process's maximum resident set.\n\n"
               "| Runs | orvanta (ms) | Bare window (ms) | Ratio | orvanta peak (MiB) | "
               "Bare peak (MiB) | Ratio |\n|---|---|---|---|---|---|---|\n";
  constexpr int kRuns = 15;
  FirstFrame(orvanta, game);
  FirstFrame(bare, game);
  std::vector<double> ours, bares, our_peaks, bare_peaks;
  for (int run = 0; run < kRuns; ++run) {
    auto measure_ours = [&] {
      const ChildRun r = FirstFrame(orvanta, game);
      ours.push_back(r.milliseconds);
      our_peaks.push_back(r.peak_mib);
    };
    auto measure_bare = [&] {
      const ChildRun r = FirstFrame(bare, game);
      bares.push_back(r.milliseconds);
      bare_peaks.push_back(r.peak_mib);
    };
    if (run % 2) {
      measure_ours();
      measure_bare();
    } else {
      measure_bare();
      measure_ours();
    }
  }
  const double ours_ms = Median(ours), bare_ms = Median(bares);
  const double ours_peak = Median(our_peaks), bare_peak = Median(bare_peaks);
  std::cout << "| " << kRuns << " | " << Fixed(ours_ms) << " | " << Fixed(bare_ms) << " | "
            << Fixed(ours_ms / bare_ms) << "× | " << Fixed(ours_peak, 1) << " | "
            << Fixed(bare_peak, 1) << " | " << Fixed(ours_peak / bare_peak) << "× |\n\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "swap") return Swap(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "table") return TableBench(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "rewrite-once") return RewriteOnce(args[1]);
    if (args.size() == 4 && args[0] == "window") {
      return Window(fs::absolute(args[1]), fs::absolute(args[2]), fs::absolute(args[3]));
    }
  } catch (const std::exception& failure) {
    Fail(failure.what());
  }
  std::cerr << "usage: orvanta-bench swap WORK | table WORK | window GAME ORVANTA BARE_WINDOW\n";
  return 2;
}
