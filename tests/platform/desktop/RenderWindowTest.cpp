// The window backend drawing real frames (under Xvfb in CI, software GL): the frame is
// not blank, every palette color shows as itself where the camera sees it, texts are
// drawn where their panel is, and draw calls do not grow with the number of spheres.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/scene/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderView.h"
#include "platform/scene/RenderWorld.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/scene/TextureData.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "support/PixelCheck.h"

using namespace quellix::platform;

namespace {

using quellix::testing::Hsv;
using quellix::testing::hueDistance;
using quellix::testing::toHsv;

class RenderWindowTest : public ::testing::Test {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
        ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log())) << "a display exists but the window did not open";
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        camera->fieldOfView = 60.f;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.f / 60.f);
        desktop.finishFrames();
    }

    std::vector<std::uint8_t> capture() { return quellix::testing::capture(desktop, kW, kH); }

    // An unlit object showing a texture, and the color seen at a point of the world.
    GameObject* texturedObject(const std::string& mesh, const std::string& texture, const Vec3& at, const Vec3& scale,
                               const Quat& rotation = kIdentity) {
        GameObject* o = engine.createObject("Textured");
        o->transform().setPosition(at);
        o->transform().setLocalScale(scale);
        o->transform().setLocalRotation(rotation);
        Material m = Material::unlit(Color(1.f, 1.f, 1.f));
        m.setTexture("_MainTex", texture);
        o->addComponent<MeshRenderer>(mesh, std::move(m));
        return o;
    }
    Hsv seenAt(const std::vector<std::uint8_t>& px, const Vec3& world, int radius) const {
        const Vec3 v = meanAround(px, Vec2(camera->worldToScreenPoint(world, Vec2(kW, kH))), radius);
        return toHsv(v.x, v.y, v.z);
    }

    static TextureData blankTexture(int w, int h) {
        TextureData t;
        t.width = w;
        t.height = h;
        t.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        return t;
    }

    // Mean color of a small square around a pixel, 0..1.
    static Vec3 meanAround(const std::vector<std::uint8_t>& px, Vec2 at, int radius) {
        return quellix::testing::meanAround(px, kW, kH, at, radius);
    }

    GameObject* sphere(const Vec3& at, const Color& c, float size = 2.f) {
        GameObject* o = engine.createObject("Sphere");
        o->transform().setPosition(at);
        o->transform().setLocalScale(size);
        o->addComponent<MeshRenderer>("sphere", Material::lit(c, 1.f / 3.f));
        return o;
    }

    Engine engine;
    DesktopBackend desktop;
    Camera* camera = nullptr;
};

TEST_F(RenderWindowTest, EmptySceneShowsTheSkyNotABlankFrame) {
    frames(2);
    const auto px = capture();
    // Not one flat color: the nebula varies and stars dot it; and nowhere pure black in bulk.
    int distinct = 0, black = 0;
    std::vector<bool> seen(1 << 15, false);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const int key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
        if (!seen[static_cast<std::size_t>(key)]) {
            seen[static_cast<std::size_t>(key)] = true;
            ++distinct;
        }
        if (px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0) ++black;
    }
    EXPECT_GT(distinct, 8);
    EXPECT_LT(black, kW * kH / 10);
    // The sky reads as a dark blue: blue leads red at the centre.
    const Vec3 c = meanAround(px, Vec2(kW / 2, kH / 2), 20);
    EXPECT_GE(c.z, c.x);
    EXPECT_LT(c.z, 0.35f);
}

TEST_F(RenderWindowTest, EachPaletteColorShowsAsItselfWhereTheCameraSeesIt) {
    struct Case {
        const char* name;
        Color color;
    };
    const Case cases[] = {
        {"red", Color(1.f, 0.f, 0.f)},
        {"yellow", Color(1.f, 1.f, 0.f)},
        {"blue", Color(0.f, 0.f, 1.f)},
        {"violet", Color::FromBytes(75, 0, 150)},
        {"orange", Color::FromBytes(255, 125, 0)},
        {"green", Color::FromBytes(0, 150, 0)},
    };
    std::vector<Vec3> where;
    for (int i = 0; i < 6; ++i) {
        const Vec3 p(-7.5f + 3.f * static_cast<float>(i), (i % 2) ? 1.2f : -1.2f, 12.f);
        sphere(p, cases[i].color);
        where.push_back(p);
    }
    frames(3);
    const auto px = capture();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vec3 screen = camera->worldToScreenPoint(where[static_cast<std::size_t>(i)], Vec2(kW, kH));
        ASSERT_GT(screen.z, 0.f);
        const Vec3 c = meanAround(px, Vec2(screen), 3);
        const Hsv got = toHsv(c.x, c.y, c.z);
        const Hsv want = toHsv(cases[i].color.r, cases[i].color.g, cases[i].color.b);
        EXPECT_LT(hueDistance(got.h, want.h), 14.f) << "hue " << got.h << " instead of " << want.h;
        EXPECT_GT(got.s, 0.6f);
        EXPECT_GT(got.v, 0.3f);
    }
    // Next to a sphere (one diameter to its side) is the sky again, not its color.
    const Vec3 beside = camera->worldToScreenPoint(where[0] + Vec3(0.f, 2.2f, 0.f), Vec2(kW, kH));
    const Vec3 sky = meanAround(px, Vec2(beside), 2);
    EXPECT_LT(sky.x, 0.3f);
}

