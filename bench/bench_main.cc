// orvanta-bench: measures the swap, the restore, the string-table rewrite and the window's first
// frame, each against a yardstick measured in the same run, and prints the results as Markdown
// tables.
//
//   orvanta-bench swap WORK_FOLDER          the swap into slot 0 against the durable replace
//   orvanta-bench restore WORK_FOLDER       the restore of slot 0 against the swap, large tables
//   orvanta-bench table WORK_FOLDER         the string-table rewrite against cp
//   orvanta-bench window GAME_FOLDER ORVANTA BARE_WINDOW
//                                           first frame and peak memory against a bare window
//   orvanta-bench swap-among-processes WORK_FOLDER
//                                           the swap among the processes of an ordinary machine
//   orvanta-bench rewrite-once TABLE        one rewrite of entry 17 (run by `table` as a child)
//   orvanta-bench replace-once TABLE        the table copied beside itself, fsynced and renamed
//                                           over itself (run by `table` as a child)
//   orvanta-bench yardstick PROGRAM_FOLDER YARD_FOLDER ROLE
//                                           the scanning folder-syncing yardstick of a swap
//                                           (run by `syscalls` under strace)
//   orvanta-bench command PROGRAM_FOLDER COMMAND ARGUMENT
//                                           one command in the working directory, as the tool
//                                           runs it (run by `restore` and by bench/run.sh)
//   orvanta-bench slots WORK_FOLDER ORVANTA_CLI
//                                           looks at the slots against reading their files
//   orvanta-bench start                     nothing: the cost of starting the process alone
//
// Runs alternate between the measured operation and its yardstick, so that a slow moment of
// the machine costs both alike; the figures are medians.

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
#include <sstream>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "data/game_layout.h"
#include "host/host_services.h"
#include "slots/slot_states.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall time since `start` on the steady clock, in milliseconds as a double, so steps shorter than
// a millisecond keep their fractions.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone. For {3, 1, 2} the sorted
// middle is 2. For {4, 1, 3, 2} the two middle values are averaged: (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Formats with `digits` decimals: Fixed(1.2345) gives "1.23" and Fixed(26.6, 1) gives "26.6". The
// ratio cells add their own "×" after it.
std::string Fixed(double value, int digits = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Ends the whole process with status 1. std::exit runs no destructors of local objects, so
// ProcessesAround children are not killed from here; they die through the parent-death signal set
// in the child. When the bench runs as a child (command, rewrite-once), status 1 is what RunChild
// reads as a failure.
void Fail(const std::string& what) {
  std::cerr << "orvanta-bench: " << what << std::endl;
  std::exit(1);
}

// Creates any missing parent folders first, so callers can write deep paths into an empty work
// folder. The ofstream's default mode truncates a file that already exists.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The same size and seed always give the same bytes, so every run writes identical files. Each
// 64-bit draw fills 8 bytes in host byte order, and the last draw is cut to what is left: for size
// 10, bytes 0–7 come from the first draw and bytes 8–9 from the second.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, std::min<size_t>(8, size - i));
  }
  return bytes;
}

// Shows nothing. It keeps the text of the last message box, so callers can compare it with
// kSwapDoneNotice to tell a finished swap from a failed one. Log lines go to stderr, which keeps
// them out of the Markdown printed on stdout.
class SilentSink : public orvanta::NoticeSink {
 public:
  void ShowMessageBox(const std::string& text, const std::string&) override { last = text; }
  void Log(const std::string& line) override { std::cerr << line << std::endl; }
  std::string last;
};

// The yardstick: the file written beside its target, fsynced and renamed over it, nothing else.
void DurableReplace(const fs::path& source, const fs::path& target) {
  // The temporary file has a dot-prefixed name in the target's own folder, for example
  // ".mgstringtable.ini.y" beside "mgstringtable.ini". This keeps the rename on one file system,
  // so it replaces the target in one step.
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".y");
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Fail("yardstick cannot open " + source.string());
  // Each call copies up to 1 GiB inside the kernel, and the loop repeats until a call copies
  // nothing more, which happens at the end of the source.
  while (copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0) > 0) {
  }
  // The fsync comes before the rename, so the data is on the disk before the name points at it.
  // The rename itself is made durable only by SyncFolder, which callers run once per folder.
  if (fsync(out) != 0) Fail("yardstick fsync");
  close(in);
  close(out);
  if (rename(temporary.c_str(), target.c_str()) != 0) Fail("yardstick rename");
}

