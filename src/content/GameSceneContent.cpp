#include "content/GameSceneContent.h"

#include "content/AdsContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GoalContent.h"
#include "content/PlayerShipContent.h"
#include "content/ContentKit.h"
#include "content/SettingsContent.h"
#include "content/UiKit.h"
#include "controls/csButtons.h"
#include "controls/csControler.h"
#include "effects/csFogLayer.h"
#include "effects/csAssistNote.h"
#include "effects/csAudioWave.h"
#include "effects/csImageSeq.h"
#include "effects/csLocalRotation.h"
#include "effects/PlayClipAfter.h"
#include "input/csClick.h"
#include "content/GunContent.h"
#include "input/csShoot.h"
#include "level/LevelManager.h"
#include "level/csDangerArrow.h"
#include "level/csDangerPulse.h"
#include "level/csLord.h"
#include "level/csPlayer.h"
#include "level/csPowerup_manager.h"
#include "level/csShotPreview.h"
#include "model/csGlyphMark.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

using namespace platform;

namespace {

const Color kCyan(0.35f, 0.85f, 1.f, 1.f);
const Color kGold(1.f, 0.82f, 0.25f, 1.f);
const Color kRed(1.f, 0.3f, 0.3f, 1.f);
const Color kGreen(0.35f, 1.f, 0.55f, 1.f);
const Vec3 kMouth(3.f, 0.25f, 0.4f);  // the Lord's mouth at rest

// A dialog: an unscaled root that carries the clips, with a glass panel under it.
GameObject* window(Engine& e, const std::string& name, GameObject* parent, const Vec3& pos, const Vec2& size,
                   const std::string& openName, const std::string& closeName, GameObject** panelOut) {
    GameObject* root = e.createObject(name, parent);
    root->transform().setLocalPosition(pos);
    auto* anim = root->addComponent<Animation>();
    anim->playAutomatically = false;
    anim->addClip(openName, UiKit::openClip(0.5f));
    if (!closeName.empty()) anim->addClip(closeName, UiKit::closeClip(0.5f));
    *panelOut = UiKit::panel(e, "panel", root, Vec3(0.f), size, 0.02f);
    // Denser glass than the HUD's: what the dialog asks must not compete with the track
    // and the goal panels behind it.
    (*panelOut)->getComponent<UIPanel>()->setColor(Color::FromBytes(0x0b, 0x10, 0x26, 240));
    root->setActive(false);
    return root;
}

// The result screens' line that says an assist was on (empty when none is).
void assistNote(Engine& e, GameObject* panel, float y) {
    GameObject* t = UiKit::text(e, "txtAssist", panel, Vec2(0.f, y), "", 28.f, false, Color(0.75f, 0.85f, 1.f, 1.f),
                                Vec2(860.f, 40.f));
    t->addComponent<csAssistNote>()->text = t->getComponent<UIText>();
}

// The danger arrow: a bold white arrowhead pointing right (+x), with soft edges, tinted
// by its image.
void registerDangerArrow(Engine& e) {
    const char* name = "hud/danger_arrow";
    if (e.renderWorld().hasTexture(name)) return;
    TextureData t;
    t.width = t.height = 64;
    t.repeat = false;
    t.rgba.assign(static_cast<std::size_t>(t.width * t.height * 4), 0);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / 32.f - 1.f, fy = (static_cast<float>(y) + 0.5f) / 32.f - 1.f;
            // Inside the triangle (0.9, 0), (-0.7, 0.8), (-0.7, -0.8), notched at the back.
            const float edge = std::max({std::abs(fy) - (0.9f - fx) * 0.5f, -0.7f - fx, (-0.3f - fx) - std::abs(fy) * 0.5f});
            const float a = std::clamp(0.5f - edge * 24.f, 0.f, 1.f);
            std::uint8_t* p = t.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(255.f * a));
        }
    e.renderWorld().registerTexture(name, std::move(t));
}

constexpr int kPortalFrames = 10;

// Ten pictures of a spiral swirl, each turned a tenth of an arm further.
void registerPortalFrames(Engine& e) {
    constexpr int kSize = 64;
    for (int k = 0; k < kPortalFrames; ++k) {
        const std::string name = "fx/portal_" + std::to_string(k);
        if (e.renderWorld().hasTexture(name)) continue;
        e.renderWorld().registerTexture(name, ContentKit::shadedPicture(kSize, [k](float u, float v, float r) -> std::array<float, 2> {
            const float a = std::atan2(v, u) + r * 6.f - static_cast<float>(k) * (6.2831853f / 3.f / kPortalFrames);
            const float arm = 0.5f + 0.5f * std::cos(a * 3.f);
            const float fade = std::clamp(1.f - r, 0.f, 1.f);
            return {std::clamp(arm * fade * 1.4f + fade * fade * 0.3f, 0.f, 1.f), fade};
        }));
    }
}