TEST_F(RenderWindowTest, RedAndOrangeStayApartInGray) {
    // Red and orange differ in brightness as well as hue. (Blue and violet are nearly
    // equal in gray by the palette itself; they are told apart by hue.)
    const Color colors[] = {Color(1.f, 0.f, 0.f), Color::FromBytes(255, 125, 0)};
    std::vector<Vec3> where;
    for (int i = 0; i < 2; ++i) {
        where.emplace_back(-4.5f + 3.f * static_cast<float>(i), 0.f, 12.f);
        sphere(where.back(), colors[i]);
    }
    frames(2);
    const auto px = capture();
    float luma[2];
    for (int i = 0; i < 2; ++i) {
        const Vec3 c = meanAround(px, Vec2(camera->worldToScreenPoint(where[static_cast<std::size_t>(i)], Vec2(kW, kH))), 3);
        luma[i] = 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
    }
    EXPECT_GT(std::fabs(luma[0] - luma[1]), 0.08f);
}

TEST_F(RenderWindowTest, UiTextIsDrawnInsideItsPanel) {
    GameObject* panelObj = engine.createObject("Panel");
    panelObj->transform().setPosition(Vec3(0.f, 0.f, 6.f));
    panelObj->transform().setLocalScale(0.01f);
    auto* panel = panelObj->addComponent<UIPanel>(Vec2(400.f, 200.f));
    panel->background = false;
    GameObject* label = engine.createObject("Label", panelObj);
    label->addComponent<UIRect>(Vec2(380.f, 120.f));
    auto* text = label->addComponent<UIText>("Score 12345", 44.f, true);
    text->setColor(Color(1.f, 1.f, 1.f));
    frames(2);
    const auto with = capture();
    label->setActive(false);
    frames(2);
    const auto without = capture();

    const Vec3 lo = camera->worldToScreenPoint(Vec3(-1.9f, -0.6f, 6.f), Vec2(kW, kH));
    const Vec3 hi = camera->worldToScreenPoint(Vec3(1.9f, 0.6f, 6.f), Vec2(kW, kH));
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            if (std::abs(int(with[i]) - int(without[i])) + std::abs(int(with[i + 1]) - int(without[i + 1])) < 90) continue;
            const bool in = x >= lo.x && x <= hi.x && y >= hi.y && y <= lo.y;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 400) << "the text should light up a good part of its rect";
    EXPECT_EQ(outside, 0);
    EXPECT_GE(engine.renderWorld().stats.drawCalls, 1);
}

// Once the text atlas has filled up and started afresh, a text lands where other texts
// were; it must look exactly as it did in a fresh atlas, with no trace of them around its box.
TEST_F(RenderWindowTest, ATextLooksTheSameAfterTheAtlasStartsAfresh) {
    GameObject* panelObj = engine.createObject("Panel");
    panelObj->transform().setPosition(Vec3(0.f, 0.f, 6.f));
    panelObj->transform().setLocalScale(0.01f);
    panelObj->addComponent<UIPanel>(Vec2(600.f, 340.f))->background = false;
    // Drawn before the label, so that each lands elsewhere in a fresh atlas than before.
    GameObject* first = engine.createObject("First", panelObj);
    first->transform().setLocalPosition(Vec3(0.f, 140.f, 0.f));
    first->addComponent<UIRect>(Vec2(300.f, 50.f));
    first->addComponent<UIText>("Mission", 30.f, true);
    first->setActive(false);
    GameObject* label = engine.createObject("Label", panelObj);
    label->transform().setLocalPosition(Vec3(0.f, -40.f, 0.f));
    label->addComponent<UIRect>(Vec2(500.f, 140.f));
    label->addComponent<UIText>("Resume", 60.f, true)->setColor(Color(1.f, 1.f, 1.f));
    frames(2);
    first->setActive(true);  // stored after the label in the fresh atlas, before it later
    frames(2);
    const auto fresh = capture();

    // Solid blocks until the atlas is full: the space after the label is all ink.
    label->setActive(false);
    std::vector<GameObject*> fill;
    for (int i = 0; i < 120; ++i) {
        GameObject* f = engine.createObject("Fill", panelObj);
        f->addComponent<UIRect>(Vec2(600.f, 300.f));
        f->addComponent<UIText>("\u2588\u2588\u2588\u2588\u2588\u2588" + std::to_string(i), 300.f, true);
        fill.push_back(f);
    }
    first->setActive(false);
    frames(3);
    for (GameObject* f : fill) f->setActive(false);
    first->setActive(true);
    label->setActive(true);
    frames(3);
    const auto again = capture();

    const Vec3 lo = camera->worldToScreenPoint(Vec3(-2.6f, -1.2f, 6.f), Vec2(kW, kH));
    const Vec3 hi = camera->worldToScreenPoint(Vec3(2.6f, 1.7f, 6.f), Vec2(kW, kH));
    int differ = 0;
    for (int y = static_cast<int>(hi.y); y <= static_cast<int>(lo.y); ++y)
        for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            if (std::abs(int(fresh[i]) - int(again[i])) + std::abs(int(fresh[i + 1]) - int(again[i + 1])) > 12) ++differ;
        }
    EXPECT_EQ(differ, 0) << "the texts' pixels changed once their atlas was reused";
}