// The rename of each replaced file made durable: its folder fsynced, once for all its files.
void SyncFolder(const fs::path& folder) {
  // A folder opened read-only with O_DIRECTORY gives a descriptor whose fsync commits the folder's
  // entries, and so the renames done in it. A failure of either the open or the fsync ends the
  // bench and names the folder.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) Fail("yardstick folder fsync " + folder.string());
  close(fd);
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

// A table of whole lines, as many as make `bytes` bytes or just more.
std::string TableOfSize(size_t bytes) {
  std::string table;
  table.reserve(bytes + 64);
  // The size is tested before each line is added, so the result is at least `bytes` and overshoots
  // by less than one line. For 1 << 20, the last line is the first one that reaches 1 048 576
  // bytes. The extra 64 bytes of reserve cover that overshoot.
  for (size_t i = 1; table.size() < bytes; ++i) {
    table += std::to_string(i);
    table += ' ';
    table += kGbkLineText;
    table += "\r\n";
  }
  return table;
}

// A program folder with roles p1 and p2 (six model files of `model_size` bytes each, and
// portraits) beside a game folder with slot p0, the string table and the portrait.
void MakeInstall(const fs::path& program, const fs::path& game, size_t model_size,
                 const std::string& table) {
  // Each of the two roles gets one file for every ending in kModelFileEndings, plus a 40 KiB
  // bitmap, in the program's library folders. The seeds mix the role's digit character with the
  // ending's second character, so the bytes vary with role and ending.
  for (const char* role : {"p1", "p2"}) {
    for (const char* ending : orvanta::kModelFileEndings) {
      WriteBytes(program / "QuillterraData/ROLES/pmodels" / (std::string(role) + ending),
                 RandomBytes(model_size, role[1] * 97 + ending[1]));
    }
    WriteBytes(program / "QuillterraData/ROLES/bitmaps" / (std::string(role) + ".bitmap"),
               RandomBytes(40 << 10, role[1]));
  }
  // The game folder holds a Meteor.exe, which is the name ScanForGame looks for among running
  // processes. Its content is a shell script that exits 0.
  WriteBytes(game / "Meteor.exe", "#!/bin/sh\nexit 0\n");
  // Every slot-0 file uses seed 7 and the same size, so all of them hold the same bytes.
  for (const char* ending : orvanta::kModelFileEndings) {
    WriteBytes(game / "pmodel" / (std::string("p0") + ending), RandomBytes(model_size, 7));
  }
  // The table sits at the top of the game folder. The portrait is image/P001.JPG, 40 KiB.
  WriteBytes(game / "mgstringtable.ini", table);
  WriteBytes(game / "image/P001.JPG", RandomBytes(40 << 10, 9));
}

// Looks for a running game as simply as it can be done: one read of each process's name
// (/proc/PID/comm), compared with the game's whatever its letter case.
bool ScanForGame() {
  // A /proc that cannot be listed ends the bench, since the scan could not have looked at
  // anything.
  DIR* proc = opendir("/proc");
  if (proc == nullptr) Fail("yardstick cannot list /proc");
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    // /proc has one folder per process named by its PID, next to other entries such as "self"; the
    // first-character test skips those.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    // openat relative to /proc's descriptor opens "<pid>/comm" without building an absolute path.
    // A process that ended after the listing fails to open and is skipped.
    const int fd =
        openat(dirfd(proc), (std::string(entry->d_name) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char name[64];
    const ssize_t got = read(fd, name, sizeof name);
    close(fd);
    // comm holds the name and a newline, so a match must read exactly 11 bytes. "METEOR.EXE\n"
    // matches, while "Meteor.exe.bak\n" fails on the length. The scan keeps going after a match,
    // so every process is read whatever is found.
    found |= got == 11 && strncasecmp(name, "Meteor.exe\n", 11) == 0;
  }
  closedir(proc);
  return found;
}

// The yardsticks of a swap of `role` into slot 0: its eight files written beside their targets in
// `yard`, fsynced and renamed over them; with `sync_folders`, each of the three folders fsynced
// once after its files were renamed; with `scan_processes`, after one look at /proc for a game.
void SwapYardstick(const fs::path& program, const fs::path& yard, const std::string& role,
                   bool sync_folders, bool scan_processes) {
  // The scan comes first, and a running game ends the bench before any file is replaced.
  if (scan_processes && ScanForGame()) Fail("a game is running");
  // Each of the role's model files replaces the p0 file with the same ending in yard/pmodel.
  for (const char* ending : orvanta::kModelFileEndings) {
    DurableReplace(program / "QuillterraData/ROLES/pmodels" / (role + ending),
                   yard / "pmodel" / (std::string("p0") + ending));
  }
  // Each folder is synced once, after all of its own renames, so one fsync covers every entry
  // changed in it. That gives three folder fsyncs beside the eight file fsyncs.
  if (sync_folders) SyncFolder(yard / "pmodel");
  // table.source, a copy of the install's table, replaces the yard's table whole every time, so
  // the yardstick writes as many table bytes as the swap does.
  DurableReplace(yard / "table.source", yard / "mgstringtable.ini");
  if (sync_folders) SyncFolder(yard);
  // The role's bitmap replaces the yard's portrait, the eighth file.
  DurableReplace(program / "QuillterraData/ROLES/bitmaps" / (role + ".bitmap"),
                 yard / "image/P001.JPG");
  if (sync_folders) SyncFolder(yard / "image");
}

// Processes that only wait, as many as make /proc list `total` processes (as on an ordinary
// desktop, where the tool looks at each of them for a running game); they end with the object.
class ProcessesAround {
 public:
  // Counts once and then forks the difference: with 95 processes running and `total` 140, it makes
  // 45 children. The count is not checked again, so processes starting or ending elsewhere shift
  // the final figure. This is why SwapAmongProcesses prints a fresh count.
  explicit ProcessesAround(int total) {
    for (int count = CountProcesses(); count < total; ++count) {
      const pid_t pid = fork();
      if (pid < 0) Fail("fork");
      if (pid == 0) {
        // The kernel sends SIGKILL to the child when the bench dies, including through Fail's
        // std::exit, which skips this object's destructor.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        while (true) pause();
      }
      children_.push_back(pid);
    }
  }
  // Every child is killed first and all are reaped after. Reaping removes them from /proc, so
  // later counts no longer include them.
  ~ProcessesAround() {
    for (pid_t pid : children_) kill(pid, SIGKILL);
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
  }
  // Copies are deleted so that two objects never kill and reap the same PIDs.
  ProcessesAround(const ProcessesAround&) = delete;
  ProcessesAround& operator=(const ProcessesAround&) = delete;

  // Counts the /proc entries whose names are all digits, one for each process; "self" and the
  // other named entries are left out.
  static int CountProcesses() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      count += name.find_first_not_of("0123456789") == std::string::npos;
    }
    return count;
  }

 private:
  std::vector<pid_t> children_;
};

// Medians of one kind of swap against its yardsticks, each ratio the median of one round's.
struct SwapFigures {
  // swap_ms and yardstick_ms are medians. ratio is the median of each round's swap/plain-yardstick
  // ratio, not a ratio of medians. syncing_ms and syncing_ratio are the same figures for the
  // folder-syncing yardstick.
  double swap_ms, yardstick_ms, ratio, syncing_ms, syncing_ratio;
};

// Swaps `p1 0` and `p2 0` in turn through the dispatcher and the real host in a game folder under
// `work`, alternating with the yardsticks (SwapYardstick).
SwapFigures MeasureSwaps(const fs::path& work, size_t model_size, const std::string& table,
                         int runs, bool scan_processes) {
  // All three folders live under `work`, which is removed first, so no earlier row's files are
  // left in it.
  const fs::path program = work / "program";
  const fs::path game = work / "game";
  const fs::path yard = work / "yardstick";
  fs::remove_all(work);
  MakeInstall(program, game, model_size, table);
  fs::create_directories(yard / "pmodel");
  fs::create_directories(yard / "image");
  // The yard's table.source is a copy of the game's table, so the yardstick writes a table of the
  // same size as the swap's.
  fs::copy(game / "mgstringtable.ini", yard / "table.source");
  // Flushes the freshly written install, so its pending writes are not paid for by the first
  // measured fsyncs.
  sync();

  SilentSink sink;
  // The host is built on the program folder, while the dispatcher acts on the working directory,
  // which is why the current path is set to the game folder next.
  std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(program);
  std::string last_role_name;
  fs::current_path(game);
  // Odd runs swap in p1 and even runs p2. The warm-up (run 0) puts p2 in and run 1 puts p1 in, so
  // every measured swap changes what slot 0 holds.
  auto swap = [&](int run) {
    const Clock::time_point start = Clock::now();
    orvanta::DispatchPlayerCommand(*host, sink, last_role_name, run % 2 ? "p1" : "p2", "0");
    const double elapsed = MillisecondsSince(start);
    // A swap that did not end with the done notice ends the bench, rather than timing work that
    // was not done.
    if (sink.last != orvanta::kSwapDoneNotice) Fail("the swap failed: " + sink.last);
    return elapsed;
  };
  // The yardstick copies the same role as that round's swap, so both sides move files of the same
  // sizes.
  auto yardstick = [&](int run, bool sync_folders) {
    const Clock::time_point start = Clock::now();
    SwapYardstick(program, yard, run % 2 ? "p1" : "p2", sync_folders, scan_processes);
    return MillisecondsSince(start);
  };
  swap(0);  // Warm-up: the first swap may also keep the game's originals.
  // Both yardsticks also run once unmeasured, so the yard's target files already exist and the
  // caches are as warm as in later runs.
  yardstick(0, false);
  yardstick(0, true);
  std::vector<double> swaps, yardsticks, syncing_yardsticks, ratios, syncing_ratios;
  for (int run = 1; run <= runs; ++run) {
    double swap_ms, yard_ms, syncing_ms;
    // Odd rounds swap first and even rounds run the yardsticks first, so neither side always runs
    // on caches the other has just warmed.
    if (run % 2) {
      swap_ms = swap(run);
      yard_ms = yardstick(run, false);
      syncing_ms = yardstick(run, true);
    } else {
      syncing_ms = yardstick(run, true);
      yard_ms = yardstick(run, false);
      swap_ms = swap(run);
    }
    swaps.push_back(swap_ms);
    yardsticks.push_back(yard_ms);
    syncing_yardsticks.push_back(syncing_ms);
    // Each ratio is taken within one round, so a slow moment shared by that round's swap and
    // yardstick cancels out of it.
    ratios.push_back(swap_ms / yard_ms);
    syncing_ratios.push_back(swap_ms / syncing_ms);
  }
  // Leaves the game folder before removing it, so the working directory is not a folder that no
  // longer exists.
  fs::current_path(work.parent_path());
  fs::remove_all(work);
  return {Median(swaps), Median(yardsticks), Median(ratios), Median(syncing_yardsticks),
          Median(syncing_ratios)};
}