void registerHealthTextures(Engine& e) {
    // Eleven bar pictures, 0 to 10 tenths full, from red through amber to green.
    for (int k = 0; k <= 10; ++k) {
        const std::string name = "health_" + std::to_string(k);
        if (e.renderWorld().hasTexture(name)) continue;
        TextureData t;
        t.width = 110;
        t.height = 14;
        t.repeat = false;
        t.rgba.assign(static_cast<std::size_t>(t.width * t.height * 4), 0);
        const float f = static_cast<float>(k) / 10.f;
        const Color full = f > 0.5f ? Lerp(Color(1.f, 0.75f, 0.1f), Color(0.2f, 1.f, 0.45f), (f - 0.5f) * 2.f)
                                    : Lerp(Color(1.f, 0.15f, 0.1f), Color(1.f, 0.75f, 0.1f), f * 2.f);
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const bool border = y == 0 || y == t.height - 1 || x == 0 || x == t.width - 1;
                const bool gap = x % 11 == 0;
                const bool lit = x < k * 11 && !gap;
                const Color c = border ? Color(0.35f, 0.85f, 1.f, 0.9f)
                                       : lit ? full : Color(0.05f, 0.07f, 0.16f, 0.8f);
                const std::size_t i = static_cast<std::size_t>((y * t.width + x) * 4);
                t.rgba[i] = static_cast<std::uint8_t>(c.r * 255.f);
                t.rgba[i + 1] = static_cast<std::uint8_t>(c.g * 255.f);
                t.rgba[i + 2] = static_cast<std::uint8_t>(c.b * 255.f);
                t.rgba[i + 3] = static_cast<std::uint8_t>(c.a * 255.f);
            }
        }
        e.renderWorld().registerTexture(name, std::move(t));
    }
}

// How long a goal panel stays in view once play starts.
constexpr float kGoalPanelSeconds = 8.f;

// The objects the build steps make and the later steps wire together.
struct SceneParts {
    GameObject* rig = nullptr;
    GameObject* camObj = nullptr;
    GameObject* player = nullptr;
    GameObject* controller = nullptr;
    // the HUD
    GameObject* hud = nullptr;
    GameObject* healthBar = nullptr;
    GameObject* starsGrp = nullptr;
    GameObject* starProgress = nullptr;
    std::vector<Handle<GameObject>> stars;
    GameObject* jewelryUi = nullptr;
    GameObject* txtJewelry = nullptr;
    GameObject* shootBtn = nullptr;
    GameObject* txtShoots = nullptr;
    GameObject* noMovesHint = nullptr;
    GameObject* hint = nullptr;
    GameObject* gunColor = nullptr;
    GameObject* chargeShock = nullptr;
    GameObject* chargeBomb = nullptr;
    GameObject* chargeColor = nullptr;
    // the goal panels and the dialogs
    GameObject* gateInfo = nullptr;
    GameObject* rocketInfo = nullptr;
    GameObject* noAmo = nullptr;
    GameObject* totalJewelry = nullptr;
    GameObject* jewelryInfo = nullptr;
    GameObject* pause = nullptr;
    GameObject* complete = nullptr;
    GameObject* missionResult = nullptr;
    std::vector<Handle<GameObject>> completeStars;
    GameObject* failed = nullptr;
    GameObject* failReason = nullptr;
    GameObject* fade = nullptr;
    GameObject* clickMe = nullptr;
    // the Lord and the goals
    GameObject* mainPortal = nullptr;
    GameObject* lordObj = nullptr;
    std::vector<Handle<GameObject>> route;
    GameObject* gate = nullptr;
    GameObject* rocket = nullptr;
};

// The lights and the player's view.
void buildRig(Engine& e, SceneParts& p) {
    GameObject* key = e.createObject("KeyLight");
    key->transform().setRotation(LookRotation(Vec3(0.45f, -0.6f, 0.65f)));
    key->addComponent<Light>();
    GameObject* fill = e.createObject("FillLight");
    fill->transform().setRotation(LookRotation(Vec3(-0.3f, 0.7f, 0.6f)));
    auto* fl = fill->addComponent<Light>();
    fl->color = Color(0.45f, 0.6f, 1.f, 1.f);
    fl->intensity = 0.35f;

    p.rig = e.createObject("PlayerRig");
    p.camObj = e.createObject("Main Camera", p.rig);
    p.camObj->setTag("MainCamera");
    // The level's panels and track are laid out for a wide screen; a squarer window sees
    // more above and below rather than losing the sides.
    auto* cam = p.camObj->addComponent<Camera>();
    cam->minAspect = 16.f / 9.f;
    // The haze of a level with a belt (switched on by the level when it has one): the track
    // and everything in play lie well inside `start`; the belt's far rocks fade out by `end`.
    cam->fog.color = cam->clearColor;
    cam->fog.start = 200.f;
    cam->fog.end = 640.f;
    p.camObj->addComponent<csFogLayer>()->EnableFog = false;
}

