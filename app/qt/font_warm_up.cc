#include "app/qt/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <system_error>

namespace orvanta {
namespace {

// The family fontconfig picks for sans-serif Simplified Chinese text, if the face it picks has
// the glyph of 中; empty otherwise (no Chinese face installed: the toolkit's own fallback stays).
std::string FindChineseFace() {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(
      FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn")), FcPatternDestroy);
  if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern)) return {};
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> found(
      FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
  if (!found || result != FcResultMatch) return {};
  FcCharSet* glyphs = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetCharSet(found.get(), FC_CHARSET, 0, &glyphs) != FcResultMatch ||
      !FcCharSetHasChar(glyphs, 0x4E2D) ||
      FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch) {
    return {};
  }
  return reinterpret_cast<const char*>(family);
}

}  // namespace

// FcInit loads the configuration and the font caches once per process; the toolkit's own call
// then finds them loaded. fontconfig guards its setup for callers on several threads.
// chinese_face_ is written on the thread only, and read after Wait() has joined it.
FontWarmUp::FontWarmUp() {
  auto load = [this] {
    if (FcInit()) chinese_face_ = FindChineseFace();
  };
  try {
    loader_ = std::thread(load);
  } catch (const std::system_error&) {
    // No thread to spare: the setup loads here, before the toolkit starts, which would load it
    // itself anyway.
    load();
  }
}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace orvanta