// Prints one Markdown table with a row for each kRows entry. Each row is measured in a fresh
// install under `work`.
int Swap(const fs::path& work) {
  struct statfs where;
  fs::create_directories(work);
  // TMPFS_MAGIC comes from linux/magic.h. The check changes only the heading and note printed, and
  // a failed statfs counts as not in memory.
  const bool in_memory = statfs(work.c_str(), &where) == 0 && where.f_type == TMPFS_MAGIC;
  if (in_memory) {
    std::cout << "## Swap into slot 0 against the same yardsticks, on a memory file system\n\n"
                 "As above, in a work folder on tmpfs, where an fsync costs nothing: what is "
                 "left is the tool's own cost beside the copies themselves (stopping the game, "
                 "the lock, the kept originals looked up, names matched, the table rewritten), "
                 "free of the noise of a disk shared with other work.\n\n";
  } else {
    std::cout << "## Swap into slot 0 against the durable-replace yardstick\n\n";
  }
  std::cout
      << "One swap (`p1 0` and `p2 0` in turn, through the dispatcher and the real host: "
         "the game stopped, six model files, entry 17 of the string table, the "
         "portrait) against the same eight files written beside their targets, fsynced "
         "and renamed over them, and nothing else (the plain yardstick); and against the "
         "same with each of the three target folders fsynced once after its files were "
         "renamed (the folder-syncing yardstick: 11 fsyncs, as many as the swap makes, "
         "so that the renames too are on the disk). Each ratio is the median of the ratios of "
         "one round's swap to that round's yardstick, so that a slow moment of a disk "
         "shared with other work weighs on both sides of a ratio alike. The table has 100 "
         "lines, or 1 000 000 (26.6 MiB), whose rewrite then weighs most.\n\n"
         "| Model file size | Table lines | Runs | Swap (ms, median) | Yardstick (ms, median) | "
         "Ratio | Folder-syncing yardstick (ms, median) | Ratio |\n"
         "|---|---|---|---|---|---|---|---|\n";
  // The run counts (31, 21, 11, 11) are odd, so each median is a single middle value; 31 runs give
  // the 16th. The sizes are 64 << 10 = 65 536, 1 << 20 = 1 048 576 and 8 << 20 = 8 388 608 bytes.
  const struct {
    const char* label;
    size_t size;
    const char* lines_label;
    size_t lines;
    int runs;
  } kRows[] = {{"64 KB", 64 << 10, "100", 100, 31},
               {"1 MB", 1 << 20, "100", 100, 21},
               {"8 MB", 8 << 20, "100", 100, 11},
               {"64 KB", 64 << 10, "1 000 000", 1000000, 11}};
  for (const auto& row : kRows) {
    // scan_processes is false, so these rows' yardsticks do not look at /proc.
    const SwapFigures f = MeasureSwaps(work, row.size, Table(row.lines), row.runs, false);
    std::cout << "| " << row.label << " | " << row.lines_label << " | " << row.runs << " | "
              << Fixed(f.swap_ms) << " | " << Fixed(f.yardstick_ms) << " | " << Fixed(f.ratio)
              << "× | " << Fixed(f.syncing_ms) << " | " << Fixed(f.syncing_ratio) << "× |\n";
  }
  std::cout << "\n";
  return 0;
}

// Processes on an ordinary desktop, where a swap looks at each for a running game.
constexpr int kOrdinaryProcesses = 140;

// The first row of Swap repeated with /proc filled to kOrdinaryProcesses processes and a yardstick
// that scans /proc first. Only the folder-syncing figures are printed.
int SwapAmongProcesses(const fs::path& work) {
  std::cout << "## Swap into slot 0 among the processes of an ordinary machine\n\n"
               "The swap of the first table (64 KB model files, a 100-line table) with "
            << kOrdinaryProcesses
            << " processes running (waiting children of the bench where fewer run), each of "
               "which the tool looks at for a running game, against the folder-syncing "
               "yardstick that first looks at each of them too, as simply as that can be done: "
               "one read of its name (`/proc/PID/comm`).\n\n"
               "| Processes | Runs | Swap (ms, median) | Scanning folder-syncing yardstick (ms, "
               "median) | Ratio |\n|---|---|---|---|---|\n";
  // The children live until the function returns, which covers the whole measurement.
  const ProcessesAround around(kOrdinaryProcesses);
  constexpr int kRuns = 31;
  const SwapFigures f = MeasureSwaps(work, 64 << 10, Table(100), kRuns, true);
  // The processes are counted again here, so the cell shows how many were actually present, which
  // can be more than 140 if more were running before.
  std::cout << "| " << ProcessesAround::CountProcesses() << " | " << kRuns << " | "
            << Fixed(f.swap_ms) << " | " << Fixed(f.syncing_ms) << " | " << Fixed(f.syncing_ratio)
            << "× |\n\n";
  return 0;
}

// milliseconds runs from before the fork until the child is reaped, or until its line in
// FirstFrame. peak_mib is the child's maximum resident set.
struct ChildRun {
  double milliseconds;
  double peak_mib;
};

// Runs the program to its end (in `folder`, when one is given); wall time from the start and the
// child's peak resident memory.
ChildRun RunChild(const std::vector<std::string>& argv, const fs::path& folder = {},
                  bool quiet = false) {
  // execvp wants a null-terminated array of char*. The strings in `argv` stay alive past the exec,
  // which is why pointers into them are enough.
  std::vector<char*> raw;
  for (const std::string& part : argv) raw.push_back(const_cast<char*>(part.c_str()));
  raw.push_back(nullptr);
  // The clock starts before the fork, so the time includes creating the process.
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Exit status 126 means chdir or the stdout redirect failed, and 127 means the exec failed.
    // The parent sees either as a nonzero exit and fails with argv[0].
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    // `quiet` discards stdout only; stderr stays on the bench's own.
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
    }
    execvp(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  // wait4 also fills the child's resource usage. Anything other than a normal exit with status 0,
  // a signal included, ends the bench.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail("child failed: " + argv[0]);
  }
  // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB: 51 200 gives 50.0.
  return {MillisecondsSince(start), usage.ru_maxrss / 1024.0};
}

