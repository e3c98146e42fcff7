#include "app/qt/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace orvanta {

// FcInit loads the configuration and the font caches once per process; the toolkit's own call
// then finds them loaded. fontconfig guards its setup for callers on several threads.
FontWarmUp::FontWarmUp() : loader_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace orvanta