// The player's ship: its nose below the view, turned along +z, with its clips.
void buildShip(Engine& e, SceneParts& p) {
    p.player = e.createObject("Player");
    p.player->transform().setPosition(Vec3(0.f, -3.2f, 2.5f));
    PlayerShipContent::build(e, p.player);
    {
        auto* a = p.player->addComponent<Animation>();
        a->playAutomatically = false;
        AnimationClip arrive(WrapMode::Once);
        arrive.smooth = true;
        arrive.position(0.f, Vec3(0.f, -3.2f, -12.f)).position(2.f, Vec3(0.f, -3.2f, 2.5f));
        a->addClip("player_arive", arrive);
        AnimationClip idle(WrapMode::Loop);
        idle.smooth = true;
        idle.position(0.f, Vec3(0.f, -3.2f, 2.5f)).position(2.f, Vec3(0.f, -3.05f, 2.5f)).position(4.f, Vec3(0.f, -3.2f, 2.5f));
        a->addClip("player_idle", idle);
        AnimationClip hit(WrapMode::Once);
        hit.rotation(0.f, kIdentity).rotation(0.12f, EulerDegrees(0.f, 0.f, 6.f)).rotation(0.3f, EulerDegrees(0.f, 0.f, -4.f)).rotation(0.5f, kIdentity);
        a->addClip("player_hitted", hit);
        AnimationClip warp(WrapMode::ClampForever);
        warp.smooth = true;
        warp.position(0.f, Vec3(0.f, -3.2f, 2.5f)).position(2.f, Vec3(0.f, -3.2f, 60.f));
        a->addClip("worp_drive_on", warp);
        // The meteor belt: from where the ship waits, straight on through the belt at 12
        // units per second, longer than the bonus level lasts.
        AnimationClip drive(WrapMode::ClampForever);
        drive.position(0.f, Vec3(0.f, 0.f, -500.f)).position(60.f, Vec3(0.f, 0.f, 220.f));
        a->addClip("DriveTrough", drive);
        // The recoil of the two power shots; only the parts move, so the ship keeps its place.
        AnimationClip shoot(WrapMode::Once);
        shoot.position(0.f, Vec3(0.f), "hull").position(0.08f, Vec3(0.f, 0.f, -0.6f), "hull").position(0.35f, Vec3(0.f), "hull");
        shoot.position(0.f, Vec3(0.f, 0.35f, 0.4f), "cockpit")
            .position(0.08f, Vec3(0.f, 0.35f, -0.2f), "cockpit")
            .position(0.35f, Vec3(0.f, 0.35f, 0.4f), "cockpit");
        a->addClip("ship_shoot", shoot);
    }
    // In the level types where the ship travels, the player's view rides on it.
    p.player->addComponent<csPlayer>()->view = p.rig;
}

// The pointer input: the hand controller and the pointer it draws.
void buildPointer(Engine& e, SceneParts& p) {
    p.controller = e.createObject("Controller", p.rig);
    p.controller->transform().setLocalPosition(Vec3(0.25f, -0.3f, 0.3f));
    auto* ctl = p.controller->addComponent<csControler>();
    // The danger warning's beeps, felt in the hand.
    p.controller->addComponent<csDangerPulse>();
    GameObject* pointer = UiKit::image(e, "Pointer", nullptr, Vec2(0.f), Vec2(40.f), Color(1.f, 1.f, 1.f, 0.9f), "glow");
    pointer->transform().setLocalScale(0.02f);
    // With glyphs on the dot carries the gun color's marks.
    csGlyphMark::overImage(e, pointer, Vec2(30.f));
    ctl->Pointer = pointer;
    ctl->cam = p.camObj->getComponent<Camera>();
    ctl->joystick_obj = ContentKit::controllerModel(e, p.rig);
}