TEST_F(RenderWindowTest, ASmallerSceneStillFillsTheWindowAndItsUiStaysSharp) {
    // What a slow machine gets: the scene drawn at half size and spread over the window.
    GameObject* ball = sphere(Vec3(-1.5f, 0.f, 8.f), Color(1.f, 0.f, 0.f), 2.5f);
    GameObject* panelObj = engine.createObject("Panel");
    panelObj->transform().setPosition(Vec3(1.2f, 0.f, 6.f));
    panelObj->transform().setLocalScale(0.01f);
    panelObj->addComponent<UIPanel>(Vec2(300.f, 120.f))->background = false;
    GameObject* label = engine.createObject("Label", panelObj);
    label->addComponent<UIRect>(Vec2(280.f, 100.f));
    label->addComponent<UIText>("88", 64.f, true)->setColor(Color(1.f, 1.f, 1.f));
    frames(2);
    const auto full = capture();
    desktop.setSceneScale(0.5f);
    frames(2);
    const auto half = capture();  // capture() checks the picture still has the window's size

    const Hsv c = seenAt(half, ball->transform().position(), 4);
    EXPECT_LT(hueDistance(c.h, 0.f), 12.f) << "the sphere is still red where it stands";
    EXPECT_GT(c.s, 0.6f);
    int textPixels = 0, textChanged = 0, sceneChanged = 0;
    for (std::size_t i = 0; i < full.size(); i += 4) {
        const int d = std::abs(int(full[i]) - int(half[i])) + std::abs(int(full[i + 1]) - int(half[i + 1])) +
                      std::abs(int(full[i + 2]) - int(half[i + 2]));
        if (full[i] > 240 && full[i + 1] > 240 && full[i + 2] > 240) {
            ++textPixels;
            textChanged += d > 6;
        } else if (d > 24) {
            ++sceneChanged;
        }
    }
    EXPECT_GT(textPixels, 200);
    EXPECT_LT(textChanged, textPixels / 20) << "the text is drawn at the window's own size";
    EXPECT_GT(sceneChanged, 20) << "the scene was drawn smaller (its edges are softer)";
    desktop.setSceneScale(1.f);
}

TEST_F(RenderWindowTest, DrawCallsStayFewAndDoNotGrowWithSpheres) {
    const Color palette[] = {Color(1.f, 0.f, 0.f), Color(1.f, 1.f, 0.f), Color(0.f, 0.f, 1.f),
                             Color::FromBytes(75, 0, 150), Color::FromBytes(255, 125, 0), Color::FromBytes(0, 150, 0)};
    GameObject* fx = engine.createObject("Burst");
    fx->transform().setPosition(Vec3(0.f, 0.f, 15.f));
    auto* ps = fx->addComponent<ParticleSystem>(512);
    ps->burstCount = 200;
    for (int i = 0; i < 20; ++i)
        sphere(Vec3(static_cast<float>(i % 10) * 2.f - 9.f, static_cast<float>(i / 10) * 2.f, 25.f), palette[i % 6]);
    frames(2);
    const int few = engine.renderWorld().stats.drawCallsMaxView;
    for (int i = 20; i < 200; ++i)
        sphere(Vec3(static_cast<float>(i % 20) * 2.f - 19.f, static_cast<float>(i / 20) * 2.f - 10.f, 30.f), palette[i % 6]);
    frames(2);
    const RenderStats& st = engine.renderWorld().stats;
    EXPECT_EQ(st.instances, 200);
    EXPECT_GT(st.particles, 0);
    EXPECT_LE(st.drawCallsMaxView, 60);
    EXPECT_EQ(st.drawCallsMaxView, few);
}

// The camera's depth haze: a far surface (mesh or traced sphere) turns towards the fog
// color while a near twin keeps its own; a material that opts out and the sky behind
// everything stay as they are; with the haze off the far surface is its own color again.
TEST_F(RenderWindowTest, FogHazesFarSurfacesAndLeavesTheSkyAlone) {
    camera->fog.color = Color(0.f, 1.f, 0.f);
    camera->fog.start = 20.f;
    camera->fog.end = 100.f;
    // Twins that show the same size: the far one 8 times as far and 8 times as big.
    auto twin = [&](const char* mesh, const Vec3& nearAt, float factor, bool hazed) {
        GameObject* o = engine.createObject(mesh);
        o->transform().setPosition(nearAt * factor);
        o->transform().setLocalScale(1.5f * factor);
        Material m = Material::unlit(Color(1.f, 0.f, 0.f));
        if (!hazed) m.setFloat("_Fog", 0.f);
        o->addComponent<MeshRenderer>(mesh, std::move(m));
        return o->transform().position();
    };
    struct Case {
        const char* mesh;
        bool hazed;
        Vec3 at;  // of the near twin; the far one is 8 times as far along the same ray
    };
    const Case cases[] = {{"cube", true, Vec3(-3.f, 1.2f, 10.f)}, {"sphere", true, Vec3(0.f, 1.2f, 10.f)},
                          {"cube", false, Vec3(3.f, 1.2f, 10.f)}};
    std::vector<std::pair<Vec3, Vec3>> spots;  // near, far
    for (const Case& c : cases) {
        const Vec3 nearAt = twin(c.mesh, c.at, 1.f, c.hazed);
        const Vec3 farAt = twin(c.mesh, c.at + Vec3(0.f, -2.4f, 0.f), 8.f, c.hazed);
        spots.emplace_back(nearAt, farAt);
    }
    const Vec2 skySpot(kW * 0.5f, kH * 0.12f);  // above everything

    camera->fog.enabled = false;
    frames(2);
    const auto off = capture();
    camera->fog.enabled = true;
    frames(2);
    const auto on = capture();

    auto at = [&](const std::vector<std::uint8_t>& px, const Vec3& p) {
        return meanAround(px, Vec2(camera->worldToScreenPoint(p, Vec2(kW, kH))), 2);
    };
    for (std::size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].mesh) + (cases[i].hazed ? " hazed" : " opting out"));
        const Vec3 nearOff = at(off, spots[i].first), farOff = at(off, spots[i].second);
        const Vec3 nearOn = at(on, spots[i].first), farOn = at(on, spots[i].second);
        // Off: the far twin is its own red, like the near one.
        EXPECT_GT(farOff.x, 0.8f);
        EXPECT_LT(farOff.y, 0.1f);
        // On: the near twin (inside `start`) is unchanged.
        EXPECT_NEAR(nearOn.x, nearOff.x, 0.03f);
        EXPECT_NEAR(nearOn.y, nearOff.y, 0.03f);
        const float distToFog = [](const Vec3& v) { return glm::length(v - Vec3(0.f, 1.f, 0.f)); }(farOn);
        const float nearToFog = glm::length(nearOn - Vec3(0.f, 1.f, 0.f));
        if (cases[i].hazed) {
            // 80 of the 100 units: three quarters of the way to the fog color.
            EXPECT_LT(distToFog, nearToFog - 0.5f) << "the far twin must be nearer the fog color";
            EXPECT_GT(farOn.y, farOn.x);
        } else {
            EXPECT_NEAR(farOn.x, farOff.x, 0.03f);
            EXPECT_NEAR(farOn.y, farOff.y, 0.03f);
        }
    }
    const Vec3 skyOff = meanAround(off, skySpot, 6), skyOn = meanAround(on, skySpot, 6);
    EXPECT_NEAR(skyOn.y, skyOff.y, 0.03f) << "the sky is not hazed";
    EXPECT_NEAR(skyOn.x, skyOff.x, 0.03f);
}