// One command of the menu through the dispatcher and the real host, in the working directory.
int Command(const std::string& program, const std::string& command, const std::string& argument) {
  // Builds a host on the given program folder in each process. Exits 0 only after the done notice;
  // otherwise Fail exits 1, which RunChild turns into a failure of the parent bench. The restore
  // command is held to the same notice.
  SilentSink sink;
  std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(program);
  std::string last_role_name;
  orvanta::DispatchPlayerCommand(*host, sink, last_role_name, command, argument);
  if (sink.last != orvanta::kSwapDoneNotice) Fail(command + " " + argument + ": " + sink.last);
  return 0;
}

// For each table size it builds a fresh install, then runs each swap and restore as a separate
// `command` process in the game folder.
int RestoreBench(const fs::path& work) {
  std::cout << "## Restore of slot 0 against the swap, large string tables\n\n"
               "`orvanta-bench command` processes in a game folder with 64 KB model files and a "
               "string table of the size shown: the swap `p1 0` (entry 17 rewritten in one pass) "
               "and the restore `hfyb 0` (entry 17 of the kept table found, both tables compared "
               "and the kept one copied back, as only entry 17 differs), in turn. Time from the "
               "start of the process to its exit; peak memory is the process's maximum resident "
               "set.\n\n"
               "| Table (MiB) | Runs | Swap (ms) | Restore (ms) | Ratio | Swap peak (MiB) | "
               "Restore peak (MiB) |\n|---|---|---|---|---|---|---|\n";
  // The canonical path of this executable, so the children run this same binary whatever their
  // working directory is.
  const std::string self = fs::canonical("/proc/self/exe");
  const struct {
    size_t mib;
    int runs;
  } kSizes[] = {{1, 9}, {10, 7}, {100, 3}, {200, 3}};
  for (const auto& size : kSizes) {
    fs::remove_all(work);
    const fs::path program = work / "program";
    const fs::path game = work / "game";
    // mib << 20 turns 10 into 10 485 760 bytes. TableOfSize overshoots by less than a line, so the
    // row prints the size read back from the file.
    MakeInstall(program, game, 64 << 10, TableOfSize(size.mib << 20));
    const double mib = fs::file_size(game / "mgstringtable.ini") / 1048576.0;
    sync();
    // This swap is not measured; it comes before the loop so that the measured restores have kept
    // originals to copy back from the start.
    RunChild({self, "command", program.string(), "p1", "0"}, game);  // Keeps the originals.
    std::vector<double> swaps, restores, swap_peaks, restore_peaks;
    auto swap = [&] {
      const ChildRun r = RunChild({self, "command", program.string(), "p1", "0"}, game);
      swaps.push_back(r.milliseconds);
      swap_peaks.push_back(r.peak_mib);
    };
    auto restore = [&] {
      const ChildRun r = RunChild({self, "command", program.string(), "hfyb", "0"}, game);
      restores.push_back(r.milliseconds);
      restore_peaks.push_back(r.peak_mib);
    };
    // Even runs restore first and odd runs swap first, and every run times one of each.
    for (int run = 0; run < size.runs; ++run) {
      if (run % 2) {
        swap();
        restore();
      } else {
        restore();
        swap();
      }
    }
    // Times are medians, while the peak columns take the largest peak of any run.
    const double swap_ms = Median(swaps), restore_ms = Median(restores);
    std::cout << "| " << Fixed(mib, 1) << " | " << size.runs << " | " << Fixed(swap_ms) << " | "
              << Fixed(restore_ms) << " | " << Fixed(restore_ms / swap_ms) << "× | "
              << Fixed(*std::max_element(swap_peaks.begin(), swap_peaks.end()), 1) << " | "
              << Fixed(*std::max_element(restore_peaks.begin(), restore_peaks.end()), 1) << " |\n";
  }
  fs::remove_all(work);
  std::cout << "\n";
  return 0;
}

// The system calls of one process under `strace -f -c`, by name.
std::vector<std::pair<std::string, long>> CountSystemCalls(const std::vector<std::string>& argv,
                                                           const fs::path& folder,
                                                           const fs::path& summary) {
  // -f follows the traced process's children and -c counts calls rather than listing each one. -o
  // writes the summary to a file, keeping the bench's stdout for the Markdown.
  std::vector<std::string> traced = {"strace", "-f", "-c", "-o", summary.string()};
  traced.insert(traced.end(), argv.begin(), argv.end());
  RunChild(traced, folder);
  std::vector<std::pair<std::string, long>> counts;
  std::ifstream in(summary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) parts.push_back(word);
    // "% time  seconds  usecs/call  calls  [errors]  syscall"
    if (parts.size() < 5 || parts[0].find_first_not_of("0123456789.") != std::string::npos) {
      continue;
    }
    counts.emplace_back(parts.back(), std::stol(parts[3]));
  }
  return counts;
}

// Sums the calls of all the given names. A name strace did not list adds 0, so a row shows 0 for
// calls never made.
long CountOf(const std::vector<std::pair<std::string, long>>& counts,
             std::initializer_list<const char*> names) {
  long total = 0;
  for (const auto& [name, calls] : counts) {
    for (const char* wanted : names) total += name == wanted ? calls : 0;
  }
  return total;
}

// Gives the game folder's folders and slot-0 files other letter cases than the tool writes.
void MixLetterCases(const fs::path& game) {
  // The folder is renamed first, and the files are then renamed inside it under its new name. The
  // `command` processes that follow must still finish with the done notice using these spellings,
  // or the bench fails.
  fs::rename(game / "pmodel", game / "PModel");
  for (const char* ending : orvanta::kModelFileEndings) {
    fs::rename(game / "PModel" / (std::string("p0") + ending),
               game / "PModel" / (std::string("P0") + ending));
  }
  fs::rename(game / "image", game / "Image");
  fs::rename(game / "mgstringtable.ini", game / "MGStringTable.ini");
}

