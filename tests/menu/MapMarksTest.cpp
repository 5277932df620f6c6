// The map's level tiles show the colors a level plays with as pips; with glyphs on each
// pip carries its color's marks.
#include <gtest/gtest.h>

#include "menu/MenuSceneFixture.h"
#include "menu/csLevel_ui.h"
#include "model/ColorGlyph.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "model/csGlyphMark.h"

namespace quellix::testing {
namespace {

TEST_F(MenuScene, MapColorPipsCarryTheirMarks) {
    // The current settings are static and shared with other tests in the process, so a copy is
    // kept and put back at the end.
    const GameSettings saved = GameSettings::current;
    GameSettings::current.colorGlyphs = true;
    // The stored player state has to be in place before the scene loads, and the arrival has to
    // finish before the pointer can press anything.
    returningPlayer(1);
    load();
    arrive();
    press("Cluster_1");
    ASSERT_TRUE(csCluster::hasCluster);
    for (int f = 0; f < 10; ++f) frame();
    auto* tile = find("Level_2")->getComponent<csLevel_ui>();
    ASSERT_TRUE(tile->gameObject().activeInHierarchy());
    int marked = 0;
    for (std::size_t i = 0; i < tile->ColorRange_ar.size(); ++i) {
        SCOPED_TRACE(i);
        platform::GameObject* pip = tile->ColorRange_ar[i].get();
        auto* mark = pip->getComponentInChildren<csGlyphMark>();
        ASSERT_NE(mark, nullptr);
        // Pips count from 0 and color IDs from 1: with a Color_Range of 3, pips 0 to 2 show the
        // marks of colors 1 to 3 and the rest show none.
        const bool used = static_cast<int>(i) < tile->Color_Range;
        EXPECT_EQ(mark->shownTexture(),
                  used ? ColorGlyph::markTexture(_Color::GetByID(static_cast<int>(i) + 1)) : std::string());
        marked += used;
    }
    EXPECT_GE(marked, 3);
    GameSettings::current.colorGlyphs = false;
    // The marks pick up the changed setting during a frame, so one must run before they are
    // checked.
    frame();
    for (const auto& pip : tile->ColorRange_ar) EXPECT_EQ(pip->getComponentInChildren<csGlyphMark>()->shownTexture(), "");
    GameSettings::current = saved;
}

}  // namespace
}  // namespace quellix::testing
