// Pixel probes on the rendered scenes: a missing or wrong picture fails here.
#include "scene_registry.h"

#include <gtest/gtest.h>

namespace kelvanto::scenes {
namespace {

TEST(SceneRegistry, EveryScenePaintsSomethingOverItsBackground)
{
    ASSERT_FALSE(allScenes().empty());
    for (const auto& scene : allScenes()) {
        const auto picture = renderScene(scene, 1.0f);
        ASSERT_EQ(picture.getWidth(), scene.width) << scene.name;
        ASSERT_EQ(picture.getHeight(), scene.height) << scene.name;
        const auto background = picture.getPixelAt(0, 0);
        bool painted = false;
        for (int y = 0; y < picture.getHeight() && !painted; y += 2)
            for (int x = 0; x < picture.getWidth() && !painted; x += 2)
                painted = picture.getPixelAt(x, y) != background;
        EXPECT_TRUE(painted) << scene.name << " is blank";
    }
}

}  // namespace
}  // namespace kelvanto::scenes