// The HUD 20 units ahead: shield, stars, jewelry, the moves button, the gun's color and
// the loaded charges.
void buildHud(Engine& e, SceneParts& p) {
    p.hud = UiKit::panel(e, "HUD", p.camObj, Vec3(0.f, 0.f, 20.f), Vec2(2000.f, 1120.f), 0.02f, false);
    p.healthBar = UiKit::image(e, "Health_bar", p.hud, Vec2(-720.f, 480.f), Vec2(440.f, 56.f),
                               Color(1.f, 1.f, 1.f, 1.f), "health_10");
    UiKit::text(e, "HealthLabel", p.hud, Vec2(-720.f, 532.f), "SHIELD", 40.f, true, kCyan, Vec2(440.f, 48.f));

    p.starsGrp = e.createObject("Ui_Stars_GRP", p.hud);
    // Kept to the top edge: the portal gate hangs just below it.
    p.starsGrp->transform().setLocalPosition(Vec3(0.f, 490.f, -1.f));
    UiKit::image(e, "starBarBack", p.starsGrp, Vec2(0.f, -28.f), Vec2(420.f, 20.f), Color(0.05f, 0.07f, 0.16f, 0.85f));
    p.starProgress = UiKit::bar(e, "starProgress", p.starsGrp, Vec2(-200.f, -28.f), Vec2(0.f, 19.f), kGold);
    p.starProgress->transform().setLocalScale(Vec3(4.f, 1.f, 1.f));  // the bar's width runs 0..100
    // A faint star marks each place, so the bar reads as the stars still to win.
    p.stars = UiKit::starRow(e, p.starsGrp, Vec2(0.f, 28.f), 110.f, 80.f, kGold);

    p.jewelryUi = e.createObject("Jewelry_ui", p.hud);
    p.jewelryUi->transform().setLocalPosition(Vec3(720.f, 480.f, -1.f));
    UiKit::image(e, "icon", p.jewelryUi, Vec2(-70.f, 0.f), Vec2(84.f), Color(0.6f, 0.4f, 1.f, 1.f), "gem");
    p.txtJewelry = UiKit::text(e, "txtJewelry", p.jewelryUi, Vec2(85.f, 0.f), "0", 60.f, true,
                               Color(1.f, 1.f, 1.f, 1.f), Vec2(190.f, 70.f));
    p.txtJewelry->getComponent<UIText>()->alignment = TextAnchor::MiddleLeft;
    {
        auto* a = p.jewelryUi->addComponent<Animation>();
        a->playAutomatically = false;
        a->addClip("collect", ContentKit::pulseClip(0.3f, 0.25f, WrapMode::Once));
    }

    p.shootBtn = UiKit::button(e, "btn_Shoot", p.hud, Vec2(0.f, -470.f), Vec2(280.f, 150.f), "", kCyan);
    UiKit::text(e, "MovesLabel", p.shootBtn, Vec2(0.f, 46.f), "MOVES", 36.f, true, kCyan, Vec2(260.f, 44.f));
    p.txtShoots = UiKit::text(e, "txtShootsLeft", p.shootBtn, Vec2(0.f, -16.f), "45", 76.f, true,
                              Color(1.f, 1.f, 1.f, 1.f), Vec2(260.f, 90.f));
    {
        auto* a = p.shootBtn->addComponent<Animation>();
        a->playAutomatically = false;
        a->addClip("idle", ContentKit::pulseClip(1.5f, 0.03f, WrapMode::Loop));
        AnimationClip warn(WrapMode::Loop);
        warn.color(0.f, Color(1.f, 1.f, 1.f, 1.f), "txtShootsLeft")
            .color(0.4f, kRed, "txtShootsLeft")
            .color(0.8f, Color(1.f, 1.f, 1.f, 1.f), "txtShootsLeft");
        warn.scale(0.f, Vec3(1.f)).scale(0.4f, Vec3(1.12f)).scale(0.8f, Vec3(1.f));
        a->addClip("ShotsWarning", warn);
        a->defaultClip = "idle";
    }
    // A level's goal line or a first-time hint, for a few seconds.
    // One line, clear of the subtitles below it; a long one is drawn smaller.
    p.hint = UiKit::panel(e, "Hint_obj", p.hud, Vec3(0.f, -140.f, -1.f), Vec2(1500.f, 80.f), 1.f);
    UiKit::text(e, "txtHint", p.hint, Vec2(0.f), "", 36.f, true, Color(1.f, 1.f, 1.f, 1.f), Vec2(1460.f, 70.f));
    p.hint->setActive(false);
    p.noMovesHint = UiKit::text(e, "NoMoves_hint", p.hud, Vec2(0.f, -350.f), "Out of moves: click a sphere",
                                40.f, true, kGold, Vec2(760.f, 56.f));
    {
        auto* a = p.noMovesHint->addComponent<Animation>();
        a->addClip("pulse", ContentKit::pulseClip(1.2f, 0.08f, WrapMode::Loop));
    }
    p.noMovesHint->setActive(false);
    // The gun's color and the loaded charge, beside the moves.
    p.gunColor = UiKit::image(e, "ColorIndicator", p.hud, Vec2(235.f, -470.f), Vec2(110.f),
                              Color(1.f, 1.f, 0.f, 1.f), "hud/ball");
    {
        auto* a = p.gunColor->addComponent<Animation>();
        a->playAutomatically = false;
        a->addClip("idle", ContentKit::pulseClip(1.2f, 0.06f, WrapMode::Loop));
        a->addClip("ShotsWarning", ContentKit::pulseClip(0.4f, 0.25f, WrapMode::Loop));
        a->addClip("powerup_ui", ContentKit::pulseClip(0.5f, 0.4f, WrapMode::Once));
        a->defaultClip = "idle";
    }
    csGlyphMark::overImage(e, p.gunColor, Vec2(72.f));
    p.chargeShock = UiKit::image(e, "Shock", p.hud, Vec2(235.f, -470.f), Vec2(110.f), Color(0.3f, 1.f, 1.f, 1.f), "bolt");
    p.chargeBomb = UiKit::image(e, "Bomb", p.hud, Vec2(235.f, -470.f), Vec2(110.f), Color(1.f, 0.35f, 0.2f, 1.f), "bomb");
    p.chargeColor = UiKit::image(e, "ColorShock", p.hud, Vec2(235.f, -470.f), Vec2(110.f), Color(1.f, 0.3f, 1.f, 1.f),
                                 "hud/burst");
    for (GameObject* g : {p.chargeShock, p.chargeBomb, p.chargeColor}) g->setActive(false);

    // On the desktop, an arrow at the HUD's edge towards a warning track's end out of view.
    if (!GameSceneContent::headsetControl) {
        registerDangerArrow(e);
        GameObject* arrow = UiKit::image(e, "DangerArrow", p.hud, Vec2(0.f), Vec2(110.f), kRed, "hud/danger_arrow");
        auto* a = p.hud->addComponent<csDangerArrow>();
        a->cam = p.camObj->getComponent<Camera>();
        a->arrow = arrow;
        arrow->setActive(false);
    }
}

// The gate and rocket panels that say what a goal asks, sliding away once read.
void buildGoalPanels(Engine& e, SceneParts& p) {
    p.gateInfo = UiKit::panel(e, "GateInfo_obj", p.hud, Vec3(-720.f, 330.f, -1.f), Vec2(440.f, 150.f), 1.f);
    UiKit::text(e, "title", p.gateInfo, Vec2(0.f, 42.f), "PORTAL GATE", 40.f, true, kCyan, Vec2(420.f, 48.f));
    UiKit::text(e, "txtGate", p.gateInfo, Vec2(0.f, -24.f), "Destroy as many spheres as it shows", 30.f, false,
                Color(0.9f, 0.95f, 1.f, 1.f), Vec2(410.f, 76.f))
        ->getComponent<UIText>()->wrap = true;
    {
        auto* a = p.gateInfo->addComponent<Animation>();
        a->playAutomatically = false;
        AnimationClip in(WrapMode::Once);
        in.smooth = true;
        in.position(0.f, Vec3(-1200.f, 330.f, -1.f)).position(0.6f, Vec3(-720.f, 330.f, -1.f));
        a->addClip("GateInfo_in", in);
        a->addClip("GateInfo_out", ContentKit::slideClip(Vec3(-720.f, 330.f, -1.f), Vec3(-1600.f, 330.f, -1.f)));
    }
    // Once read, the goal panels slide away, beyond the sides of even a 21:9 view: tracks
    // enter beneath them.
    p.gateInfo->addComponent<PlayClipAfter>("GateInfo_out", kGoalPanelSeconds);
    p.gateInfo->setActive(false);
    p.rocketInfo = UiKit::panel(e, "RocketInfo_obj", p.hud, Vec3(720.f, 330.f, -1.f), Vec2(440.f, 150.f), 1.f);
    UiKit::text(e, "title", p.rocketInfo, Vec2(0.f, 42.f), "ROCKET", 40.f, true, kRed, Vec2(420.f, 48.f));
    UiKit::text(e, "txtRocket", p.rocketInfo, Vec2(0.f, -24.f), "Destroy its color before it takes off", 30.f, false,
                Color(0.9f, 0.95f, 1.f, 1.f), Vec2(410.f, 76.f))
        ->getComponent<UIText>()->wrap = true;
    {
        auto* a = p.rocketInfo->addComponent<Animation>();
        a->playAutomatically = false;
        a->addClip("RocketInfo_out", ContentKit::slideClip(Vec3(720.f, 330.f, -1.f), Vec3(1600.f, 330.f, -1.f)));
    }
    p.rocketInfo->addComponent<PlayClipAfter>("RocketInfo_out", kGoalPanelSeconds);
    p.rocketInfo->setActive(false);
}

