#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

/// A notice's text with its lines ended by LF alone, as a label draws them and a script reads
/// them: notice texts end their lines with CR LF, as the Windows message box wants them.
std::string NoticeLines(std::string_view notice);

/// How wide a notice's line may be, in columns (a Chinese character takes two): a wider line is
/// broken, so that a notice naming a long path stays well within the screen.
inline constexpr std::size_t kNoticeColumns = 64;

/// A notice's lines (LF-ended, as NoticeLines gives them) as a notice box shows them: a line
/// wider than `columns` is broken after the last '\' or '/' that keeps at least half of it,
/// else where it reaches the width, never inside a character.
std::string WrapNoticeLines(std::string_view lines, std::size_t columns = kNoticeColumns);

}  // namespace orvanta
