#include "app/cli/slot_listing.h"

#include "slots/role_list.h"
#include "slots/slot_states.h"

namespace orvanta {
namespace {

// The state word of a slot that holds a library role; the others are the menu's words.
constexpr char kRoleState[] = "角色";

}  // namespace

std::string SlotListingLine(const std::string& slot_number, const SlotState& state) {
  const char* word = state.content == SlotContent::kOriginal ? kOriginalContent
                     : state.content == SlotContent::kRole   ? kRoleState
                                                             : kUnknownContent;
  const bool has_role = !state.same_roles.empty();
  const std::string key = has_role ? state.same_roles.front() : "-";
  return slot_number + "\t" + word + "\t" + key + "\t" + (has_role ? ShownRoleName(key) : "-");
}

}  // namespace orvanta