// The dialogs 16 units ahead, the fade screen and the tutorial pointer.
void buildDialogs(Engine& e, SceneParts& p) {
    GameObject* panel = nullptr;
    p.noAmo = window(e, "NoAmo_obj", p.camObj, Vec3(0.f, 0.f, 16.f), Vec2(900.f, 560.f), "NoAmo_open",
                     "NoAmo_close", &panel);
    UiKit::text(e, "title", panel, Vec2(0.f, 200.f), "OUT OF MOVES", 64.f, true, kGold, Vec2(860.f, 80.f));
    UiKit::text(e, "offer", panel, Vec2(0.f, 110.f), "Take 5 more moves?", 40.f, false, Color(0.9f, 0.95f, 1.f, 1.f),
                Vec2(860.f, 60.f));
    // What the player holds, read as jewelry: "You have", the gem, the number.
    GameObject* have = UiKit::text(e, "have", panel, Vec2(-210.f, 40.f), "You have", 36.f, false,
                                   Color(0.9f, 0.95f, 1.f, 1.f), Vec2(300.f, 56.f));
    have->getComponent<UIText>()->alignment = platform::TextAnchor::MiddleRight;
    UiKit::image(e, "gem", panel, Vec2(-28.f, 40.f), Vec2(50.f), Color(0.6f, 0.4f, 1.f, 1.f), "gem");
    p.totalJewelry = UiKit::text(e, "TotalJewelry", panel, Vec2(150.f, 40.f), "0", 44.f, true,
                                 Color(0.75f, 0.6f, 1.f, 1.f), Vec2(300.f, 56.f));
    p.totalJewelry->getComponent<UIText>()->alignment = platform::TextAnchor::MiddleLeft;
    UiKit::button(e, "btn_PayJewelry", panel, Vec2(-210.f, -80.f), Vec2(360.f, 110.f), "", kGold);
    p.jewelryInfo = UiKit::text(e, "Jewelry_info_txt", panel->find("btn_PayJewelry"), Vec2(0.f), "Not enough jewelry",
                                36.f, true, Color(1.f, 1.f, 1.f, 1.f), UiKit::labelBox(Vec2(360.f, 110.f)));
    UiKit::button(e, "btn_WatchAd", panel, Vec2(210.f, -80.f), Vec2(360.f, 110.f), "Watch an ad", kGreen);
    UiKit::button(e, "btn_CloseExtraAmo", panel, Vec2(0.f, -210.f), Vec2(300.f, 90.f), "No thanks", kRed);

    p.pause = window(e, "PauseScreen_obj", p.camObj, Vec3(0.f, 0.f, 16.f), Vec2(800.f, 520.f),
                     "PauseScreen_open", "PauseScreen_close", &panel);
    UiKit::text(e, "title", panel, Vec2(0.f, 170.f), "PAUSED", 72.f, true, kCyan, Vec2(760.f, 90.f));
    UiKit::button(e, "btn_Resume", panel, Vec2(0.f, 40.f), Vec2(420.f, 110.f), "Resume", kGreen);
    UiKit::button(e, "btn_Restart", panel, Vec2(-110.f, -78.f), Vec2(200.f, 96.f), "Restart", kGold);
    UiKit::button(e, "btn_Settings", panel, Vec2(110.f, -78.f), Vec2(200.f, 96.f), "Settings", kCyan);
    UiKit::button(e, "btn_Menu", panel, Vec2(0.f, -190.f), Vec2(420.f, 96.f), "Leave level", kRed);
    // Over the pause screen, which opens it.
    SettingsContent::build(e, p.camObj, 14.f);

    p.complete = window(e, "MissionComplete_obj", p.camObj, Vec3(0.f, 0.f, 16.f), Vec2(900.f, 600.f),
                        "MissionComplete_open", "MissionComplete_close", &panel);
    UiKit::text(e, "title", panel, Vec2(0.f, 210.f), "MISSION COMPLETE", 68.f, true, kGold, Vec2(860.f, 90.f));
    assistNote(e, panel, 150.f);
    p.completeStars = UiKit::starRow(e, panel, Vec2(0.f, 50.f), 170.f, 150.f, kGold);
    p.missionResult = UiKit::text(e, "txtMissionResult", panel, Vec2(0.f, -85.f), "", 44.f, true,
                                  Color(0.9f, 0.95f, 1.f, 1.f), Vec2(860.f, 56.f));
    UiKit::button(e, "btn_MissionComplete", panel, Vec2(0.f, -190.f), Vec2(420.f, 120.f), "Continue", kGreen);

    p.failed = window(e, "MissionFailed_obj", p.camObj, Vec3(0.f, 0.f, 16.f), Vec2(900.f, 560.f),
                      "MissionFailed_open", "", &panel);
    UiKit::text(e, "title", panel, Vec2(0.f, 200.f), "MISSION FAILED", 68.f, true, kRed, Vec2(860.f, 90.f));
    p.failReason = UiKit::text(e, "txtFailReason", panel, Vec2(0.f, 128.f), "", 40.f, false, Color(0.9f, 0.95f, 1.f, 1.f),
                               Vec2(860.f, 50.f));
    assistNote(e, panel, 86.f);
    UiKit::button(e, "btn_MissionFailed", panel, Vec2(0.f, 0.f), Vec2(420.f, 120.f), "Try again", kGold);
    UiKit::button(e, "btn_ExitMissionFailed", panel, Vec2(0.f, -150.f), Vec2(420.f, 110.f), "Back to the map", kCyan);

    // --- the fade screen, just in front of the eyes ---------------------------------------
    p.fade = UiKit::panel(e, "FadeScreen", p.camObj, Vec3(0.f, 0.f, 0.5f), Vec2(400.f, 240.f), 0.01f);
    p.fade->getComponent<UIPanel>()->setColor(Color(0.f, 0.f, 0.f, 1.f));
    p.fade->getComponent<UIPanel>()->edgeWidth = 0.f;
    p.fade->getComponent<UIPanel>()->cornerRadius = 0.f;
    {
        auto* a = p.fade->addComponent<Animation>();
        a->playAutomatically = false;
        a->addClip("black_fadeScreen_out", ContentKit::fadeFromBlackClip(1.f));
        a->addClip("black_fadeScreen_in", ContentKit::fadeClip(0.f, 1.f, 0.5f));
    }
    p.fade->setActive(false);

    // --- tutorial pointer -------------------------------------------------------------------
    p.clickMe = ContentKit::meshChild(e, "ClickMe_geo", nullptr, "cone", Material::additive(Color(1.f, 1.f, 1.f, 0.9f)),
                                      Vec3(0.f), Vec3(0.6f, 0.6f, 1.2f));
    p.clickMe->setActive(false);
}