TEST_F(RenderWindowTest, ACameraCanRenderIntoATextureThatUiShows) {
    // A second camera far away looks at a green sphere and renders into "monitor";
    // a raw image in front of the main camera shows that texture.
    GameObject* far = engine.createObject("Monitor Camera");
    far->transform().setPosition(Vec3(500.f, 0.f, 0.f));
    auto* monitor = far->addComponent<Camera>();
    monitor->targetTexture = "monitor";
    monitor->targetWidth = monitor->targetHeight = 64;
    monitor->drawSky = false;
    sphere(Vec3(500.f, 0.f, 2.f), Color::FromBytes(0, 150, 0), 3.f);
    GameObject* screen = engine.createObject("Screen");
    screen->transform().setPosition(Vec3(0.f, 0.f, 5.f));
    screen->transform().setLocalScale(0.01f);
    screen->addComponent<UIRect>(Vec2(200.f, 200.f));
    auto* img = screen->addComponent<UIImage>(Color(1.f, 1.f, 1.f), "monitor");
    img->raw = true;
    frames(3);
    const auto px = capture();
    const Vec3 c = meanAround(px, Vec2(kW / 2, kH / 2), 3);
    EXPECT_GT(c.y, 0.3f);
    EXPECT_GT(c.y, c.x * 1.5f);
    EXPECT_GT(c.y, c.z * 1.5f);
    EXPECT_EQ(engine.renderWorld().stats.views, 2);
}

TEST_F(RenderWindowTest, AViewProviderDrawsEachOfItsViewsWithTheSameWork) {
    // The shape a headset uses: two eyes, each its own pose and projection.
    for (int i = 0; i < 50; ++i) sphere(Vec3(static_cast<float>(i % 10) * 2.f - 9.f, static_cast<float>(i / 10) * 2.f - 4.f, 20.f), Color(1.f, 0.f, 0.f));
    frames(1);
    const int single = engine.renderWorld().stats.drawCalls;
    desktop.renderer()->viewProvider = [](Engine&, std::vector<RenderView>& views) {
        for (float eyeX : {-0.032f, 0.032f}) {
            RenderView v;
            v.eye = Vec3(eyeX, 0.f, 0.f);
            v.view = glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::translate(Mat4(1.f), -v.eye);
            v.projection = glm::perspective(glm::radians(90.f), 1.f, 0.05f, 1000.f);
            v.width = v.height = 256;
            views.push_back(v);
        }
        return true;
    };
    frames(1);
    const RenderStats& st = engine.renderWorld().stats;
    EXPECT_EQ(st.views, 2);
    EXPECT_EQ(st.drawCallsMaxView, single);
    EXPECT_EQ(st.drawCalls, 2 * single);
    desktop.renderer()->viewProvider = nullptr;
}

TEST_F(RenderWindowTest, ScreenshotWritesAPng) {
    sphere(Vec3(0.f, 0.f, 8.f), Color(1.f, 0.f, 0.f));
    frames(1);
    const std::string path = ::testing::TempDir() + "/quellix-shot.png";
    std::remove(path.c_str());
    ASSERT_TRUE(desktop.screenshot(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
    EXPECT_FALSE(desktop.screenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(engine.log().contains("Screenshot: cannot open"));
}

}  // namespace

// --- the look: bloom, corners and the fade -------------------------------------------------

namespace {

constexpr int kShotWidth = 640;  // the fixture's window

float brightness(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kShotWidth + x) * 4];
    return (static_cast<float>(p[0]) + p[1] + p[2]) / (3.f * 255.f);
}

}  // namespace

