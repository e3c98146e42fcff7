/*
 * Tests KeyRepeats::IsRepeat, which is fed each key event and tells a held key's repeats apart
 * from fresh presses. Each case starts a new KeyRepeats, feeds it the earlier events, then checks
 * the verdict on the last one. A press counts as a repeat if the toolkit marked it, or if it comes
 * at the same timestamp as a release of the same nonzero scan code. A later time, a different scan
 * code, or scan code zero make it fresh.
 */
#include "app/qt/key_repeats.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <vector>

namespace orvanta {
namespace {

struct KeyStep {
  QEvent::Type type;
  quint32 scan_code;  // 0 for an event that did not come from the keyboard.
  quint64 time;
  bool marked_repeat;
};

bool Give(KeyRepeats& repeats, const KeyStep& step) {
  // Every event is Return with text "\r", so the verdict can rest only on type, scan code, time
  // and the repeat mark.
  QKeyEvent event(step.type, Qt::Key_Return, Qt::NoModifier, step.scan_code, 0, 0,
                  QStringLiteral("\r"), step.marked_repeat);
  // The timestamp is set after construction because the constructor takes none.
  event.setTimestamp(step.time);
  return repeats.IsRepeat(event);
}

TEST(KeyRepeatsTest, TellsRepeatsFromFreshPresses) {
  struct Case {
    const char* what;
    std::vector<KeyStep> before;
    KeyStep press;
    bool repeat;
  };
  const Case cases[] = {
      {"a press the toolkit marks", {}, {QEvent::KeyPress, 36, 10, true}, true},
      {"a release and a press at the same time, as X repeats a key",
       {{QEvent::KeyPress, 36, 5, false}, {QEvent::KeyRelease, 36, 100, false}},
       {QEvent::KeyPress, 36, 100, false},
       true},
      {"a shortcut override at the time of the release",
       {{QEvent::KeyRelease, 36, 100, false}},
       {QEvent::ShortcutOverride, 36, 100, false},
       true},
      {"a press after the key was up",
       {{QEvent::KeyRelease, 36, 100, false}},
       {QEvent::KeyPress, 36, 180, false},
       false},
      {"another key at the same time",
       {{QEvent::KeyRelease, 36, 100, false}},
       {QEvent::KeyPress, 50, 100, false},
       false},
      {"made-up events that share a time",
       {{QEvent::KeyRelease, 0, 100, false}},
       {QEvent::KeyPress, 0, 100, false},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new KeyRepeats per case, so no earlier release can pair with this case's press.
    KeyRepeats repeats;
    for (const KeyStep& step : c.before) Give(repeats, step);
    EXPECT_EQ(Give(repeats, c.press), c.repeat);
  }
}

}  // namespace
}  // namespace orvanta