// The enemy Lord, its portal and the points of its route.
void buildLordRoute(Engine& e, SceneParts& p) {
    p.mainPortal = e.createObject("MainPortal");
    p.mainPortal->transform().setPosition(Vec3(0.f, 14.f, 95.f));
    e.instantiate("LordPortal", Vec3(0.f), kIdentity, p.mainPortal);
    p.mainPortal->setActive(false);
    p.lordObj = e.instantiate("Lord", Vec3(0.f, 14.f, 95.f));
    const Vec3 routePoints[] = {{0.f, 14.f, 80.f}, {-38.f, 18.f, 90.f}, {30.f, 22.f, 100.f}, {-10.f, 28.f, 110.f},
                                {42.f, 10.f, 85.f}};
    for (int i = 0; i < 5; ++i) {
        GameObject* point = e.createObject("lord_point_" + std::to_string(i));
        point->transform().setPosition(routePoints[i]);
        point->transform().setRotation(LookRotation(Vec3(0.f, 0.f, 0.f) - routePoints[i]));
        p.route.push_back(point);
    }
}

// The goals (activated by the level when it has them) and the player's defence.
void buildGoals(Engine& e, SceneParts& p) {
    // High above the track, facing the player; the rocket stands on the gate's dock.
    p.gate = e.instantiate("PortalGate", Vec3(0.f, 30.f, 92.f));
    if (p.gate) p.gate->setActive(false);
    p.rocket = e.instantiate("Rocket", Vec3(24.f, 27.f, 95.f));
    if (p.rocket) p.rocket->setActive(false);
    // The player's defence rides on the ship.
    e.instantiate("Defence", p.player->transform().position(), kIdentity, p.player);
}

