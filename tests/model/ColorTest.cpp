// The palette, ids and the mixing rule.
#include <gtest/gtest.h>

#include "model/_Color.h"

using quellix::_Color;
using quellix::Color;

namespace {

// Ids 1 to 6 are the palette; 0, 7 and -1 lie just outside it and must fall back to white.
TEST(ColorTest, IdsNameThePaletteAndUnknownIdsAreWhite) {
    const struct {
        int id;
        Color expected;
    } cases[] = {
        {1, Color(1, 0, 0)},
        {2, Color(1, 1, 0)},
        {3, Color(0, 0, 1)},
        {4, Color(0.294117659f, 0, 0.588235319f)},
        {5, Color(1, 0.490196079f, 0)},
        {6, Color(0, 0.588235319f, 0)},
        {0, Color(1, 1, 1)},
        {7, Color(1, 1, 1)},
        {-1, Color(1, 1, 1)},
    };
    for (const auto& c : cases) {
        const Color got = _Color::GetByID(c.id);
        // Channels are compared one by one because Color's own equality has a tolerance and would
        // hide a small deviation.
        EXPECT_EQ(got.r, c.expected.r) << "id " << c.id;
        EXPECT_EQ(got.g, c.expected.g) << "id " << c.id;
        EXPECT_EQ(got.b, c.expected.b) << "id " << c.id;
        EXPECT_EQ(got.a, 1.f) << "id " << c.id;
    }
}

TEST(ColorTest, MixingTable) {
    const Color R = _Color::Crvena, Y = _Color::Zolta, B = _Color::Plava;
    const Color O = _Color::Portokalova, V = _Color::Violetova, G = _Color::Zelena;
    const Color K = _Color::Crna, W = _Color::Bela;
    // Two different primaries give their secondary colour in either order. The other pairs tried,
    // such as a colour with itself, a secondary, white or black, give black.
    const struct {
        Color a, b, mix;
        const char* what;
    } cases[] = {
        {R, Y, O, "red+yellow"},   {Y, R, O, "yellow+red"},  {R, B, V, "red+blue"},
        {B, R, V, "blue+red"},     {Y, B, G, "yellow+blue"}, {B, Y, G, "blue+yellow"},
        {R, R, K, "red+red"},      {O, B, K, "orange+blue"}, {W, R, K, "white+red"},
        {K, Y, K, "black+yellow"}, {G, G, K, "green+green"}, {V, Y, K, "violet+yellow"},
    };
    for (const auto& c : cases) EXPECT_EQ(_Color::MixColors(c.a, c.b), c.mix) << c.what;
    const Color o = _Color::MixColors(R, Y);
    // The result is the palette's orange, not an average: averaging red and yellow would give a
    // green channel of 0.5.
    EXPECT_EQ(o.g, 0.490196079f);
}

TEST(ColorTest, EqualityIsAToleranceTest) {
    const Color r = _Color::Crvena;
    // The tolerance lies between these two steps: a difference of 0.000001 still counts as equal,
    // while 1/255, about 0.0039, does not. Alpha is compared too.
    EXPECT_EQ(r, Color(1.f - 1e-6f, 0, 0));
    EXPECT_NE(r, Color(1.f - 1.f / 255.f, 0, 0));
    EXPECT_NE(r, Color(1, 0, 0, 0.5f));
}

}  // namespace
