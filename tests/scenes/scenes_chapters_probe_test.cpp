// Pixel probes on the chapter and reward scenes.
#include "scene_probes.h"

namespace kelvanto::scenes {
namespace {

TEST(ChapterScenes, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace kelvanto::scenes