TEST_F(RenderWindowTest, ASmallLightBloomsRoundAndFallsOffSteadily) {
    // A few pixels of very bright light on black: its glow must fade out smoothly in every
    // direction. A sparse or box-shaped blur shows here as rings of squares: the glow
    // rises again some pixels out.
    camera->drawSky = false;
    camera->clearColor = Color(0.f, 0.f, 0.f);
    GameObject* o = engine.createObject("Spark");
    o->transform().setPosition(Vec3(0.3f, 0.2f, 30.f));
    o->transform().setLocalScale(0.3f);
    Material m = Material::unlit(Color(1.f, 1.f, 1.f));
    m.setEmission(Color(4.f, 4.f, 4.f));
    o->addComponent<MeshRenderer>("sphere", m);
    frames(2);
    const auto px = capture();
    const Vec3 at = camera->worldToScreenPoint(o->transform().position(), Vec2(kW, kH));
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    EXPECT_GT(brightness(px, cx, cy), 0.9f);
    EXPECT_GT(brightness(px, cx + 5, cy), 0.02f) << "the light should glow beyond its own pixels";
    const int dirs[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& d : dirs) {
        SCOPED_TRACE(testing::Message() << "direction " << d[0] << "," << d[1]);
        float prev = brightness(px, cx + 3 * d[0], cy + 3 * d[1]);
        for (int r = 4; r <= 36; ++r) {
            const float b = brightness(px, cx + r * d[0], cy + r * d[1]);
            EXPECT_LE(b, prev + 1.5f / 255.f) << "the glow rises again " << r << " pixels out";
            prev = std::min(prev, b);
        }
        EXPECT_LT(brightness(px, cx + 60 * d[0], cy + 60 * d[1]), 0.02f) << "a small light keeps a small glow";
    }
}

