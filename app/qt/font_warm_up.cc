#include "app/qt/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace orvanta {

// FcInit loads the configuration and the font caches once per process; the toolkit's own call
// then finds them loaded. fontconfig guards its setup for callers on several threads.
FontWarmUp::FontWarmUp() {
  try {
    loader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit loads the setup itself when it first needs it.
  }
}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace orvanta