// The controllers, the level manager wired to every part, and the pointer input.
void wireLevelManager(Engine& e, SceneParts& p) {
    GameObject* buttons = e.createObject("Buttons");
    buttons->addComponent<csButtons>();
    GameObject* powerups = e.createObject("Powerup_manager");
    auto* pm = powerups->addComponent<csPowerup_manager>();
    pm->Ship = p.player;
    pm->ColorIndicator = p.gunColor;
    pm->Shock = p.chargeShock;
    pm->Bomb = p.chargeBomb;
    pm->ColorShock = p.chargeColor;

    GameObject* lmObj = e.createObject("LevelManager");
    auto* lm = lmObj->addComponent<LevelManager>();
    lm->usePowerUps = true;  // destroyed runs may leave pickups to shoot
    lm->cam = p.camObj;
    lm->_Player = p.player;
    lm->Portalgate = p.gate;
    lm->Rocket = p.rocket;
    if (p.lordObj) {
        lm->_Lord = p.lordObj->getComponent<csLord>();
        p.lordObj->setActive(false);
    }
    lm->MainPortal_obj = p.mainPortal;
    lm->FadeScreen = p.fade;
    lm->GateInfo_obj = p.gateInfo;
    lm->RocketInfo_obj = p.rocketInfo;
    lm->Health_bar = p.healthBar;
    for (int k = 0; k <= 10; ++k) lm->Health_bar_images.push_back("health_" + std::to_string(k));
    lm->Ui_Stars = p.stars;
    lm->Ui_Stars_GRP = p.starsGrp;
    lm->starProgress = p.starProgress;
    lm->txtShootsLeft = p.txtShoots;
    lm->ShootBtn = p.shootBtn;
    lm->ClickMe_geo = p.clickMe;
    lm->NoAmo_obj = p.noAmo;
    lm->Hint_obj = p.hint;
    lm->NoMoves_hint = p.noMovesHint;
    lm->TotalJewelry = p.totalJewelry;
    lm->Jewelry_info_txt = p.jewelryInfo;
    lm->PauseScreen_obj = p.pause;
    lm->MissionComplete_obj = p.complete;
    lm->MissionResult_txt = p.missionResult;
    lm->MissionComplete_Star = p.completeStars;
    lm->MissionFailed_obj = p.failed;
    lm->txtFailReason = p.failReason;
    lm->txtJewelry = p.txtJewelry;
    lm->Jewelry_ui = p.jewelryUi;
    lm->lord_position_list = p.route;

    // The pointer input comes after the level controller: the gun takes its first color
    // when it starts, and only once the level's definition exists is that a primary.
    GameObject* clickObj = e.createObject("Click");
    auto* click = clickObj->addComponent<csClick>();
    click->Controler_obj = p.controller;
    click->cam = p.camObj->getComponent<Camera>();
    click->Headset_Control = GameSceneContent::headsetControl;
    click->rimg_Shoot = p.gunColor->getComponent<UIImage>();
    click->anmShoot = p.gunColor->getComponent<Animation>();
    // What a shot of the gun's color would do to the sphere under the pointer.
    e.createObject("ShotPreview")->addComponent<csShotPreview>()->click = click;
    // The charge shown and heard while the player holds on the shoot button to pull.
    GunContent::buildPullCharge(e, p.shootBtn);
    // On the desktop the gun fires, and the pointer dot follows the mouse in its color.
    if (!GameSceneContent::headsetControl) {
        click->gun = GunContent::build(e, p.camObj, p.hud);
        if (auto* ctl = p.controller->getComponent<csControler>()) ctl->mouseAim = true;
    }
}

}  // namespace

void GameSceneContent::build(Engine& e) {
    registerHealthTextures(e);
    // The level's sounds are read with it, so that its first hits and explosions do not
    // wait for the disk and the decoder in the middle of play (the menu's music and the
    // narrator's menu chapters stay out).
    e.sounds().preload([](const std::string& name) {
        if (name.find('/') == std::string::npos) return name != "menu_music";
        for (const char* c : {"voice/computer_2", "voice/computer_4", "voice/computer_5", "voice/computer_6",
                              "voice/computer_7"})
            if (name == c) return true;
        return name.starts_with("voice/lord_");
    });

    // In this order: the objects are made (and start) in it.
    SceneParts p;
    AdsContent::addClient(e);
    AdsContent::addStatistics(e, true);
    buildRig(e, p);
    buildShip(e, p);
    buildPointer(e, p);
    buildHud(e, p);
    // The narrator speaks in levels too (the shots warning, extra shots, the kind of level,
    // the mission's end), with its subtitles on the view.
    if (GameObject* computer = e.instantiate("LevelComputer", Vec3(0.f), kIdentity, p.camObj))
        computer->transform().setLocalPosition(Vec3(0.f));
    buildGoalPanels(e, p);
    buildDialogs(e, p);
    buildLordRoute(e, p);
    buildGoals(e, p);
    wireLevelManager(e, p);
    UiKit::loadingSign(e);
}

