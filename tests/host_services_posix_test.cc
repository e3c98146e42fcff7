/*
 * Tests the POSIX host's file services against real folders: tool paths written with backslashes
 * and in any letter case, copies and rewrites that replace a file through a temporary one beside
 * it, failures that leave files as they were, the game-folder lock as other processes see it,
 * sweeps of leftover temporary files, and the choice of data root. Most tests use the fixture,
 * which makes a temporary folder, builds a recording host over it and makes it the working
 * directory, so relative tool paths resolve inside it. Some tests fork children to hold competing
 * locks, raise a signal during a write or drop root's rights, and read the answer from a pipe or
 * an exit status.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

#include "commands/dispatcher.h"
#include "host/failure_texts.h"
#include "host/posix/internal.h"
#include "host/posix/posix_host.h"
#include "tests/posix_test_support.h"
#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ListFolder;
using testing::MakeReadOnly;
using testing::ReadFile;
using testing::RecordingHost;
using testing::RecordingNotices;
using testing::RewrittenPlainly;
using testing::ScopedWorkingDirectory;
using testing::TempFolder;
using testing::WriteFile;

class PosixFilesTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so folder_ exists before host_ gets its path and cwd_
  // moves into it; they are destroyed in reverse, so the old working directory is back before the
  // temporary folder goes.
  PosixFilesTest() : host_(folder_.path().string()), cwd_(folder_.path()) {}

  TempFolder folder_;
  RecordingHost host_;
  ScopedWorkingDirectory cwd_;
};

TEST_F(PosixFilesTest, PathsMatchWhateverTheLetterCase) {
  // P1.pos and p1.POS differ only in letter case, so the p1 case below shows that the name
  // matching exactly wins over a match that ignores case.
  WriteFile(folder_ / "PModel/P0.pos", "x");
  WriteFile(folder_ / "PModel/p1.POS", "exact");
  WriteFile(folder_ / "PModel/P1.pos", "other case");
  const struct {
    std::string path;
    std::string resolved;
  } kCases[] = {
      {"pmodel\\p0.POS", "PModel/P0.pos"},
      {"PMODEL/P0.POS", "PModel/P0.pos"},
      {"pmodel\\\\p0.pos", "PModel/P0.pos"},  // A doubled separator is one.
      {"pmodel\\p1.POS", "PModel/p1.POS"},    // An exact match wins.
      {"pmodel\\new.POS", "PModel/new.POS"},  // A new file keeps its name as written.
      {"missing\\p0.POS", "missing/p0.POS"},
      {folder_.path().string() + "\\PMODEL\\p0.pos", folder_.path().string() + "/PModel/P0.pos"},
  };
  // Each existing part is matched ignoring case and backslashes become slashes; once a part
  // matches nothing, it and every later part are kept as written, as "missing\\p0.POS" gives
  // "missing/p0.POS".
  for (const auto& c : kCases) EXPECT_EQ(ResolveToolPath(c.path), c.resolved) << c.path;
  // The leading slash and the backslash after it count as one separator, as the doubled backslash
  // does above.
  EXPECT_EQ(ResolveToolPath("/\\QuillterraData"), "/QuillterraData");  // Program folder at a root.
}

TEST_F(PosixFilesTest, FileExistsIsTrueForFilesOnly) {
  WriteFile(folder_ / "Meteor.EXE", "");
  // A folder with a file's name: FileExists must answer false for it even though the path
  // resolves.
  std::filesystem::create_directories(folder_ / "image/P001.JPG");
  EXPECT_TRUE(host_.FileExists("meteor.exe"));
  EXPECT_FALSE(host_.FileExists("image\\P001.JPG"));
  EXPECT_FALSE(host_.FileExists("nothing.txt"));
}

TEST_F(PosixFilesTest, CopyReplacesTheDestinationAndLeavesNothingBeside) {
  // The source holds a NUL and a 0xff byte, so only a byte-exact copy passes.
  WriteFile(folder_ / "source.bin", std::string("\0\xff model", 8));
  // The old content is longer than the new, so leftover bytes at its end would show the file was
  // written over in place instead of replaced.
  WriteFile(folder_ / "slots/P0.POS", "old, and longer than the new content");
  chmod((folder_ / "slots/P0.POS").c_str(), 0640);

  host_.CopyFile("SOURCE.bin", "slots\\p0.pos");

  EXPECT_EQ(ReadFile(folder_ / "slots/P0.POS"), std::string("\0\xff model", 8));
  // One entry, under its old letter case: the destination was not renamed to the case written, and
  // no temporary file was left beside it.
  EXPECT_EQ(ListFolder(folder_ / "slots"), std::vector<std::string>{"P0.POS"});
  // The replaced file keeps the 0640 the destination had, not the mode the source has.
  EXPECT_EQ(std::filesystem::status(folder_ / "slots/P0.POS").permissions(),
            static_cast<std::filesystem::perms>(0640));
}

// The permission bits of the file at the path.
mode_t ModeOf(const std::filesystem::path& path) {
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
  // type; a failed stat gives 0, which fails any comparison with a nonzero mode.
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(PosixFilesTest, ACopyWhereNoFileWasIsOpenToNoOneItsSourceIsClosedTo) {
  // The umask can only be read by setting it, so it is set to 0 and put straight back; the mask
  // then gives the mode expected of new files.
  const mode_t mask = umask(0);
  umask(mask);
  // The three ways a copy can make a file where none was: only if absent, plainly, and staged then
  // published.
  const std::function<void(const std::string& destination)> kCopies[] = {
      [&](const std::string& destination) {
        EXPECT_TRUE(host_.CopyFileIfAbsent("source", destination));
      },
      [&](const std::string& destination) { host_.CopyFile("source", destination); },
      [&](const std::string& destination) {
        host_.StageCopies({{"source", destination}})->Publish();
      },
  };
  WriteFile(folder_ / "source", "private");
  for (const mode_t source_mode : {0600, 0640, 0604, 0644, 0666, 0755}) {
    chmod((folder_ / "source").c_str(), source_mode);
    for (std::size_t i = 0; i < std::size(kCopies); ++i) {
      kCopies[i]("copy");
      // Execute bits are dropped and the umask applied: with a umask of 022, a source of 0755
      // gives 0644 and one of 0604 stays 0604, never more open than the source.
      EXPECT_EQ(ModeOf(folder_ / "copy"), source_mode & 0666 & ~mask)
          << "copy " << i << " of a file of mode " << std::oct << source_mode;
      // The copy is removed so every pass again copies where no file was.
      std::filesystem::remove(folder_ / "copy");
    }
  }
  // While its bytes are written a new version is its owner's alone, whatever it becomes.
  posix::PendingFolderSyncs syncs;
  // The source descriptor and syncs are made here so ReplacementFile can be driven step by step,
  // between its writing and its commit.
  posix::FileDescriptor source(open((folder_ / "source").c_str(), O_RDONLY | O_CLOEXEC));
  {
    posix::ReplacementFile copy((folder_ / "copy").string(), "copy", syncs);
    copy.CopyFrom(source.get(), "source");
    // Before the commit the folder holds the source and the temporary file only, and the check on
    // beside[0] expects the owner-only 0600 while bytes are written.
    const std::vector<std::string> beside = ListFolder(folder_.path());
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(ModeOf(folder_ / beside[0]), 0600u) << beside[0];
    copy.Commit();
  }
  // The folder syncs collected in syncs are run only after the replacement has left its scope.
  syncs.SyncAll();
  // The last pass left the source at 0755, so the committed copy gets 0755 & 0666 & ~mask, 0644
  // with a umask of 022.
  EXPECT_EQ(ModeOf(folder_ / "copy"), 0755 & 0666 & ~mask);
}

TEST(PosixOriginalsTest, APrivateOriginalIsKeptPrivate) {
  FakeInstall install;
  install.AddRole("p7");
  install.AddSlot("p3");
  // The game's slot file is made owner-only before the command runs.
  chmod((install.game() / "pmodel/p3.POS").c_str(), 0600);
  RecordingHost host(install.program().string());
  RecordingNotices notices;
  std::string state;
  ScopedWorkingDirectory cwd(install.game());

  // Dispatching "3" for role p7 copies the game's old p3.POS into QuillterraBackup/pmodel, as the
  // next check reads it there.
  ASSERT_TRUE(DispatchPlayerCommand(host, notices, state, "p7", "3").ok());

  EXPECT_EQ(ReadFile(install.game() / "QuillterraBackup/pmodel/p3.POS"), "old p3.POS");
  // The backup keeps the original's 0600 instead of the wider mode a new file would get from the
  // umask.
  EXPECT_EQ(ModeOf(install.game() / "QuillterraBackup/pmodel/p3.POS"), 0600u);
  EXPECT_EQ(ModeOf(install.game() / "pmodel/p3.POS"), 0600u);  // The game's file keeps its own.
}

TEST_F(PosixFilesTest, CopyFailuresLeaveTheDestinationAsItWas) {
  WriteFile(folder_ / "source.bin", "new");
  WriteFile(folder_ / "slots/locked.POS", "old");
  MakeReadOnly(folder_ / "slots/locked.POS");
  std::filesystem::create_directories(folder_ / "slots/folder.POS");
  const struct {
    const char* source;
    const char* destination;
  } kCases[] = {
      {"missing.bin", "slots\\new.POS"},
      {"slots", "slots\\new.POS"},  // A folder is no source.
      {"source.bin", "nofolder\\new.POS"},
      {"source.bin", "slots\\locked.POS"},  // Read-only by its mode bits, even for root.
      {"source.bin", "slots\\folder.POS"},
  };
  // Each case must throw an OperationError naming a path; reaching ADD_FAILURE means the copy
  // returned normally.
  for (const auto& c : kCases) {
    try {
      host_.CopyFile(c.source, c.destination);
      ADD_FAILURE() << c.source << " -> " << c.destination << " did not fail";
    } catch (const OperationError& failure) {
      EXPECT_FALSE(failure.path().empty());
    }
  }
  // After every failure the read-only file keeps its bytes, no new.POS or temporary file is left,
  // and no missing parent folder was made.
  EXPECT_EQ(ReadFile(folder_ / "slots/locked.POS"), "old");
  EXPECT_EQ(ListFolder(folder_ / "slots"), (std::vector<std::string>{"folder.POS", "locked.POS"}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nofolder"));
}

TEST_F(PosixFilesTest, DeleteRemovesAFileAndRefusesWhatItCannot) {
  WriteFile(folder_ / "image/P001.jpg", "x");
  WriteFile(folder_ / "locked.jpg", "x");
  MakeReadOnly(folder_ / "locked.jpg");
  // The upper-case path resolves to image/P001.jpg and deletes it.
  host_.DeleteFile("IMAGE\\P001.JPG");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "image/P001.jpg"));
  // The now-missing file, a folder and the read-only file must each throw, and the read-only file
  // must still be there afterwards.
  for (const char* path : {"image\\P001.JPG", "image", "locked.jpg"}) {
    EXPECT_THROW(host_.DeleteFile(path), OperationError) << path;
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "locked.jpg"));
}

TEST_F(PosixFilesTest, RewriteStreamsLinesAcrossItsReadBuffer) {
  // kBuffer must equal the host's read size, 65536, so a filler of 65535 bytes puts the next byte
  // last in the first read: in the first content the CR is that byte and its LF begins the second
  // read.
  constexpr size_t kBuffer = 1 << 16;  // The host's read buffer.
  const std::string filler(kBuffer - 1, 'x');
  const std::string kContents[] = {
      filler + "\r\nsecond\r\nthird",  // CR LF split by the buffer's edge.
      filler + "\rsecond\nthird\r",    // A lone CR at the edge, one at the very end.
      filler + "\r\r\n\n",             // Empty lines at the edge.
      filler + "x\nsecond\nthird",     // A line end right after the edge.
      std::string(3 * kBuffer + 5, 'y') + "\r\n" + filler + "\r\nz",  // Lines longer than it.
  };
  for (const std::string& content : kContents) {
    // Each content is rewritten at entries 0, 1 and 2, and is written afresh before each pass.
    for (size_t index : {0, 1, 2}) {
      SCOPED_TRACE(::testing::Message() << content.size() << " bytes, entry " << index);
      WriteFile(folder_ / "table.ini", content);
      chmod((folder_ / "table.ini").c_str(), 0640);
      // RewrittenPlainly works on the whole string at once, so it gives the result without any
      // read buffer; the dereference expects it to return a value for every case here.
      const std::string expected = *RewrittenPlainly(content, index, "16 new");
      host_.RewriteTextEntry("table.ini", index, TextEntry{"", "16 new"});
      EXPECT_EQ(ReadFile(folder_ / "table.ini"), expected);
      // The rewrite keeps the 0640 set before it.
      EXPECT_EQ(std::filesystem::status(folder_ / "table.ini").permissions(),
                static_cast<std::filesystem::perms>(0640));
    }
  }
  // After fifteen rewrites only the table is left, with no temporary file beside it.
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::string>{"table.ini"});
}

TEST_F(PosixFilesTest, WhatACommandRemembersOfItsFoldersIsItsThreadsAlone) {
  // A window looks at the slots on a thread of its own while a swap holds the lock.
  WriteFile(folder_ / "pmodel/p0.POS", "x");
  // The lock lasts until the end of the test, so every look below happens while it is held.
  const auto lock = host_.LockGameFolder("QuillterraBackup\\orvanta.lock", std::chrono::seconds(1));
  // Asked in another letter case, the command lists the game folder and pmodel.
  EXPECT_TRUE(host_.FileExists("PMODEL\\P0.pos"));
  // P1.pos is made after that listing, without the host.
  WriteFile(folder_ / "pmodel/P1.pos", "made by another program");

  bool seen_by_the_look = false;
  // The other thread must see the new file, so listings taken on the command's thread are not used
  // for it.
  std::thread look([&] { seen_by_the_look = host_.FileExists("pmodel\\p1.POS"); });
  // Joining before seen_by_the_look is read means the two threads never touch it at once.
  look.join();

  // The other thread asks the file system, never the command's listings.
  EXPECT_TRUE(seen_by_the_look);
}

TEST_F(PosixFilesTest, LeftoverTemporaryFilesAreNeverLookedForThroughALink) {
  // The game's image folder is a link to a folder elsewhere, its backup folder's pmodel too, and
  // a temporary name in pmodel is a link to a file elsewhere: nothing there is the tool's.
  TempFolder elsewhere;
  const char kLeft[] = ".P001.JPG.7.0123456789abcdef.orvanta-tmp";
  WriteFile(elsewhere / kLeft, "another program's");
  // elsewhere holds a file named like a leftover, reached through image, through the backup
  // folder's pmodel, and through the link made inside linked.
  std::filesystem::create_directory_symlink(elsewhere.path(), folder_ / "image");
  std::filesystem::create_directories(folder_ / "QuillterraBackup");
  std::filesystem::create_directory_symlink(elsewhere.path(), folder_ / "QuillterraBackup/pmodel");
  std::filesystem::create_directories(folder_ / "linked");
  std::filesystem::create_symlink(elsewhere / kLeft, folder_ / "linked" / kLeft);
  // The one real leftover, in the one real folder.
  WriteFile(folder_ / "linked/.p0.POS.orvanta-tmp", "left by a killed run");
  std::filesystem::create_directory_symlink(folder_ / "linked", folder_ / "pmodel");

  const auto lock = host_.LockGameFolder("QuillterraBackup\\orvanta.lock", std::chrono::seconds(1));
  // Every folder named but linked is reached through a link, "pmodel\\." included, and must be
  // skipped.
  for (const char* folder :
       {"image", "QuillterraBackup\\pmodel", "pmodel", "pmodel\\.", "linked"}) {
    host_.RemoveLeftoverTemporaryFiles(folder);
  }

  EXPECT_EQ(ReadFile(elsewhere / kLeft), "another program's");
  // In the one real folder named, the leftover file went; the link, which no run of the tool
  // makes, stayed.
  EXPECT_EQ(ListFolder(folder_ / "linked"), std::vector<std::string>{kLeft});
}

TEST_F(PosixFilesTest, AFolderOfManyNamesIsSweptAndKnownWhole) {
  // More names than one read of a folder listing returns: every one of them counts.
  constexpr int kNames = 3000;
  for (int i = 0; i < kNames; ++i)
    WriteFile(folder_ / ("pmodel/p" + std::to_string(i) + ".pos"), "");
  // Leftovers at the start, middle and end of the numbered names, so a sweep that stopped after
  // part of the listing would miss one.
  const std::vector<std::string> left = {".p0.POS.7.0123456789abcdef.orvanta-tmp",
                                         ".p1500.POS.8.0123456789abcdef.orvanta-tmp",
                                         ".p2999.POS.9.0123456789abcdef.orvanta-tmp"};
  for (const std::string& name : left) WriteFile(folder_ / "pmodel" / name, "left by a killed run");

  const auto lock = host_.LockGameFolder("QuillterraBackup\\orvanta.lock", std::chrono::seconds(1));
  host_.RemoveLeftoverTemporaryFiles("pmodel");

  for (const std::string& name : left)
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pmodel" / name));
  int found = 0;
  for (int i = 0; i < kNames; ++i)
    found += host_.FileExists("PMODEL\\P" + std::to_string(i) + ".POS");
  EXPECT_EQ(found, kNames);
}

// A lock on the game folder's lock file as another program takes it: flock() as earlier Linux
// builds of the tool do, or the record lock that Wine takes for LockFileEx of the Windows build
// (byte 0, one byte long), a write lock where its handle may write, else a read lock.
enum class OtherLock { kFlock, kRecordWriteLock, kRecordReadLock };

// Another process that tries to take such a lock on the file (a record lock belongs to its
// process) and holds it, if it got it, until this object goes.
class OtherProcessLock {
 public:
  // The child answers 'y' or 'n' on one pipe, then waits on the other until the parent closes its
  // end, and ends, letting go of any lock it took.
  OtherProcessLock(const std::filesystem::path& file, OtherLock kind) {
    int to_child[2];
    int from_child[2];
    // When a pipe cannot be made the object stays with no child and took() false.
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    const std::string path = file.string();
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      // Opened for reading and writing so that a write record lock may be taken.
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      struct flock range = {};
      range.l_type = kind == OtherLock::kRecordReadLock ? F_RDLCK : F_WRLCK;
      range.l_whence = SEEK_SET;
      // Zero-filling range leaves l_start at 0, so with l_len of 1 the lock covers byte 0 only.
      range.l_len = 1;
      // Neither LOCK_NB nor F_SETLK waits: a held lock makes the attempt fail at once and the
      // answer is 'n'.
      const bool took = fd >= 0 && (kind == OtherLock::kFlock ? flock(fd, LOCK_EX | LOCK_NB)
                                                              : fcntl(fd, F_SETLK, &range)) == 0;
      const char answer = took ? 'y' : 'n';
      if (write(from_child[1], &answer, 1) != 1) _exit(1);
      char ignored;
      // read returns 0 only once every write end is closed, which is why the child closed its own
      // copy of that end first.
      while (read(to_child[0], &ignored, 1) > 0) {  // Until the test closes its end.
      }
      // _exit ends the child without running exit handlers or flushing stdio buffers copied from
      // the test process.
      _exit(0);
    }
    // Closing the child's ends here means read below sees end of file, and took_ becomes false, if
    // the child dies without answering.
    close(to_child[0]);
    close(from_child[1]);
    release_ = to_child[1];
    char answer = 0;
    took_ = pid_ > 0 && read(from_child[0], &answer, 1) == 1 && answer == 'y';
    close(from_child[0]);
  }
  ~OtherProcessLock() {
    // The pipe is closed before waiting, since the child only exits when it sees end of file; once
    // the object is gone the child and its lock are gone too.
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  bool took() const { return took_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool took_ = false;
};

TEST_F(PosixFilesTest, TheGameFolderLockAndTheLocksOfOtherBuildsKeepEachOtherOut) {
  constexpr char kLock[] = "QuillterraBackup\\orvanta.lock";
  const std::filesystem::path file = folder_ / "QuillterraBackup/orvanta.lock";
  // A wait of 0 milliseconds makes the lock file, and the result, discarded at once, lets go of
  // the lock.
  host_.LockGameFolder(kLock, std::chrono::milliseconds(0));  // Makes the file, and lets go.
  const struct {
    const char* label;
    OtherLock kind;
  } kCases[] = {
      {"flock", OtherLock::kFlock},
      {"a write lock on byte 0", OtherLock::kRecordWriteLock},
      {"a read lock on byte 0", OtherLock::kRecordReadLock},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    {
      // The other process holds the lock only inside this scope.
      const OtherProcessLock other(file, c.kind);
      ASSERT_TRUE(other.took());
      try {
        // With the other process holding the file, the host gives up after 50 milliseconds with
        // kFailGameFolderBusy.
        host_.LockGameFolder(kLock, std::chrono::milliseconds(50));
        ADD_FAILURE() << "locked while another program held the lock file";
      } catch (const OperationError& failure) {
        EXPECT_EQ(failure.what_failed(), kFailGameFolderBusy);
      }
    }
    // Now the host holds the lock and a fresh process of each kind must fail to take its own.
    auto lock = host_.LockGameFolder(kLock, std::chrono::milliseconds(0));
    EXPECT_FALSE(OtherProcessLock(file, c.kind).took());
    // A descriptor of the file opened and closed meanwhile drops no lock of the host's.
    close(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(OtherProcessLock(file, c.kind).took());
    // Releasing the host's lock lets the other process take it.
    lock.reset();
    EXPECT_TRUE(OtherProcessLock(file, c.kind).took());
  }
}

TEST_F(PosixFilesTest, AFifoOrDeviceWhereAFileBelongsIsRefusedWithoutWaiting) {
  // A FIFO opened to read or write can block until the other end is opened, so each call must
  // throw instead of waiting.
  ASSERT_EQ(mkfifo((folder_ / "table.ini").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo((folder_ / "pipe.POS").c_str(), 0666), 0);
  WriteFile(folder_ / "source.bin", "new");
  const std::function<void()> kCalls[] = {
      [&] { host_.ReadFile("table.ini"); },
      [&] { host_.ReadTextEntry("table.ini", 0); },
      [&] { host_.SameTextEntriesExcept("table.ini", "source.bin", 0); },
      [&] { host_.RewriteTextEntry("table.ini", 0, TextEntry::FromText("x")); },
      [&] { host_.CopyFile("table.ini", "copy.bin"); },
      [&] { host_.CopyFile("/dev/zero", "copy.bin"); },
      [&] { host_.CopyFile("source.bin", "pipe.POS"); },
      [&] { host_.CopyFile("source.bin", "/dev/null"); },
      [&] { host_.WriteFile("pipe.POS", "x"); },
  };
  for (const auto& call : kCalls) EXPECT_THROW(call(), OperationError);
  // No copy.bin and no temporary file were made by any of the calls.
  EXPECT_EQ(ListFolder(folder_.path()),
            (std::vector<std::string>{"pipe.POS", "source.bin", "table.ini"}));
}

TEST_F(PosixFilesTest, AWriteEndedBySigintOrSigtermLeavesNoTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    WriteFile(folder_ / "slot.POS", "old");
    const pid_t child = fork();
    if (child == 0) {
      // The host installed the handlers when it was made; the child inherits them.
      posix::PendingFolderSyncs syncs;
      // A relative path, so the temporary file lands in the fixture's folder.
      posix::ReplacementFile replacement("slot.POS", "slot.POS", syncs);
      // One mebibyte is written, so a temporary file exists when the signal comes.
      replacement.Write(std::string(1 << 20, 'x'));
      raise(signal_number);
      // Reached only if the signal did not end the child, which fails the check on its status
      // below.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must end by the same signal, not exit normally after cleaning up.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::string>{"slot.POS"});
    EXPECT_EQ(ReadFile(folder_ / "slot.POS"), "old");
  }
}

TEST_F(PosixFilesTest, FoldersAreListedMadeAndFilesReadAndWrittenWhole) {
  WriteFile(folder_ / "Image/P001.jpg", "old");
  std::filesystem::create_directories(folder_ / "Image/sub");
  std::vector<std::string> listed;
  // Each entry is rendered as name, a slash for a folder, then its size; the folder's expected
  // size is 0.
  for (const FolderEntry& entry : host_.ListFolder("IMAGE")) {
    listed.push_back(entry.name + (entry.is_folder ? "/" : "") + std::to_string(entry.size));
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"P001.jpg3", "sub/0"}));
  EXPECT_THROW(host_.ListFolder("image\\P001.JPG"), OperationError);
  EXPECT_THROW(host_.ListFolder("missing"), OperationError);

  EXPECT_EQ(host_.ReadFile("image\\p001.JPG"), "old");
  // Nine bytes with a NUL inside, written whole.
  host_.WriteFile("image\\p001.JPG", std::string("new\0bytes", 9));
  EXPECT_EQ(ReadFile(folder_ / "Image/P001.jpg"), std::string("new\0bytes", 9));
  // The file keeps its own name's letter case and nothing new appears beside it.
  EXPECT_EQ(ListFolder(folder_ / "Image"), (std::vector<std::string>{"P001.jpg", "sub"}));
  EXPECT_THROW(host_.ReadFile("image"), OperationError);
  EXPECT_THROW(host_.ReadFile("missing"), OperationError);
  MakeReadOnly(folder_ / "Image/P001.jpg");
  EXPECT_THROW(host_.WriteFile("image\\P001.JPG", "x"), OperationError);

  host_.CreateFolder("IMAGE\\sub\\deeper\\deepest");  // Existing parts matched, new ones made.
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Image/sub/deeper/deepest"));
  host_.CreateFolder("image\\sub");  // Already there.
  // A part of the path is a file, so no folder can be made under it.
  EXPECT_THROW(host_.CreateFolder("image\\P001.JPG\\x"), OperationError);
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
  // The folder beside the test binary holds no data root, so the host falls back to the
  // executable's own folder.
  EXPECT_EQ(std::filesystem::path(CreatePlatformHost()->ProgramFolder()),
            std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(DataRootTest, BesideTheExecutableThenTheUsersDataFolderThenAboveItThenTheGameFolder) {
  TempFolder root;
  const std::string executable = (root / "game/orvanta-1.0/bin").string();
  const std::string above = (root / "game/orvanta-1.0").string();
  const std::string game = (root / "game").string();
  const std::string xdg = (root / "xdg").string();
  const std::string home = (root / "home").string();
  // The search order when XDG_DATA_HOME is set: beside the executable, its orvanta folder, the
  // folder above the executable's, then the game folder.
  const std::vector<std::string> looked_at_with_xdg = {
      executable + "/QuillterraData", xdg + "/orvanta/QuillterraData", above + "/QuillterraData",
      game + "/QuillterraData"};
  const struct {
    const char* label;
    std::vector<std::string> made;  // Folders made under `root`.
    std::optional<std::string> xdg_data_home;
    std::string game_folder;
    std::string program_folder;
    std::vector<std::string> looked_at;
    const char* file = nullptr;  // A file made under `root`.
  } kCases[] = {
      {"beside the executable, whatever its letter case, before all others",
       {"game/orvanta-1.0/bin/quillterradata", "xdg/orvanta/QuillterraData",
        "game/orvanta-1.0/QuillterraData", "game/QuillterraData"},
       xdg,
       game,
       executable,
       looked_at_with_xdg},
      {"in XDG_DATA_HOME, before the folder above",
       {"game/orvanta-1.0/bin", "xdg/orvanta/QuillterraData", "game/orvanta-1.0/QuillterraData"},
       xdg,
       game,
       xdg + "/orvanta",
       looked_at_with_xdg},
      {"in ~/.local/share without XDG_DATA_HOME",
       {"game/orvanta-1.0/bin", "home/.local/share/orvanta/QuillterraData"},
       std::nullopt,
       game,
       home + "/.local/share/orvanta",
       {executable + "/QuillterraData", home + "/.local/share/orvanta/QuillterraData",
        above + "/QuillterraData", game + "/QuillterraData"}},
      {"a relative XDG_DATA_HOME is ignored",
       {"game/orvanta-1.0/bin", "home/.local/share/orvanta/QuillterraData"},
       "xdg",
       game,
       home + "/.local/share/orvanta",
       {executable + "/QuillterraData", home + "/.local/share/orvanta/QuillterraData",
        above + "/QuillterraData", game + "/QuillterraData"}},
      {"in the folder above the executable's, before the game folder",
       {"game/orvanta-1.0/bin", "game/orvanta-1.0/QuillterraData", "game/QuillterraData"},
       xdg,
       game,
       above,
       looked_at_with_xdg},
      {"in the game folder",
       {"game/orvanta-1.0/bin", "game/QuillterraData"},
       xdg,
       game,
       game,
       looked_at_with_xdg},
      {"the game folder is the folder above: looked at once",
       {"game/orvanta-1.0/bin"},
       xdg,
       above,
       executable,
       {executable + "/QuillterraData", xdg + "/orvanta/QuillterraData",
        above + "/QuillterraData"}},
      {"a file named QuillterraData is no library",
       {"game/orvanta-1.0/bin"},
       xdg,
       game,
       executable,
       looked_at_with_xdg,
       "game/QuillterraData"},
      {"nowhere: the executable's folder",
       {"game/orvanta-1.0/bin"},
       xdg,
       game,
       executable,
       looked_at_with_xdg},
  };
  for (const auto& c : kCases) {
    // Every case starts from a fresh tree, since folders of an earlier case would be found first.
    std::filesystem::remove_all(root / "game");
    std::filesystem::remove_all(root / "xdg");
    std::filesystem::remove_all(root / "home");
    for (const std::string& folder : c.made) std::filesystem::create_directories(root / folder);
    if (c.file) WriteFile(root / c.file, "");
    // HOME points into root so the ~/.local/share fallback is looked for there.
    testing::ScopedEnvironment home_variable("HOME", home);
    std::optional<testing::ScopedEnvironment> xdg_variable;
    if (c.xdg_data_home) xdg_variable.emplace("XDG_DATA_HOME", *c.xdg_data_home);
    testing::ScopedUnsetEnvironment no_xdg(c.xdg_data_home ? "" : "XDG_DATA_HOME");

    // program_folder is the folder holding QuillterraData, and looked_at lists the places tried;
    // when the game folder is the folder above, it is tried once, giving three entries, and when
    // none is found the executable's folder is taken.
    const DataRootChoice choice = ChooseDataRoot(executable, c.game_folder);

    EXPECT_EQ(choice.program_folder, c.program_folder) << c.label;
    EXPECT_EQ(choice.looked_at, c.looked_at) << c.label;
  }
}

TEST(DataRootTest, TheHostOfTheRunningProgramLooksAgainInEachGameFolder) {
  TempFolder xdg;
  TempFolder game_folder;
  testing::ScopedEnvironment variable("XDG_DATA_HOME", xdg.path().string());
  ScopedWorkingDirectory cwd(game_folder.path());
  // The game folder is taken from the working directory as the process now reports it.
  const std::filesystem::path game = std::filesystem::current_path();
  const std::filesystem::path executable_folder =
      std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::unique_ptr<HostServices> host = CreatePlatformHost();
  const std::vector<std::string> looked_at = {
      (executable_folder / "QuillterraData").string(), (xdg / "orvanta/QuillterraData").string(),
      (executable_folder.parent_path() / "QuillterraData").string(),
      (game / "QuillterraData").string()};
  // The tests' folders hold no data root.
  EXPECT_EQ(host->ProgramFolder(), executable_folder.string());
  // The host looks again on each call, so folders made below change what it answers.
  EXPECT_EQ(host->DataRootsLookedAt(), looked_at);
  // One in the game folder is found once it is there.
  std::filesystem::create_directories(game / "QuillterraData");
  EXPECT_EQ(host->ProgramFolder(), game.string());
  // One in XDG_DATA_HOME comes first.
  std::filesystem::create_directories(xdg / "orvanta/QuillterraData");
  EXPECT_EQ(host->ProgramFolder(), (xdg / "orvanta").string());
  EXPECT_EQ(host->DataRootsLookedAt(), looked_at);
  // A program folder given by the caller is taken as it is.
  EXPECT_EQ(CreatePlatformHost("/opt/x")->DataRootsLookedAt(),
            std::vector<std::string>{"/opt/x/QuillterraData"});
}

// Asked in a child process that runs as `nobody` when the tests run as root (whom the kernel
// lets write anywhere), as the tests' user otherwise.
bool CanWriteAsAnotherUser(HostServices& host, const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user, since after setuid the child could no longer change
    // it; exit status 2 means the rights could not be dropped.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(host.CanWriteFolder(folder) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Any end other than exit status 0 or 1, such as a crash or status 2, fails the test; only 0
  // means writable.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PosixFilesTest, CanWriteFolderAsksTheFileSystemForThisUsersRights) {
  // Anyone may look in; only the owner writes: root when the tests run as root.
  std::filesystem::create_directories(folder_ / "game/pmodel");
  std::filesystem::create_directories(folder_ / "open");
  WriteFile(folder_ / "game/QuillterraBackup", "a file where a folder belongs");
  const auto read_only = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
  // The temporary folder stays writable by its owner, game and its pmodel become read-only, and
  // open is writable by all.
  std::filesystem::permissions(folder_.path(), read_only | std::filesystem::perms::owner_write);
  std::filesystem::permissions(folder_ / "game", read_only);
  std::filesystem::permissions(folder_ / "game/pmodel", read_only);
  std::filesystem::permissions(folder_ / "open", std::filesystem::perms::all);
  const struct {
    const char* folder;
    bool writable;
  } kCases[] = {
      {"game", false},
      {"GAME\\PModel", false},
      {"game/image", false},                    // Would be made in "game".
      {"game/QuillterraBackup/pmodel", false},  // A file in the way: "game" answers.
      {"open", true},
      {"Open/new/newer", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CanWriteAsAnotherUser(host_, c.folder), c.writable) << c.folder;
  }
  // Owner rights come back to game so the temporary folder and everything in it can be removed.
  std::filesystem::permissions(folder_ / "game", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace orvanta