TEST_F(RenderWindowTest, ATexturedImageKeepsItsRoundedCorners) {
    // A white card 2 x 2 units square, 5 units ahead, corner radius 0.6 units: just inside
    // its corner square but outside the arc is the (dark) sky; along its edges it is white.
    TextureData card;
    card.width = card.height = 4;
    card.repeat = false;
    card.rgba.assign(4 * 4 * 4, 255);
    engine.renderWorld().registerTexture("test/card", std::move(card));
    struct Case {
        const char* what;
        const char* texture;
    };
    const Case cases[] = {{"a built-in sprite", "white"}, {"a picture of its own", "test/card"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = engine.createObject("Card");
        o->transform().setPosition(Vec3(0.f, 0.f, 5.f));
        o->transform().setLocalScale(0.01f);
        o->addComponent<UIRect>(Vec2(200.f, 200.f));
        auto* img = o->addComponent<UIImage>(Color(1.f, 1.f, 1.f), c.texture);
        img->cornerRadius = 60.f;
        frames(2);
        const auto px = capture();
        auto at = [&](float x, float y) {
            const Vec3 s = camera->worldToScreenPoint(Vec3(x, y, 5.f), Vec2(kW, kH));
            return meanAround(px, Vec2(s), 1);
        };
        for (const Vec2 corner : {Vec2(-0.92f, 0.92f), Vec2(0.92f, 0.92f), Vec2(-0.92f, -0.92f), Vec2(0.92f, -0.92f)})
            EXPECT_LT(at(corner.x, corner.y).x, 0.3f) << "corner " << corner.x << "," << corner.y << " is not cut";
        EXPECT_GT(at(0.f, 0.f).x, 0.9f);
        EXPECT_GT(at(-0.92f, 0.f).x, 0.9f) << "the rounding must not eat the straight edges";
        EXPECT_GT(at(0.f, 0.92f).x, 0.9f);
        engine.destroy(o);
        frames(1);
    }
}

TEST_F(RenderWindowTest, AFullViewFadeCoversALooseDotBehindIt) {
    // A pointer-like dot in no panel, 9 units ahead, and a black fade panel half a unit
    // in front of the eye: once the fade is up, nothing of the dot shines through.
    GameObject* dot = engine.createObject("Dot");
    dot->transform().setPosition(Vec3(0.f, 0.f, 9.f));
    dot->transform().setLocalScale(0.02f);
    dot->addComponent<UIRect>(Vec2(40.f, 40.f));
    dot->addComponent<UIImage>(Color(1.f, 1.f, 0.2f, 1.f), "white");
    GameObject* fade = engine.createObject("Fade");
    fade->transform().setPosition(Vec3(0.f, 0.f, 0.5f));
    fade->transform().setLocalScale(0.01f);
    auto* panel = fade->addComponent<UIPanel>(Vec2(400.f, 240.f));
    panel->setColor(Color(0.f, 0.f, 0.f, 1.f));
    panel->edgeWidth = 0.f;
    panel->cornerRadius = 0.f;
    fade->setActive(false);
    frames(2);
    const Vec3 open = meanAround(capture(), Vec2(kW / 2, kH / 2), 2);
    EXPECT_GT(open.x, 0.8f) << "the dot shows while there is no fade";
    fade->setActive(true);
    frames(2);
    const Vec3 faded = meanAround(capture(), Vec2(kW / 2, kH / 2), 2);
    EXPECT_LT(faded.x + faded.y + faded.z, 0.03f);
}

// Spheres are ray-traced on quads and write their own depth: what is nearer hides them
// and what is farther does not, whichever of the two is drawn first.
TEST_F(RenderWindowTest, SpheresHideAndAreHiddenByDepth) {
    struct Case {
        const char* what;
        float boxZ;
        bool boxInFront;
    };
    // The third box stands inside the sphere, behind its near face but in front of its
    // centre, where the quad it is traced on lies: only the traced depth gets it right.
    const Case cases[] = {{"a box in front of the sphere", 8.f, true},
                          {"a box behind the sphere", 16.f, false},
                          {"a box through the sphere, behind its near face", 11.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* s = sphere(Vec3(0.f, 0.f, 12.f), Color(1.f, 0.f, 0.f), 3.f);
        // Wide enough to stand out on both sides of the sphere, but only from x = 0 rightwards.
        GameObject* box = engine.createObject("Box");
        box->transform().setPosition(Vec3(2.5f, 0.f, c.boxZ));
        box->transform().setLocalScale(Vec3(5.f, 8.f, 0.5f));
        box->addComponent<MeshRenderer>("cube", Material::unlit(Color(0.f, 1.f, 0.f)));
        frames(2);
        const auto px = capture();
        auto hueAt = [&](const Vec3& p) {
            const Vec3 m = meanAround(px, Vec2(camera->worldToScreenPoint(p, Vec2(kW, kH))), 1);
            return toHsv(m.x, m.y, m.z).h;
        };
        EXPECT_LT(hueDistance(hueAt(Vec3(-0.7f, 0.f, 12.f)), 0.f), 14.f) << "the uncovered half is the sphere's red";
        const float right = hueAt(Vec3(0.7f, 0.f, 12.f));
        if (c.boxInFront) EXPECT_LT(hueDistance(right, 120.f), 14.f) << "the nearer box must hide the sphere";
        else EXPECT_LT(hueDistance(right, 0.f), 14.f) << "the farther box must not show through the sphere";
        engine.destroy(s);
        engine.destroy(box);
        frames(1);
    }
}

// A textured sphere (a planet) is ray-traced too, squashed or not: its surface must land
// where the sphere mesh puts it and turn with the object, so traced and mesh-drawn agree.
TEST_F(RenderWindowTest, ATexturedSphereShowsItsSurfaceWhereTheMeshWould) {
    // The north half yellow; the south half red towards +z (u < 0.5) and blue towards -z,
    // which is the side facing the camera until the sphere is turned half round.
    TextureData globe = blankTexture(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = globe.pixel(x, y);
            const bool north = y < 16, plusZ = x < 32;
            p[0] = north || plusZ ? 255 : 0;
            p[1] = north ? 255 : 0;
            p[2] = !north && !plusZ ? 255 : 0;
            p[3] = 255;
        }
    engine.renderWorld().registerTexture("test/globe", std::move(globe));
    engine.renderWorld().registerMesh("test/globe", MeshData::sphere(48, 32));
    // The same sphere with its south pole pulled in a little is no longer one the renderer
    // may trace, so it draws the mesh: the reference.
    MeshData dented = MeshData::sphere(48, 32);
    dented.vertices.back().position *= 0.98f;
    engine.renderWorld().registerMesh("test/dented", std::move(dented));
    struct Case {
        const char* what;
        const char* mesh;
        Vec3 scale;
        float turn;  // degrees about y
        float southHue;
    };
    const Case cases[] = {
        {"traced", "test/globe", Vec3(4.f), 0.f, 240.f},
        {"traced, turned half round", "test/globe", Vec3(4.f), 180.f, 0.f},
        {"traced, squashed", "test/globe", Vec3(4.4f, 4.f, 3.6f), 0.f, 240.f},
        {"traced, squashed and turned", "test/globe", Vec3(4.4f, 4.f, 3.6f), 180.f, 0.f},
        {"mesh", "test/dented", Vec3(4.f), 0.f, 240.f},
        {"mesh, turned half round", "test/dented", Vec3(4.f), 180.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o =
            texturedObject(c.mesh, "test/globe", Vec3(0.f, 0.f, 14.f), c.scale, EulerDegrees(0.f, c.turn, 0.f));
        frames(2);
        const auto px = capture();
        const Hsv north = seenAt(px, Vec3(0.f, 1.f, 14.f), 2), south = seenAt(px, Vec3(0.f, -1.f, 14.f), 2);
        EXPECT_LT(hueDistance(north.h, 60.f), 14.f) << "north hue " << north.h;
        EXPECT_GT(north.s, 0.6f);
        EXPECT_LT(hueDistance(south.h, c.southHue), 14.f) << "south hue " << south.h;
        EXPECT_GT(south.s, 0.6f);
        engine.destroy(o);
        frames(1);
    }
}

// Textures get their smaller levels built by us, not the driver: an odd-sized texture seen
// small still shows its own color (an incomplete or wrong level chain samples black).
TEST_F(RenderWindowTest, AnOddSizedTextureSeenSmallKeepsItsColor) {
    TextureData t = blankTexture(37, 13);
    for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
        t.rgba[i] = 30;
        t.rgba[i + 1] = 220;
        t.rgba[i + 2] = 40;
        t.rgba[i + 3] = 255;
    }
    engine.renderWorld().registerTexture("test/odd", std::move(t));
    struct Case {
        const char* what;
        float scale;  // at 30 units: about 10 pixels per unit
    };
    const Case cases[] = {{"near full size", 3.6f}, {"a few pixels across", 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = texturedObject("quad", "test/odd", Vec3(0.f, 0.f, 30.f), Vec3(c.scale));
        frames(2);
        const Hsv got = seenAt(capture(), Vec3(0.f, 0.f, 30.f), 0);
        EXPECT_LT(hueDistance(got.h, 125.f), 14.f) << "hue " << got.h;
        EXPECT_GT(got.s, 0.6f);
        EXPECT_GT(got.v, 0.5f);
        engine.destroy(o);
        frames(1);
    }
}

// The built-in torus is drawn coarser while small on screen; it must keep its place and
// size (the ring lit, its hole the sky), and a mesh content registered under the same
// name must never be swapped for it.
TEST_F(RenderWindowTest, ASmallTorusKeepsItsShapeAndContentsOwnTorusIsNotReplaced) {
    struct Case {
        const char* what;
        bool ownMesh;  // register a cube under "torus" first
    };
    const Case cases[] = {{"the built-in torus", false}, {"content's own mesh named torus", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ownMesh) engine.renderWorld().registerMesh("torus", MeshData::cube());
        GameObject* o = engine.createObject("Ring");
        o->transform().setPosition(Vec3(0.f, 0.f, 20.f));
        o->transform().setLocalScale(4.f);  // outer radius 2.4 units: about 40 pixels
        o->addComponent<MeshRenderer>("torus", Material::unlit(Color(1.f, 0.5f, 0.f)));
        frames(2);
        const auto px = capture();
        auto at = [&](float x, float y) {
            return meanAround(px, Vec2(camera->worldToScreenPoint(Vec3(x, y, 20.f), Vec2(kW, kH))), 1);
        };
        const Vec3 centre = at(0.f, 0.f), ring = at(2.f, 0.f);
        EXPECT_GT(ring.x, 0.7f) << "the ring (or the cube's face) is lit where it should be";
        if (c.ownMesh) {
            EXPECT_GT(centre.x, 0.7f) << "content's cube must be drawn, not a torus with a hole";
        } else {
            EXPECT_LT(centre.x, 0.3f) << "the torus's hole shows the sky";
        }
        engine.destroy(o);
        frames(1);
    }
}

namespace {

// The same scene, changed between frames, drawn by the game's thread and by the render
// thread: the frames read back must be the same, the last change included.
std::vector<std::uint8_t> sceneAfterChanges(bool renderThread, int& drawCalls) {
    constexpr int kW = 320, kH = 180;
    Engine engine;
    DesktopBackend desktop;
    WindowOptions o = quellix::testing::testWindow(kW, kH);
    o.renderThread = renderThread;
    if (!desktop.open(o, engine, engine.log())) {
        ADD_FAILURE() << "the window did not open";
        return {};
    }
    EXPECT_EQ(desktop.renderThread() != nullptr, renderThread);
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    GameObject* ball = engine.createObject("Ball");
    ball->transform().setLocalScale(2.f);
    ball->addComponent<MeshRenderer>("sphere", Material::lit(Color(1.f, 0.f, 0.f), 1.f / 3.f));
    GameObject* panel = engine.createObject("Panel");
    panel->transform().setPosition(Vec3(0.f, 2.f, 8.f));
    panel->transform().setLocalScale(0.01f);
    panel->addComponent<UIPanel>(Vec2(300.f, 100.f));
    GameObject* label = engine.createObject("Label", panel);
    label->addComponent<UIRect>(Vec2(280.f, 80.f));
    auto* text = label->addComponent<UIText>("0", 48.f, true);
    for (int i = 0; i < 6; ++i) {
        ball->transform().setPosition(Vec3(-3.f + static_cast<float>(i), -1.f, 10.f));
        text->setText(std::to_string(i * 111));
        engine.runFrame(1.f / 60.f);
    }
    desktop.finishFrames();
    drawCalls = engine.renderWorld().stats.drawCalls;
    std::vector<std::uint8_t> px = quellix::testing::capture(desktop, kW, kH);
    desktop.close();
    return px;
}

// The box on screen round the pixels whose red is above `threshold`.
struct LitBox {
    int x0, x1, y0, y1;
    float width() const { return static_cast<float>(x1 - x0 + 1); }
    float height() const { return static_cast<float>(y1 - y0 + 1); }
};

LitBox litBox(const std::vector<std::uint8_t>& px, int w, int h, std::uint8_t threshold) {
    LitBox b{w, -1, h, -1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4] > threshold) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// The wide tests' view: 21:9, a 60-degree field, black behind.
constexpr int kW = 840, kH = 360;

Camera* wideCamera(Engine& engine) {
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 60.f;
    camera->drawSky = false;
    camera->clearColor = Color(0.f, 0.f, 0.f);
    return camera;
}

// A far ball near the edge of a 21:9 view: drawn plainly, the flat view stretches it
// outwards into an egg; kept round, its outline is as wide as it is tall.
TEST(RenderWindowWideTest, ABallKeptRoundStaysRoundAtTheEdgeOfAWideView) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    Engine engine;
    DesktopBackend desktop;
    ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
    Camera* camera = wideCamera(engine);
    // 45 degrees to the right and a little up, 600 units away: the way the backdrop sits.
    GameObject* ball = engine.createObject("Planet");
    ball->transform().setPosition(Vec3(420.f, 60.f, 420.f));
    ball->transform().setLocalScale(90.f);
    auto* body = ball->addComponent<MeshRenderer>("sphere", Material::unlit(Color(0.7f, 0.7f, 0.7f)));
    // The outline's box on screen, from the lit pixels.
    auto outline = [&] {
        for (int i = 0; i < 2; ++i) engine.runFrame(1.f / 60.f);
        desktop.finishFrames();
        return litBox(quellix::testing::capture(desktop, kW, kH), kW, kH, 128);
    };
    const LitBox plain = outline();
    ASSERT_GT(plain.height(), 20.f) << "the ball is not on screen";
    ASSERT_TRUE(plain.x0 > 0 && plain.x1 < kW - 1 && plain.y0 > 0 && plain.y1 < kH - 1) << "the ball must lie wholly inside the view";
    EXPECT_GT(plain.width() / plain.height(), 1.25f) << "plainly drawn it stretches (" << plain.width() << " x " << plain.height() << ")";

    body->keepRound = true;
    const LitBox round = outline();
    EXPECT_NEAR(round.width() / round.height(), 1.f, 0.05f) << round.width() << " x " << round.height();
    // Still where the ball is: its centre shows where the camera sees the ball's centre.
    const Vec3 centre = camera->worldToScreenPoint(ball->transform().position(), Vec2(kW, kH));
    EXPECT_NEAR(0.5f * static_cast<float>(round.x0 + round.x1), centre.x, 2.f);
    EXPECT_NEAR(0.5f * static_cast<float>(round.y0 + round.y1), centre.y, 2.f);
}

// The particles about such a ball (a sun's flares) go with it: a cloud of them drawn
// plainly spreads into the same egg, kept round it is as wide as it is tall, about the
// same centre.
TEST(RenderWindowWideTest, ParticlesKeptRoundStayAboutTheirBodyAtTheEdgeOfAWideView) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    Engine engine;
    DesktopBackend desktop;
    ASSERT_TRUE(desktop.open(quellix::testing::testWindow(kW, kH), engine, engine.log()));
    Camera* camera = wideCamera(engine);
    GameObject* cloud = engine.createObject("Flares");
    cloud->transform().setPosition(Vec3(420.f, 60.f, 420.f));
    auto* ps = cloud->addComponent<ParticleSystem>(600);
    ps->shapeRadius = 45.f;
    ps->burstCount = 600;
    ps->rateOverTime = 0.f;
    ps->lifetime = 1000.f;
    ps->duration = 1000.f;
    ps->startSpeed = 0.f;
    ps->startSize = 2.f;
    ps->endAlpha = 1.f;
    ps->startColor = Color(1.f, 1.f, 1.f, 1.f);
    auto outline = [&] {
        for (int i = 0; i < 3; ++i) engine.runFrame(1.f / 60.f);
        desktop.finishFrames();
        return litBox(quellix::testing::capture(desktop, kW, kH), kW, kH, 60);
    };
    const LitBox plain = outline();
    ASSERT_GT(plain.height(), 20.f) << "the cloud is not on screen";
    EXPECT_GT(plain.width() / plain.height(), 1.2f) << "plainly drawn it stretches (" << plain.width() << " x " << plain.height() << ")";
    ps->keepRound = true;
    const LitBox round = outline();
    EXPECT_NEAR(round.width() / round.height(), 1.f, 0.1f) << round.width() << " x " << round.height();
    const Vec3 centre = camera->worldToScreenPoint(cloud->transform().position(), Vec2(kW, kH));
    EXPECT_NEAR(0.5f * static_cast<float>(round.x0 + round.x1), centre.x, 4.f);
    EXPECT_NEAR(0.5f * static_cast<float>(round.y0 + round.y1), centre.y, 4.f);
}

TEST(RenderThreadTest, DrawsTheSameFramesAsTheGameThread) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    int callsHere = 0, callsThreaded = 0;
    const auto here = sceneAfterChanges(false, callsHere);
    const auto threaded = sceneAfterChanges(true, callsThreaded);
    ASSERT_EQ(here.size(), threaded.size());
    ASSERT_FALSE(here.empty());
    int differ = 0;
    for (std::size_t i = 0; i < here.size(); ++i)
        if (std::abs(int(here[i]) - int(threaded[i])) > 2) ++differ;
    EXPECT_EQ(differ, 0) << "the render thread's frame is not the game thread's";
    EXPECT_EQ(callsThreaded, callsHere);
    EXPECT_GT(callsHere, 0);
}

TEST(RenderThreadTest, FramesFollowTheWindowIntoFullscreenAndBack) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    Engine engine;
    DesktopBackend desktop;
    WindowOptions o = quellix::testing::testWindow(320, 180);
    o.hidden = false;  // a hidden window has no fullscreen to go to
    ASSERT_TRUE(desktop.open(o, engine, engine.log()));
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    GameObject* ball = engine.createObject("Ball");
    ball->transform().setPosition(Vec3(0.f, 0.f, 6.f));
    ball->addComponent<MeshRenderer>("sphere", Material::lit(Color(1.f, 1.f, 0.f), 1.f / 3.f));
    auto pressF11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    };
    auto frameSize = [&](int& w, int& h) {
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(desktop.readPixels(px, w, h));
        // The ball stays in the middle of whatever size the window has.
        const Vec3 c = quellix::testing::meanAround(px, w, h, Vec2(w / 2, h / 2), 2);
        EXPECT_GT(c.x, 0.5f);
        EXPECT_GT(c.y, 0.5f);
        EXPECT_LT(c.z, 0.3f);
    };
    for (int i = 0; i < 3; ++i) desktop.pump();
    int w = 0, h = 0;
    frameSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    pressF11();
    for (int i = 0; i < 10 && !desktop.window()->fullscreen(); ++i) desktop.pump();
    ASSERT_TRUE(desktop.window()->fullscreen());
    for (int i = 0; i < 5; ++i) desktop.pump();
    frameSize(w, h);
    EXPECT_EQ(w, desktop.window()->drawableWidth());
    EXPECT_EQ(h, desktop.window()->drawableHeight());
    EXPECT_GT(w, 320) << "fullscreen takes the whole screen";
    pressF11();
    for (int i = 0; i < 10 && desktop.window()->fullscreen(); ++i) desktop.pump();
    EXPECT_FALSE(desktop.window()->fullscreen());
    for (int i = 0; i < 5; ++i) desktop.pump();
    // Back in a window (whose size the window manager, if any, restores), the frames have
    // the window's size again.
    frameSize(w, h);
    EXPECT_EQ(w, desktop.window()->drawableWidth());
    EXPECT_EQ(h, desktop.window()->drawableHeight());
}

}  // namespace