// Builds five columns, one traced process each, and prints a row for each kRows entry summed over
// the syscall names that row lists.
int SystemCallsBench(const fs::path& work) {
  std::cout << "## System calls of one swap\n\n"
               "`strace -f -c` of one `orvanta-bench command` process swapping `p2 0` after a "
               "swap of `p1 0` (the originals are kept already): six 64 KB model files, entry 17 "
               "of a 100-line table, the portrait. In a game folder whose names are spelled as "
               "the tool spells them, and in one whose folders and slot files are spelled in "
               "other letter cases (`PModel\\P0.POS`, `Image`, `MGStringTable.ini`); then with "
            << kOrdinaryProcesses
            << " processes running, beside a process that makes the scanning folder-syncing "
               "yardstick of the swap (`orvanta-bench yardstick`: one read of each process's "
               "name, then the eight files). The last column is a process that only starts and "
               "ends (`orvanta-bench start`): what any process costs.\n\n"
               "| System calls | Same letter case | Other letter cases | Among "
            << kOrdinaryProcesses << " processes | Yardstick among " << kOrdinaryProcesses
            << " processes | Process start alone |\n"
               "|---|---|---|---|---|---|\n";
  const std::string self = fs::canonical("/proc/self/exe");
  std::vector<std::vector<std::pair<std::string, long>>> columns;
  const fs::path program = work / "program";
  const fs::path game = work / "game";
  // Each call rebuilds the install, so one column's renamed spellings do not reach the next. The
  // untraced p1 swap keeps the originals, so the traced p2 swap does the swap's own work only.
  auto swap_calls = [&](bool mixed) {
    fs::remove_all(work);
    MakeInstall(program, game, 64 << 10, Table(100));
    if (mixed) MixLetterCases(game);
    RunChild({self, "command", program.string(), "p1", "0"}, game);
    return CountSystemCalls({self, "command", program.string(), "p2", "0"}, game,
                            work / "strace.txt");
  };
  columns.push_back(swap_calls(false));
  columns.push_back(swap_calls(true));
  {
    // The extra processes exist only for the third and fourth columns.
    const ProcessesAround around(kOrdinaryProcesses);
    columns.push_back(swap_calls(false));
    const fs::path yard = work / "yardstick";
    fs::create_directories(yard / "pmodel");
    fs::create_directories(yard / "image");
    // The yard is prepared as in MeasureSwaps, with its table.source copied from the game's table.
    fs::copy(game / "mgstringtable.ini", yard / "table.source");
    // An untraced p1 run comes first, so the traced p2 run replaces files that exist, just as the
    // traced swap does.
    RunChild({self, "yardstick", program.string(), yard.string(), "p1"});
    columns.push_back(CountSystemCalls({self, "yardstick", program.string(), yard.string(), "p2"},
                                       work, work / "strace.txt"));
  }
  // `start` does nothing, so this column is the cost of starting and ending a process alone.
  columns.push_back(CountSystemCalls({self, "start"}, work, work / "strace.txt"));
  // Each row sums the variants of one kind of call. The "all" row picks strace's total line.
  const struct {
    const char* label;
    std::initializer_list<const char*> names;
  } kRows[] = {
      {"stat (`newfstatat`, `statx`, `fstat`, `lstat`, `stat`)",
       {"newfstatat", "statx", "fstat", "lstat", "stat"}},
      {"open (`openat`, `open`)", {"openat", "open"}},
      {"read (`read`, `pread64`)", {"read", "pread64"}},
      {"folder listings (`getdents64`)", {"getdents64"}},
      {"`copy_file_range`", {"copy_file_range"}},
      {"write (`write`, `pwrite64`)", {"write", "pwrite64"}},
      {"`fsync`", {"fsync", "fdatasync"}},
      {"rename and link (`rename`, `renameat2`, `link`, `linkat`)",
       {"rename", "renameat", "renameat2", "link", "linkat"}},
      {"`unlink`", {"unlink", "unlinkat"}},
      {"`flock`", {"flock"}},
      {"all", {"total"}},
  };
  for (const auto& row : kRows) {
    std::cout << "| " << row.label;
    // One cell per column, in the order the columns were pushed.
    for (const auto& column : columns) std::cout << " | " << CountOf(column, row.names);
    std::cout << " |\n";
  }
  fs::remove_all(work);
  std::cout << "\n";
  return 0;
}

int RewriteOnce(const std::string& table) {
  // The program folder is ".", and the host is used only for RewriteTextEntry. Every run writes
  // the same text into the same entry, so the table keeps its size from run to run.
  std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(".");
  host->RewriteTextEntry(table, orvanta::kNameEntryIndex,
                         orvanta::TextEntry::FromText("16 阿卡丽"));
  return 0;
}

// The rewrite's own work with nothing changed: the table copied beside itself, fsynced, renamed
// over itself, its folder fsynced.
int ReplaceOnce(const fs::path& table) {
  // With source and target the same, the table is copied to ".<name>.y" beside it and renamed over
  // itself. The content stays the same while the blocks are new and the old ones are freed.
  DurableReplace(table, table);
  // absolute is needed because for a bare name such as "mgstringtable.ini" parent_path would be
  // empty and the folder could not be opened.
  SyncFolder(fs::absolute(table).parent_path());
  return 0;
}

