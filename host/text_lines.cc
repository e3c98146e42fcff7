#include "host/text_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

}  // namespace orvanta::text_lines
