#include "host/text_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/failure_texts.h"
#include "host/host_services.h"

namespace orvanta::text_lines {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A file's lines as one stream of bytes: each line's bytes followed by '\n', whichever end it
// had (a last line without one gets one too), and the bytes of line `skipped` left out, so that
// two files' streams are equal exactly when their lines are, but for that one.
class NormalizedLines {
 public:
  NormalizedLines(const ReadSome& read, std::size_t skipped)
      : read_(read), skipped_(skipped), buffer_(new char[kBufferSize]) {}

  // Fills `out` with up to `size` bytes of the stream; fewer only at its end.
  std::size_t Fill(char* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
      if (at_ == end_) {
        if (finished_) break;
        at_ = 0;
        end_ = read_(buffer_.get(), kBufferSize);
        if (end_ == 0) {
          finished_ = true;
          if (in_line_) EndLine(out, filled);
          break;
        }
      }
      const char c = buffer_[at_];
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') {  // The LF of a CR LF: that line has ended already.
          ++at_;
          continue;
        }
      }
      if (IsLineEnd(c)) {
        after_cr_ = c == '\r';
        ++at_;
        EndLine(out, filled);
        continue;
      }
      // A run of the line's bytes, up to a line end, the buffer's end or the room left.
      const char* start = buffer_.get() + at_;
      const char* const limit = start + std::min(end_ - at_, size - filled);
      const char* stop = std::find_if(start, limit, IsLineEnd);
      const std::size_t run = static_cast<std::size_t>(stop - start);
      if (line_ != skipped_) {
        std::memcpy(out + filled, start, run);
        filled += run;
      }
      at_ += run;
      in_line_ = true;
    }
    return filled;
  }

 private:
  void EndLine(char* out, std::size_t& filled) {
    out[filled++] = '\n';
    ++line_;
    in_line_ = false;
  }

  const ReadSome& read_;
  const std::size_t skipped_;
  std::unique_ptr<char[]> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t line_ = 0;
  bool in_line_ = false;
  bool after_cr_ = false;
  bool finished_ = false;
};

// Bytes that RewriteLine looks at together where lines end with CR LF.
constexpr std::size_t kBlockSize = 64;

// True when a block of kBlockSize bytes needs no change: every LF in it follows a CR and every
// CR is followed by an LF, `after_cr` telling whether the byte before the block is a CR. Reads
// one byte more, which settles a CR at the block's end. The comparisons have no branches, so
// the compiler makes them many bytes at a time.
bool BlockNeedsNoChange(const char* bytes, bool after_cr) {
  unsigned char mismatch = after_cr != (bytes[0] == '\n');
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    mismatch |= (bytes[i] == '\r') != (bytes[i + 1] == '\n');
  }
  return mismatch == 0;
}

// One rewrite (see RewriteLine). The new version is the file's bytes, but for the entry's, with
// a few bytes put in: an LF after a CR that ends a line alone, a CR before an LF that ends one
// alone, the new entry and its CR LF where the old one started, and CR LF after a last line
// without an end. Bytes that stay are written as runs, read again where a run reached back
// before the buffer, or copied by `copy_rest` when the run reaches the end of the file.
class LineRewriter {
 public:
  LineRewriter(const ReadAt& read_at, const WriteSome& write, const CopyRest* copy_rest,
               std::size_t index, std::string_view new_line, const std::string* path)
      : read_at_(read_at),
        write_(write),
        copy_rest_(copy_rest),
        index_(index),
        new_line_(new_line),
        path_(path),
        buffer_(new char[kBufferSize]) {}

  bool Run() {
    std::uint64_t end = 0;  // Of the bytes read so far.
    while (const std::size_t got = read_at_(end, buffer_.get(), kBufferSize)) {
      buffer_offset_ = end;
      end += got;
      Scan(got);
      // Without a copy of the rest, the buffer's bytes go out before it is read into again.
      if (copy_rest_ == nullptr) WriteKeptUpTo(end);
    }
    if (phase_ == Phase::kBeforeEntry) return false;
    if (kept_from_ < end) (*copy_rest_)(kept_from_);  // Only ever left with a copy of the rest.
    if (phase_ == Phase::kAfterEntry) {
      if (after_cr_) {
        write_("\n", 1);
      } else if (line_open_) {
        write_("\r\n", 2);
      }
    }
    return true;
  }

 private:
  enum class Phase { kBeforeEntry, kInEntry, kAfterEntryCr, kAfterEntry };

  void Scan(std::size_t size) {
    const char* const bytes = buffer_.get();
    std::size_t i = 0;
    for (; i < size && phase_ != Phase::kAfterEntry; ++i) {
      if (phase_ == Phase::kAfterEntryCr) {
        phase_ = Phase::kAfterEntry;
        if (bytes[i] != '\n') break;  // The byte after a lone CR belongs to the next line.
        Skip(i);                      // The entry ended with CR LF.
        continue;
      }
      StepUpToEntry(bytes[i], i);
    }
    if (i == size) return;
    while (i < size) {
      if (i + kBlockSize < size && BlockNeedsNoChange(bytes + i, after_cr_)) {
        i += kBlockSize;
        after_cr_ = bytes[i - 1] == '\r';
        continue;
      }
      for (const std::size_t stop = std::min(size, i + kBlockSize); i < stop; ++i) {
        const char c = bytes[i];
        if (after_cr_ != (c == '\n')) Insert(i, after_cr_ ? "\n" : "\r");
        after_cr_ = c == '\r';
      }
    }
    line_open_ = !IsLineEnd(bytes[size - 1]);
  }