int TableBench(const fs::path& work) {
  std::cout
      << "## String-table rewrite against cp\n\n"
         "`orvanta-bench rewrite-once` (a process that makes the host and rewrites entry 17: "
         "one pass, temporary file fsynced, renamed, folder fsynced) against `cp` of the "
         "same file to a new name (no fsync), against a durable copy of it (`dd bs=1M "
         "conv=fsync`: the copy's data on the disk, as the rewrite's must be), against the "
         "same durable copy over an earlier copy of the same size (`dd` truncating it, so that "
         "its old blocks are freed in the time, as a rewrite frees the old table's), and against "
         "a durable replace (`orvanta-bench replace-once`: the file copied beside itself by "
         "`copy_file_range`, fsynced, renamed over itself, its folder fsynced; the "
         "rewrite's own steps with no line looked at). A replace, unlike a copy to a new "
         "name, also frees the old version's blocks, which a file system that discards freed "
         "blocks (mounted with `discard`) pays for at once. All are separate processes, timed "
         "from start to exit; peak memory is the process's maximum resident set.\n\n"
         "| Lines | Size (MiB) | Runs | Rewrite (ms) | Rewrite (ms/MiB) | cp (ms) | "
         "cp (ms/MiB) | Ratio | Durable copy (ms) | Ratio | Durable copy over a copy (ms) | "
         "Ratio | Durable replace (ms) | Ratio | Rewrite peak (MiB) | cp peak (MiB) |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  const std::string self = fs::canonical("/proc/self/exe");
  const struct {
    const char* label;
    size_t lines;
    int runs;
  } kSizes[] = {{"1 000", 1000, 21}, {"100 000", 100000, 15}, {"1 000 000", 1000000, 9}};
  fs::create_directories(work);
  for (const auto& size : kSizes) {
    const fs::path table = work / "mgstringtable.ini";
    // The table is written from scratch for each size.
    WriteBytes(table, Table(size.lines));
    const double mib = fs::file_size(table) / 1048576.0;
    sync();
    std::vector<double> rewrites, copies, durable_copies, copies_over, replaces, rewrite_peaks,
        copy_peaks;
    // An unmeasured rewrite warms the caches and the file before the loop.
    RunChild({self, "rewrite-once", table.string()});
    // dd with conv=fsync fsyncs its output before exiting, and status=none keeps its report quiet.
    // Without notrunc, dd truncates over.ini first, which frees its old blocks.
    const std::vector<std::string> copy_over = {
        "dd",    "if=" + table.string(), "of=" + (work / "over.ini").string(),
        "bs=1M", "conv=fsync",           "status=none"};
    // Because of this copy, every measured durable_copy_over truncates a file of the same size.
    RunChild(copy_over);  // The earlier copy.
    for (int run = 0; run < size.runs; ++run) {
      auto rewrite = [&] {
        const ChildRun r = RunChild({self, "rewrite-once", table.string()});
        rewrites.push_back(r.milliseconds);
        rewrite_peaks.push_back(r.peak_mib);
      };
      auto copy = [&] {
        // cp writes to a new name, and copy.ini is removed afterwards, so the next cp creates it
        // anew.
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
      // Only the time is kept here; peaks are collected for the rewrite and cp alone.
      auto durable_copy_over = [&] { copies_over.push_back(RunChild(copy_over).milliseconds); };
      auto replace = [&] {
        replaces.push_back(RunChild({self, "replace-once", table.string()}).milliseconds);
      };
      // Odd runs go in one order and even runs in the reverse, so no step always follows the same
      // neighbour.
      if (run % 2) {
        rewrite();
        copy();
        durable_copy();
        durable_copy_over();
        replace();
      } else {
        replace();
        durable_copy_over();
        durable_copy();
        copy();
        rewrite();
      }
    }
    const double rewrite_ms = Median(rewrites);
    const double copy_ms = Median(copies);
    const double durable_copy_ms = Median(durable_copies);
    const double copy_over_ms = Median(copies_over);
    const double replace_ms = Median(replaces);
    // The per-MiB columns divide medians by the file's actual size, and these ratios are ratios of
    // medians, unlike Alternate's per-round ratios.
    std::cout << "| " << size.label << " | " << Fixed(mib) << " | " << size.runs << " | "
              << Fixed(rewrite_ms) << " | " << Fixed(rewrite_ms / mib) << " | " << Fixed(copy_ms)
              << " | " << Fixed(copy_ms / mib) << " | " << Fixed(rewrite_ms / copy_ms) << "× | "
              << Fixed(durable_copy_ms) << " | " << Fixed(rewrite_ms / durable_copy_ms) << "× | "
              << Fixed(copy_over_ms) << " | " << Fixed(rewrite_ms / copy_over_ms) << "× | "
              << Fixed(replace_ms) << " | " << Fixed(rewrite_ms / replace_ms) << "× | "
              << Fixed(*std::max_element(rewrite_peaks.begin(), rewrite_peaks.end()), 1) << " | "
              << Fixed(*std::max_element(copy_peaks.begin(), copy_peaks.end()), 1) << " |\n";
  }
  fs::remove_all(work);
  std::cout << "\n";
  return 0;
}

// A library of the 91 roles, each of their six model files 0.1 to 1 MB, beside a game
// folder whose slots 0 to 19 first hold files of the game's own, then a role each, swapped in
// through the dispatcher (so that the originals are kept as the tool keeps them).
void MakeFullLibrary(const fs::path& program, const fs::path& game) {
  // The fixed seed gives the same library sizes on every run.
  std::mt19937 sizes(91);
  for (int role = 0; role < 91; ++role) {
    for (size_t i = 0; i < orvanta::kModelFileEndings.size(); ++i) {
      // sizes() % 900 001 lies in 0 to 900 000, so each file is 100 000 to 1 000 000 bytes. A draw
      // of 1 000 000 gives 99 999, and so 199 999 bytes.
      const size_t share = 100'000 + sizes() % 900'001;
      WriteBytes(program / "QuillterraData/ROLES/pmodels" /
                     ("p" + std::to_string(role) + orvanta::kModelFileEndings[i]),
                 RandomBytes(share, role * 17 + i));
    }
    // Only roles 0 to 19 get a bitmap.
    if (role < 20) {
      WriteBytes(
          program / "QuillterraData/ROLES/bitmaps" / ("p" + std::to_string(role) + ".bitmap"),
          RandomBytes(40 << 10, role));
    }
  }
  WriteBytes(game / "Meteor.exe", "#!/bin/sh\nexit 0\n");
  for (int slot = 0; slot < 20; ++slot) {
    // Slot files are 50 000 + slot × 1000 + ending index bytes, at most 69 000 + the last index.
    // That is below the library's 100 000-byte minimum, so before the swaps no slot file has a
    // library file's size.
    for (size_t i = 0; i < orvanta::kModelFileEndings.size(); ++i) {
      WriteBytes(game / "pmodel" / ("p" + std::to_string(slot) + orvanta::kModelFileEndings[i]),
                 RandomBytes(50'000 + slot * 1000 + i, 5000 + slot * 17 + i));
    }
  }
  // A 100-line table and a 40 KiB portrait, as in MakeInstall.
  WriteBytes(game / "mgstringtable.ini", Table(100));
  WriteBytes(game / "image/P001.JPG", RandomBytes(40 << 10, 9));
}

// Swaps `role` into `slot` through the dispatcher and the real host, in the working directory.
void SwapInto(orvanta::HostServices& host, SilentSink& sink, int role, int slot) {
  // A fresh last_role_name for every swap, so one swap's name does not carry over to the next.
  std::string last_role_name;
  orvanta::DispatchPlayerCommand(host, sink, last_role_name, "p" + std::to_string(role),
                                 std::to_string(slot));
  if (sink.last != orvanta::kSwapDoneNotice) Fail("the swap failed: " + sink.last);
}

// Sets every file under the folder as last written an hour ago, as a library and a game
// folder that were not just made are.
void AgeFiles(const fs::path& folder) {
  // Uses the file clock's own now, one hour back. Only regular files are touched; folders keep
  // their times.
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), hour_ago);
  }
}

// Reads the files once, whole, as a look that knew nothing would have to.
double ReadOnce(const std::vector<fs::path>& files) {
  // The timer covers opening, reading and closing every file.
  const Clock::time_point start = Clock::now();
  size_t total = 0;
  // A 128 KiB buffer on the stack; the bytes are only counted. A total of zero ends the bench,
  // which catches an empty list or empty files.
  char buffer[1 << 17];
  for (const fs::path& file : files) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot read " + file.string());
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) total += static_cast<size_t>(got);
    close(fd);
  }
  if (total == 0) Fail("nothing read");
  return MillisecondsSince(start);
}

// ours_ms and yardstick_ms are medians; ratio is the median of the per-round ratios.
struct Figures {
  double ours_ms, yardstick_ms, ratio;
};

// Alternates the two, `runs` times each after one of each to warm up; medians, and the median
// of each round's ratio.
template <typename Ours, typename Yardstick>
Figures Alternate(int runs, Ours ours, Yardstick yardstick) {
  // The warm-up results are thrown away.
  ours();
  yardstick();
  std::vector<double> our_ms, yard_ms, ratios;
  for (int run = 0; run < runs; ++run) {
    double a, b;
    // Odd runs time ours first and even runs the yardstick first.
    if (run % 2) {
      a = ours();
      b = yardstick();
    } else {
      b = yardstick();
      a = ours();
    }
    our_ms.push_back(a);
    yard_ms.push_back(b);
    ratios.push_back(a / b);
  }
  return {Median(our_ms), Median(yard_ms), Median(ratios)};
}

