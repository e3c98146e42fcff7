/*
 * Holds the role list's text rules: ASCII-only case folding, trimming of ASCII blanks and U+3000
 * at both ends, and a filter matching a role by part of its name or the start of its key.
 * MenuRoles builds each menu entry from the role name table, keeping the raw name beside the
 * trimmed one.
 */
#include "slots/role_list.h"

#include <algorithm>

#include "data/game_layout.h"
#include "data/role_names.h"

namespace orvanta {
namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";

bool SameIgnoringAsciiCase(char a, char b) { return FoldAscii(a) == FoldAscii(b); }

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), SameIgnoringAsciiCase);
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  // Byte-wise: a UTF-8 text holds another's encoding exactly where it holds its characters,
  // and folding touches only ASCII letters, which never occur inside a multi-byte character.
  return std::search(text.begin(), text.end(), part.begin(), part.end(), SameIgnoringAsciiCase) !=
         text.end();
}

bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  while (true) {
    if (!text.empty() && IsAsciiBlank(text.front())) {
      text.remove_prefix(1);
    } else if (!text.empty() && IsAsciiBlank(text.back())) {
      text.remove_suffix(1);
    } else if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else if (text.ends_with(kIdeographicSpace)) {
      text.remove_suffix(kIdeographicSpace.size());
    } else {
      return std::string(text);
    }
  }
}

std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

std::vector<MenuRole> MenuRoles() {
  std::vector<MenuRole> roles;
  roles.reserve(kRoleNames.size());
  for (const RoleRow& row : kRoleNames) {
    // Stores both names: the raw one as the table writes it, and the trimmed one for display.
    roles.push_back(MenuRole{std::string(row.key), std::string(row.display_name),
                             TrimBlanks(row.display_name), RoleHasPortrait(row.key)});
  }
  return roles;
}

std::string ReadRolePortrait(HostServices& host, const MenuRole& role) {
  // Returns empty both for a role without a portrait and for a failed read, so callers cannot tell
  // the two apart.
  if (!role.has_portrait) return std::string();
  try {
    return host.ReadFile(RolePortraitPath(host.ProgramFolder(), role.key));
  } catch (const OperationError&) {
    return std::string();  // Drawn as a role without a portrait.
  }
}

bool RoleMatchesFilter(std::string_view key, std::string_view name, std::string_view filter) {
  const std::string wanted = TrimBlanks(filter);
  if (wanted.empty()) return true;
  if (ContainsIgnoringAsciiCase(name, wanted)) return true;
  if (StartsWithIgnoringAsciiCase(key, wanted)) return true;
  // The number alone: "25" finds p25, as "p25" does.
  return wanted.front() >= '0' && wanted.front() <= '9' && key.size() > 1 &&
         StartsWithIgnoringAsciiCase(key.substr(1), wanted);
}

std::string ShownRoleName(const std::string& key) {
  std::string name = key;
  // Starts from the key, which is what is shown when the table has no such role.
  LookupRoleName(key, name);
  return TrimBlanks(name);
}

}  // namespace orvanta
