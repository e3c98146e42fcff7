#include "app/win32/name_dialog.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/win32/window_support.h"

namespace orvanta::win32ui {
namespace {

constexpr WORD kQuestionId = 100;
constexpr WORD kNameId = 101;
// The window classes of a dialog item, as a template names them by ordinal.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// A dialog template built in memory: DLGTEMPLATE, then its items, each on a DWORD boundary.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, short width, short height, std::u16string_view font, WORD points) {
    Add(LOWORD(style));
    Add(HIWORD(style));
    Add(0);  // extended style
    Add(0);
    count_at_ = words_.size();
    Add(0);  // the number of items, counted as they are added
    Add(0);  // x, y
    Add(0);
    Add(static_cast<WORD>(width));
    Add(static_cast<WORD>(height));
    Add(0);  // no menu
    Add(0);  // the default dialog class
    Add(0);  // no title: the dialog sets it
    Add(points);
    AddText(font);
  }

  void AddItem(WORD window_class, WORD id, DWORD style, short x, short y, short width, short height,
               std::u16string_view text) {
    if (words_.size() % 2 != 0) Add(0);
    style |= WS_CHILD | WS_VISIBLE;
    Add(LOWORD(style));
    Add(HIWORD(style));
    Add(0);  // extended style
    Add(0);
    Add(static_cast<WORD>(x));
    Add(static_cast<WORD>(y));
    Add(static_cast<WORD>(width));
    Add(static_cast<WORD>(height));
    Add(id);
    Add(0xFFFF);
    Add(window_class);
    AddText(text);
    Add(0);  // no creation data
    ++words_[count_at_];
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Add(WORD word) { words_.push_back(word); }
  void AddText(std::u16string_view text) {
    for (char16_t c : text) Add(static_cast<WORD>(c));
    Add(0);
  }

  // WORDs are 2-aligned; a vector of them starts on a boundary fit for any type.
  std::vector<WORD> words_;
  std::size_t count_at_ = 0;
};

struct Asked {
  std::wstring title;
  std::wstring question;
  std::wstring answer;
};

std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\u3000");
  if (first == std::wstring::npos) return {};
  const std::size_t last = text.find_last_not_of(L" \t\u3000");
  return text.substr(first, last - first + 1);
}

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* asked = reinterpret_cast<Asked*>(lparam);
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetWindowTextW(dialog, asked->title.c_str());
      SetWindowTextW(GetDlgItem(dialog, kQuestionId), asked->question.c_str());
      SendMessageW(GetDlgItem(dialog, kNameId), EM_LIMITTEXT, 100, 0);
      return TRUE;  // the focus goes to the edit box, the first with WS_TABSTOP
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wparam);
      if (id == IDOK) {
        auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(dialog, DWLP_USER));
        asked->answer = Widen(WindowText(GetDlgItem(dialog, kNameId)));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::string> AskName(HWND owner, const std::string& title,
                                   const std::string& question) {
  DialogTemplate dialog(
      DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 66,
      u"MS Shell Dlg", 9);
  dialog.AddItem(kStaticClass, kQuestionId, SS_LEFT | SS_NOPREFIX, 7, 7, 186, 10, u"");
  dialog.AddItem(kEditClass, kNameId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 186, 14, u"");
  dialog.AddItem(kButtonClass, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 89, 44, 50, 14, u"确定");
  dialog.AddItem(kButtonClass, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 143, 44, 50, 14, u"取消");
  Asked asked{Widen(title), Widen(question), {}};
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner,
                                                 NameDialogProc, reinterpret_cast<LPARAM>(&asked));
  if (result != IDOK) return std::nullopt;
  const std::wstring name = Trimmed(asked.answer);
  if (name.empty()) return std::nullopt;
  return Narrow(name);
}

}  // namespace orvanta::win32ui