// The process looks come first (nothing kept, then kept), then the in-process looks: first look,
// first look against slot and library reads, first look with the kept file, and a look after one
// slot changed.
int SlotsBench(const fs::path& work, const std::string& cli) {
  std::cout
      << "## Looks at the slots against reading the slot files once\n\n"
         "A library of the 91 roles (each of their six model files 0.1 to 1 MB) and a game "
         "folder whose 20 slots each hold a role swapped in by the tool (the originals "
         "kept), all written an hour before. `orvanta-cli --slots` (a process that looks at "
         "every slot and prints what it holds; with nothing kept, and with what the run "
         "before kept in the settings folder) against `cat pmodel/*` (a process that reads "
         "the slot files once), from the start of the process to its exit; then, in one "
         "process, a window's first look (nothing known yet) against reading the 120 slot "
         "files once (with nothing known, and with what `--slots` kept in the settings folder "
         "for a later run), and, with nothing known, against reading them and the library "
         "files of the roles they hold once (what a look that knows nothing cannot do "
         "without), and its look after one slot changed (a role swapped into slot 5, "
         "its files just written) against reading that slot's six files once. Each ratio "
         "is the median of one round's.\n\n"
         "| Look | Runs | Look (ms) | Yardstick | Yardstick (ms) | Ratio |\n"
         "|---|---|---|---|---|---|\n";
  fs::remove_all(work);
  const fs::path program = work / "program";
  const fs::path game = work / "game";
  MakeFullLibrary(program, game);
  SilentSink sink;
  std::unique_ptr<orvanta::HostServices> host = orvanta::CreatePlatformHost(program);
  fs::current_path(game);
  // Roles 30 to 49 go into slots 0 to 19 through the dispatcher, so the originals are kept as the
  // tool keeps them.
  for (int slot = 0; slot < 20; ++slot) SwapInto(*host, sink, 30 + slot, slot);
  // Runs after the swaps, so the files swapped in are aged too.
  AgeFiles(work);
  const fs::path cli_copy = program / "orvanta-cli";
  // overwrite_existing lets a rerun replace an earlier copy.
  fs::copy_file(cli, cli_copy, fs::copy_options::overwrite_existing);
  sync();

  // The CLI keeps what it learnt in the settings folder, here one of the bench's own.
  const fs::path settings = work / "settings";
  // Set before any child starts, so every RunChild child inherits it. seen_file is the path the
  // CLI's kept file is expected at, and LoadSeenFiles reads the same path later.
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  const fs::path seen_file = settings / "orvanta" / orvanta::kSeenFilesFile;

  constexpr int kRuns = 21;
  // The shell expands the glob; the bytes go to /dev/null.
  const std::vector<std::string> cat = {"/bin/sh", "-c", "cat pmodel/* >/dev/null"};
  const Figures process = Alternate(
      kRuns,
      [&] {
        // Removed before every call, the warm-up included, so each measured run starts with
        // nothing kept.
        fs::remove(seen_file);
        // quiet discards the printed slot list.
        return RunChild({cli_copy.string(), "--slots"}, game, true).milliseconds;
      },
      [&] { return RunChild(cat, game).milliseconds; });
  std::cout << "| `orvanta-cli --slots`, nothing kept | " << kRuns << " | "
            << Fixed(process.ours_ms) << " | `cat pmodel/*` | " << Fixed(process.yardstick_ms)
            << " | " << Fixed(process.ratio) << "× |\n";
  const Figures kept_process = Alternate(
      kRuns,
      [&] {
        // No removal here, so each run finds what the run before kept; the first finds what the
        // last run of the previous Alternate kept.
        return RunChild({cli_copy.string(), "--slots"}, game, true).milliseconds;
      },
      [&] { return RunChild(cat, game).milliseconds; });
  std::cout << "| `orvanta-cli --slots`, what the run before kept | " << kRuns << " | "
            << Fixed(kept_process.ours_ms) << " | `cat pmodel/*` | "
            << Fixed(kept_process.yardstick_ms) << " | " << Fixed(kept_process.ratio) << "× |\n";

  // The slot names are "0" to "19". slot_files holds every ending of every slot, and slot5_files
  // is slot 5's share of them.
  std::vector<std::string> slots;
  std::vector<fs::path> slot_files, slot5_files;
  for (int slot = 0; slot < 20; ++slot) {
    slots.push_back(std::to_string(slot));
    for (const char* ending : orvanta::kModelFileEndings) {
      slot_files.push_back(game / "pmodel" / ("p" + std::to_string(slot) + ending));
      if (slot == 5) slot5_files.push_back(slot_files.back());
    }
  }
  // One FindSlotStates over the 20 slots. A look whose slot 19 holds no role ends the bench rather
  // than being counted.
  auto look = [&](orvanta::SeenFiles& seen) {
    const Clock::time_point start = Clock::now();
    const std::vector<orvanta::SlotState> states = orvanta::FindSlotStates(*host, slots, seen);
    const double elapsed = MillisecondsSince(start);
    if (states[19].content != orvanta::SlotContent::kRole) Fail("slot 19 holds no role");
    return elapsed;
  };
  // A look with nothing known beforehand, as a window's first.
  auto first_look = [&] {
    // A fresh SeenFiles on every call, so nothing is known beforehand.
    orvanta::SeenFiles seen;
    return look(seen);
  };
  const Figures first = Alternate(kRuns, first_look, [&] { return ReadOnce(slot_files); });
  std::cout << "| First look | " << kRuns << " | " << Fixed(first.ours_ms)
            << " | the 120 slot files read once | " << Fixed(first.yardstick_ms) << " | "
            << Fixed(first.ratio) << "× |\n";
  // What a look that knows nothing cannot do without: the slot files and the library files of
  // the same sizes, those of the roles they hold, each read once.
  std::vector<fs::path> slot_and_role_files = slot_files;
  // p30 to p49 are the library roles held by slots 0 to 19.
  for (int slot = 0; slot < 20; ++slot) {
    for (const char* ending : orvanta::kModelFileEndings) {
      slot_and_role_files.push_back(program / "QuillterraData/ROLES/pmodels" /
                                    ("p" + std::to_string(30 + slot) + ending));
    }
  }
  const Figures first_both =
      Alternate(kRuns, first_look, [&] { return ReadOnce(slot_and_role_files); });
  std::cout << "| First look | " << kRuns << " | " << Fixed(first_both.ours_ms)
            << " | the 120 slot files and the 120 library files they match read once | "
            << Fixed(first_both.yardstick_ms) << " | " << Fixed(first_both.ratio) << "× |\n";
  const Figures kept_first = Alternate(
      kRuns,
      [&] {
        // The load of the kept file is included in the time.
        const Clock::time_point start = Clock::now();
        orvanta::SeenFiles seen;
        orvanta::LoadSeenFiles(*host, seen_file.string(), seen);
        return MillisecondsSince(start) + look(seen);
      },
      [&] { return ReadOnce(slot_files); });
  std::cout << "| First look, with what an earlier run kept | " << kRuns << " | "
            << Fixed(kept_first.ours_ms) << " | the 120 slot files read once | "
            << Fixed(kept_first.yardstick_ms) << " | " << Fixed(kept_first.ratio) << "× |\n";

  // Roles 31 and 32 (in slots 1 and 2) in turn in slot 5: files the looks have read already.
  orvanta::SeenFiles seen;
  // A warm look fills `seen` with every slot before any change is measured.
  look(seen);
  // The counter is shared by all calls, Alternate's warm-up included: the warm-up swaps in 31,
  // then 32, 31 and so on, so every call changes slot 5.
  int round = 0;
  const Figures changed = Alternate(
      kRuns,
      [&] {
        // Roles 31 and 32 already sit in slots 1 and 2, so their library files have been read by
        // earlier looks.
        SwapInto(*host, sink, 31 + round++ % 2, 5);
        return look(seen);
      },
      [&] { return ReadOnce(slot5_files); });
  std::cout << "| After a one-slot change | " << kRuns << " | " << Fixed(changed.ours_ms)
            << " | slot 5's six files read once | " << Fixed(changed.yardstick_ms) << " | "
            << Fixed(changed.ratio) << "× |\n\n";
  // Leaves the game folder before removing it.
  fs::current_path(work.parent_path());
  fs::remove_all(work);
  return 0;
}