void GameSceneContent::registerTemplates(Engine& engine) {
    // The enemy Lord: a dark hull with a face-like front and glowing eyes. Its speech
    // clips last as long as the lines it speaks.
    engine.templates().add("Lord", [](Engine& e) {
        GameObject* lord = e.createObject("Lord");
        auto* rb = lord->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setDrag(2.5f);
        rb->setAngularDrag(5.f);
        auto* c = lord->addComponent<csLord>();
        GameObject* geo = e.createObject("Lord_geo", lord);
        // Its face is on its front (+z), which it turns to the player when it stops to speak.
        Material hull = Material::lit(Color(0.3f, 0.17f, 0.36f), 0.05f);
        hull.setFloat("_RimStrength", 0.9f);
        const Material horn = Material::lit(Color(0.42f, 0.1f, 0.14f), 0.15f);
        const Material seam = Material::lit(Color(1.f, 0.2f, 0.55f), 1.6f);
        ContentKit::meshChild(e, "body", geo, "sphere", hull, Vec3(0.f), Vec3(9.f, 5.f, 7.f));
        ContentKit::meshChild(e, "crest", geo, "cone", horn, Vec3(0.f, 3.5f, 0.5f), Vec3(2.5f, 4.f, 2.5f));
        for (float side : {-1.f, 1.f}) {
            const std::string s = side < 0 ? "_L" : "_R";
            ContentKit::meshChild(e, "wing" + s, geo, "cube", hull, Vec3(side * 7.5f, -0.5f, -1.f), Vec3(7.f, 0.6f, 4.f));
            ContentKit::meshChild(e, "seam" + s, geo, "cube", seam, Vec3(side * 7.5f, -0.5f, 1.05f), Vec3(6.8f, 0.25f, 0.2f));
            ContentKit::meshChild(e, "horn" + s, geo, "cone", horn, Vec3(side * 3.2f, 2.2f, 1.2f), Vec3(1.f, 3.2f, 1.f))
                ->transform().setLocalRotation(EulerDegrees(20.f, 0.f, -side * 35.f));
            ContentKit::meshChild(e, "eye" + s, geo, "sphere", Material::lit(Color(1.f, 0.2f, 0.1f), 3.f),
                                  Vec3(side * 1.8f, 0.8f, 3.3f), Vec3(1.6f, 0.8f, 0.6f));
            // Angry brows, low at the middle, and a glow that carries the eyes across the distance.
            ContentKit::meshChild(e, "brow" + s, geo, "cube", horn, Vec3(side * 1.9f, 1.6f, 3.05f), Vec3(2.6f, 0.4f, 1.2f))
                ->transform().setLocalRotation(EulerDegrees(0.f, 0.f, side * 18.f));
            Material halo = Material::additive(Color(1.f, 0.25f, 0.1f, 0.55f));
            halo.setTexture("_MainTex", "glow");
            ContentKit::meshChild(e, "eye_glow" + s, geo, "quad", halo, Vec3(side * 1.8f, 0.8f, 3.7f), Vec3(4.f))
                ->transform().setLocalRotation(EulerDegrees(0.f, 180.f, 0.f));
        }
        GameObject* mouth = ContentKit::meshChild(e, "mouth", geo, "cube", Material::lit(Color(0.9f, 0.35f, 0.1f), 1.5f),
                                                  Vec3(0.f, -1.3f, 3.2f), kMouth);
        // The mouth burns with the loudness of what the Lord says (his lines hand their
        // voice over as they play).
        auto* glow = lord->addComponent<csAudioWave>(true);
        glow->Mat = mouth->getComponent<MeshRenderer>();
        glow->_emisionColor = Color(1.f, 0.42f, 0.12f, 1.f);
        c->voice_glow = glow;
        ContentKit::meshChild(e, "engine", geo, "sphere", Material::additive(Color(0.9f, 0.25f, 0.7f, 0.7f)), Vec3(0.f, 0.f, -3.4f),
                              Vec3(3.f, 1.8f, 1.2f));
        auto* a = geo->addComponent<Animation>();
        a->playAutomatically = false;
        auto speech = [](float seconds) {
            AnimationClip clip(WrapMode::Once);
            clip.smooth = true;
            // Scales are the mouth's own: it opens to three and a half times its height.
            const Vec3 open(kMouth.x, kMouth.y * 3.5f, kMouth.z);
            for (float t = 0.f; t < seconds; t += 0.3f) clip.scale(t, kMouth, "mouth").scale(t + 0.15f, open, "mouth");
            clip.scale(seconds, kMouth, "mouth");
            clip.setLength(seconds);
            return clip;
        };
        // Each clip lasts exactly as long as the generated line it mouths.
        auto line = [&e](const char* name, float fallback) { return GoalContent::lordLineSeconds(e, name, fallback); };
        a->addClip("hello_homan", speech(line("hello_homan", 3.2f)));
        a->addClip("universe_will_be_mine", speech(line("Universe_Will_Be_Mine", 3.6f)));
        a->addClip("you_think_you_defeated_me", speech(line("You_Think_You_Defeated_me", 3.4f)));
        a->addClip("faster_faster", speech(line("Faster_Faster", 2.f)));
        a->addClip("destry_him", speech(line("Destroy_Him", 1.8f)));
        a->addClip("atack", speech(line("Atack", 1.4f)));
        a->addClip("aaaarrr", speech(line("Arrr", 1.8f)));
        AnimationClip fly(WrapMode::Loop);
        fly.smooth = true;
        fly.rotation(0.f, EulerDegrees(0.f, 0.f, -4.f)).rotation(1.5f, EulerDegrees(0.f, 0.f, 4.f)).rotation(3.f, EulerDegrees(0.f, 0.f, -4.f));
        a->addClip("fly", fly);
        AnimationClip escape(WrapMode::ClampForever);
        escape.smooth = true;
        escape.position(0.f, Vec3(0.f)).position(2.f, Vec3(0.f, 40.f, 160.f)).scale(0.f, Vec3(1.f)).scale(2.f, Vec3(0.2f));
        a->addClip("escape", escape);
        c->Lord_geo = geo;
        geo->setActive(false);  // it shows itself when it comes through its portal
        return lord;
    });
    registerPortalFrames(engine);
    engine.templates().add("LordPortal", [](Engine& e) {
        GameObject* p = e.createObject("LordPortal");
        GameObject* ring = ContentKit::meshChild(e, "ring", p, "torus", Material::lit(Color(0.5f, 0.2f, 0.9f), 2.f),
                                                 Vec3(0.f), Vec3(14.f, 14.f, 3.f));
        auto* spin = ring->addComponent<csLocalRotation>();
        spin->axis = Vec3(0.f, 0.f, 1.f);
        spin->rotate_speed = 40.f;
        // The swirl inside turns through its pictures.
        GameObject* disc = ContentKit::meshChild(e, "disc", p, "quad", Material::additive(Color(0.4f, 0.15f, 0.8f, 0.6f)),
                                                 Vec3(0.f), Vec3(12.f));
        auto* swirl = disc->addComponent<csImageSeq>();
        for (int k = 0; k < kPortalFrames; ++k) swirl->seq.push_back("fx/portal_" + std::to_string(k));
        return p;
    });
}

}  // namespace quellix
