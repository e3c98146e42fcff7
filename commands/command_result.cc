/*
 * Shapes what a command tells the player: it fills a template, shows a titled box, and turns a
 * caught failure into one line of text.
 */
#include "commands/command_result.h"

#include "host/operation_error.h"

namespace orvanta {

std::string FillIn(const std::string& text, const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : "、") + item;
  // Only the first "{}" is filled: items "3" and "5" in "a{}b" give "a3、5b", and a text without
  // "{}" comes back unchanged.
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.substr(0, at) + joined + text.substr(at + 2);
}

void ShowNotice(NoticeSink& notices, std::string text) {
  notices.ShowMessageBox(text, kNoticeTitle);
}

std::string FailureNotice(const std::exception& failure) {
  // An OperationError yields its own parts, joined by a full-width colon; any other exception gets
  // a generic prefix instead.
  if (const auto* operation = dynamic_cast<const OperationError*>(&failure)) {
    if (operation->path().empty()) return operation->what_failed();
    return operation->what_failed() + "：" + operation->path();
  }
  return std::string("操作失败：") + failure.what();
}

}  // namespace orvanta