// Starts the window with the first-frame hook set; the time until it reports its first frame,
// and its peak resident memory once it has ended.
ChildRun FirstFrame(const std::string& program, const fs::path& folder,
                    const char* argument = nullptr) {
  // The pipe carries the child's stdout to the bench.
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) Fail("pipe");
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Both pipe ends are closed once stdout is the write end, and the parent closes its write end
    // next. The child's stdout then holds the only write end, so the read sees EOF when the child
    // exits.
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    // Asks the window to print its line and exit after its first frame.
    setenv("ORVANTA_EXIT_AFTER_FIRST_FRAME", "1", 1);
    // With `argument` null, the execl list ends there, so no extra argument is passed.
    execl(program.c_str(), program.c_str(), argument, nullptr);
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  double first_frame = -1;
  char buffer[256];
  struct pollfd wait_for = {pipe_fds[0], POLLIN, 0};
  // Waits up to 30 s for each piece of output. The loop ends on a timeout, at EOF, or when a read
  // fails.
  while (poll(&wait_for, 1, 30000) > 0) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // Searches all the output so far, so a line split across two reads is still found. Only the
    // first time is kept.
    if (first_frame < 0 && out.find("first frame") != std::string::npos) {
      first_frame = MillisecondsSince(start);
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  struct rusage usage;
  // Reaps the child after EOF and collects its peak memory.
  wait4(pid, &status, 0, &usage);
  // The raw wait status goes into the message.
  if (first_frame < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(program + " reported no first frame (status " + std::to_string(status) + ")");
  }
  return {first_frame, usage.ru_maxrss / 1024.0};
}

int Window(const fs::path& game, const std::string& orvanta, const std::string& bare) {
  // Used only in the heading; "xcb" is printed when the variable is unset.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::cout << "## Window: start to first full frame\n\n"
               "`orvanta` in a demo game folder (91 roles, portraits for p0 to p19) against a bare "
               "`QWidget` of the same size (`orvanta-bare-window`), and against the same window "
               "showing the Chinese text of the tool's first frame (`orvanta-bare-window --text`: "
               "a title, the buttons' words, the names of the 30 roles whose tiles are in view), "
               "all started with `ORVANTA_EXIT_AFTER_FIRST_FRAME=1` on the `"
            << (platform ? platform : "xcb")
            << "` platform: each prints a line once its window has been painted the first time "
               "and quits. Time from the start of the process to that line; peak memory is the "
               "process's maximum resident set. Each ratio is the median of one round's.\n\n"
               "| Runs | orvanta (ms) | Bare window (ms) | Ratio | Bare window with the text (ms) "
               "| Ratio | orvanta peak (MiB) | Bare peak (MiB) | Ratio |\n"
               "|---|---|---|---|---|---|---|---|---|\n";
  // 15 is odd, so each median is the 8th value.
  constexpr int kRuns = 15;
  // One unmeasured start of each window first.
  FirstFrame(orvanta, game);
  FirstFrame(bare, game);
  FirstFrame(bare, game, "--text");
  std::vector<double> ours, bares, texts, bare_ratios, text_ratios, our_peaks, bare_peaks;
  for (int run = 0; run < kRuns; ++run) {
    ChildRun our_run, bare_run, text_run;
    // Odd runs start with orvanta and even runs with the text window.
    if (run % 2) {
      our_run = FirstFrame(orvanta, game);
      bare_run = FirstFrame(bare, game);
      text_run = FirstFrame(bare, game, "--text");
    } else {
      text_run = FirstFrame(bare, game, "--text");
      bare_run = FirstFrame(bare, game);
      our_run = FirstFrame(orvanta, game);
    }
    ours.push_back(our_run.milliseconds);
    bares.push_back(bare_run.milliseconds);
    texts.push_back(text_run.milliseconds);
    bare_ratios.push_back(our_run.milliseconds / bare_run.milliseconds);
    text_ratios.push_back(our_run.milliseconds / text_run.milliseconds);
    our_peaks.push_back(our_run.peak_mib);
    bare_peaks.push_back(bare_run.peak_mib);
  }
  // Peaks here are medians, unlike the maxima in RestoreBench and TableBench. The text window's
  // peak is not collected.
  const double ours_peak = Median(our_peaks), bare_peak = Median(bare_peaks);
  std::cout << "| " << kRuns << " | " << Fixed(Median(ours)) << " | " << Fixed(Median(bares))
            << " | " << Fixed(Median(bare_ratios)) << "× | " << Fixed(Median(texts)) << " | "
            << Fixed(Median(text_ratios)) << "× | " << Fixed(ours_peak, 1) << " | "
            << Fixed(bare_peak, 1) << " | " << Fixed(ours_peak / bare_peak) << "× |\n\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments without the program's own name.
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // Work folders are made absolute because the benches change the working directory
    // (MeasureSwaps, SlotsBench) and start children in other folders, where a relative path would
    // point somewhere else.
    if (args.size() == 2 && args[0] == "swap") return Swap(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "table") return TableBench(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "restore") return RestoreBench(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "syscalls") return SystemCallsBench(fs::absolute(args[1]));
    if (args.size() == 2 && args[0] == "rewrite-once") return RewriteOnce(args[1]);
    if (args.size() == 4 && args[0] == "command") return Command(args[1], args[2], args[3]);
    // The syscalls bench traces this yardstick with both folder syncing and the /proc scan on.
    if (args.size() == 4 && args[0] == "yardstick") {
      SwapYardstick(args[1], args[2], args[3], true, true);
      return 0;
    }
    if (args.size() == 2 && args[0] == "replace-once") return ReplaceOnce(args[1]);
    if (args.size() == 2 && args[0] == "swap-among-processes") {
      return SwapAmongProcesses(fs::absolute(args[1]));
    }
    // Returns at once, so strace counts only the process's own start and end.
    if (args.size() == 1 && args[0] == "start") return 0;
    if (args.size() == 3 && args[0] == "slots") return SlotsBench(fs::absolute(args[1]), args[2]);
    if (args.size() == 4 && args[0] == "window") {
      return Window(fs::absolute(args[1]), fs::absolute(args[2]), fs::absolute(args[3]));
    }
  } catch (const std::exception& failure) {
    // Filesystem calls and std::stol can throw; their message goes through Fail and the exit
    // status is 1.
    Fail(failure.what());
  }
  // Any other name or argument count prints the usage and exits 2.
  std::cerr << "usage: orvanta-bench swap WORK | swap-among-processes WORK | restore WORK | "
               "syscalls WORK | table WORK | slots WORK ORVANTA_CLI | window GAME ORVANTA "
               "BARE_WINDOW | command PROGRAM "
               "COMMAND ARGUMENT | yardstick PROGRAM YARD ROLE | start\n";
  return 2;
}
