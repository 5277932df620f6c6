// Layout measures texts without a font renderer; the window draws them with the real
// faces. The two must agree, or a label that measures as fitting is drawn past its button.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "platform/scene/TextMetrics.h"

namespace {

using quellix::platform::TextMetrics;

TEST(TextMetricsTest, MeasuresLinesAsTheWindowsFacesDrawThem) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    const char* files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    const char* lines[] = {"Back to the map", "Not enough jewelry", "RECHARGE 100", "Mission Complete",
                           "Complete 20 levels of First Light to open", "WWW iii 0123456789 +1 POWER"};
    for (int bold = 0; bold < 2; ++bold) {
        TTF_Font* f = TTF_OpenFont(files[bold], 64);
        ASSERT_NE(f, nullptr) << files[bold];
        for (const char* line : lines) {
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(f, line, &w, &h), 0);
            const float measured = TextMetrics::lineWidth(line, 64.f, bold == 1);
            // Within the few percent the fitting leaves for the pixel rounding of each glyph.
            EXPECT_GE(measured * 1.04f, static_cast<float>(w)) << line << (bold ? " bold" : "");
            EXPECT_LE(measured, static_cast<float>(w) * 1.04f + 2.f) << line << (bold ? " bold" : "");
            EXPECT_NEAR(TextMetrics::lineHeight(64.f), static_cast<float>(h), 2.f);
        }
        TTF_CloseFont(f);
    }
    TTF_Quit();
}

TEST(TextMetricsTest, FittingShrinksOnlyWhatDoesNotFitAndWrapsBeforeShrinkingMuch) {
    const float w = TextMetrics::lineWidth("Back to the map", 50.f, true);
    // Fits: kept. Too wide: shrunk in proportion to the room.
    EXPECT_FLOAT_EQ(TextMetrics::fittingSize("Back to the map", 50.f, true, w * 1.05f, 60.f, false), 50.f);
    EXPECT_NEAR(TextMetrics::fittingSize("Back to the map", 50.f, true, w * 0.8f, 60.f, false), 40.f / 1.04f, 0.1f);
    // A wrapped text in a tall box takes a second line rather than a smaller size.
    EXPECT_FLOAT_EQ(TextMetrics::fittingSize("Back to the map", 50.f, true, w * 0.8f, 200.f, true), 50.f);
    const auto lines = TextMetrics::wrap("Back to the map", 50.f, true, w * 0.8f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + " " + lines[1], "Back to the map");
    EXPECT_EQ(TextMetrics::wrap("one\ntwo", 50.f, false, 0.f).size(), 2u);
    // A paragraph that fills its lines keeps its size when the box has the height for them.
    const std::string paragraph =
        "The progress file /home/player/.local/share/quellix/progress.db cannot be read (it is not a database); it "
        "is left as it is. Play without saving, or quit?";
    EXPECT_FLOAT_EQ(TextMetrics::fittingSize(paragraph, 38.f, false, 900.f, 260.f, true), 38.f);
}

}  // namespace