  // One byte before the end of the entry, at `i` in the buffer.
  void StepUpToEntry(char c, std::size_t i) {
    if (phase_ == Phase::kInEntry) {
      Skip(i);
      if (IsLineEnd(c)) phase_ = c == '\r' ? Phase::kAfterEntryCr : Phase::kAfterEntry;
      return;
    }
    if (after_cr_ && c == '\n') {  // The LF of a CR LF.
      after_cr_ = false;
      return;
    }
    if (after_cr_) Insert(i, "\n");  // A CR that ended a line alone.
    after_cr_ = false;
    if (line_ == index_) {  // The entry starts here: the new one goes out in its place.
      Insert(i, new_line_);
      Insert(i, "\r\n");
      phase_ = Phase::kInEntry;
      StepUpToEntry(c, i);
      return;
    }
    if (c == '\n') Insert(i, "\r");
    if (IsLineEnd(c)) ++line_;
    after_cr_ = c == '\r';
  }

  // Writes the bytes that stay up to `i` in the buffer, then `bytes`.
  void Insert(std::size_t i, std::string_view bytes) {
    WriteKeptUpTo(buffer_offset_ + i);
    write_(bytes.data(), bytes.size());
  }

  // Leaves out the byte at `i` in the buffer.
  void Skip(std::size_t i) {
    WriteKeptUpTo(buffer_offset_ + i);
    kept_from_ = buffer_offset_ + i + 1;
  }

  // Writes the bytes that stay from `kept_from_` up to `to`, which lies in the buffer or at its
  // end; those before the buffer are read again.
  void WriteKeptUpTo(std::uint64_t to) {
    if (kept_from_ >= to) return;
    if (kept_from_ < buffer_offset_) {
      if (!again_) again_.reset(new char[kBufferSize]);
      while (kept_from_ < buffer_offset_) {
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(kBufferSize, buffer_offset_ - kept_from_));
        const std::size_t got = read_at_(kept_from_, again_.get(), wanted);
        if (got == 0) throw OperationError(kFailCannotRead, *path_);
        write_(again_.get(), got);
        kept_from_ += got;
      }
    }
    // Both within the buffer: less than kBufferSize from its start.
    write_(buffer_.get() + static_cast<std::size_t>(kept_from_ - buffer_offset_),
           static_cast<std::size_t>(to - kept_from_));
    kept_from_ = to;
  }

  const ReadAt& read_at_;
  const WriteSome& write_;
  const CopyRest* copy_rest_;
  const std::size_t index_;
  const std::string_view new_line_;
  const std::string* path_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<char[]> again_;    // For bytes read again.
  std::uint64_t buffer_offset_ = 0;  // Of the buffer's first byte in the file.
  std::uint64_t kept_from_ = 0;      // Where the run of bytes that stay, not written yet, starts.
  Phase phase_ = Phase::kBeforeEntry;
  std::size_t line_ = 0;    // Lines ended before the entry.
  bool after_cr_ = false;   // The byte before is a CR whose line end is not settled yet.
  bool line_open_ = false;  // After the entry, the last byte read ends no line.
};

}  // namespace

void ForEachLine(const ReadSome& read, const std::function<bool(const std::string&)>& on_line) {
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  std::string line;
  bool in_line = false;
  bool after_cr = false;
  while (const std::size_t got = read(buffer.get(), kBufferSize)) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (after_cr && c == '\n') {  // The LF of a CR LF: that line has ended already.
        after_cr = false;
        continue;
      }
      after_cr = c == '\r';
      if (IsLineEnd(c)) {
        if (!on_line(line)) return;
        line.clear();
        in_line = false;
        continue;
      }
      in_line = true;
      line += c;
    }
  }
  if (in_line) on_line(line);
}

std::optional<std::string> FindLine(const ReadSome& read, std::size_t index) {
  std::optional<std::string> found;
  std::size_t current = 0;
  ForEachLine(read, [&](const std::string& line) {
    if (current++ < index) return true;
    found = line;
    return false;
  });
  return found;
}

bool SameLinesExcept(const ReadSome& read, const ReadSome& other_read, std::size_t index) {
  NormalizedLines lines(read, index);
  NormalizedLines other_lines(other_read, index);
  std::unique_ptr<char[]> bytes(new char[kBufferSize]);
  std::unique_ptr<char[]> other_bytes(new char[kBufferSize]);
  while (true) {
    const std::size_t got = lines.Fill(bytes.get(), kBufferSize);
    const std::size_t other_got = other_lines.Fill(other_bytes.get(), kBufferSize);
    if (got != other_got || std::memcmp(bytes.get(), other_bytes.get(), got) != 0) return false;
    if (got < kBufferSize) return true;
  }
}

bool RewriteLine(const ReadSome& read, const WriteSome& write, std::size_t index,
                 std::string_view new_line) {
  // Without a copy of the rest nothing is read again: the reads go in order.
  const ReadAt in_order = [&read](std::uint64_t, char* buffer, std::size_t size) {
    return read(buffer, size);
  };
  return LineRewriter(in_order, write, nullptr, index, new_line, nullptr).Run();
}

bool RewriteLine(const ReadAt& read_at, const WriteSome& write, const CopyRest& copy_rest,
                 std::size_t index, std::string_view new_line, const std::string& path) {
  return LineRewriter(read_at, write, &copy_rest, index, new_line, &path).Run();
}

}  // namespace orvanta::text_lines
