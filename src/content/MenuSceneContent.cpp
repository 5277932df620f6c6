/*
 * Builds the whole main menu scene in code: the view and hand controller, the counters, dialogs,
 * narrator, star chest, backdrop and the map of clusters with their levels. registerAll comes
 * first, because build uses the pictures it paints and instantiates the "Computer" template it
 * adds. The build steps then run in a fixed order and pass their objects along in a MenuParts,
 * until wireMenu hands them to the menu controller and its timers. Much of the scene is made
 * hidden, with its animation clips already attached by name. The map's contents come from
 * MapDesign::shipped.
 */
#include "content/MenuSceneContent.h"

#include "content/AdsContent.h"
#include "platform/physics/Collider.h"
#include "services/csReward_Button.h"

#include <fstream>

#include "content/ContentKit.h"
#include "content/LevelLookContent.h"
#include "content/MapDesign.h"
#include "content/MenuArt.h"
#include "content/PlanetContent.h"
#include "content/SettingsContent.h"
#include "content/UiKit.h"
#include "controls/csButton.h"
#include "controls/csControler.h"
#include "effects/csAutoDestroy.h"
#include "effects/csSubtitle.h"
#include "menu/LevelCounter.h"
#include "menu/csBadge.h"
#include "menu/csCluster.h"
#include "menu/csComputer.h"
#include "effects/BeltSpawner.h"
#include "effects/csAudioWave.h"
#include "effects/csFogLayer.h"
#include "effects/csLookAtShip.h"
#include "menu/csLevel_Info.h"
#include "menu/csLevel_ui.h"
#include "menu/csMainMenu_2.h"
#include "menu/csMenuTimers.h"
#include "menu/csShip.h"
#include "menu/csStarChest.h"
#include "model/csGlyphMark.h"
#include "model/_Color.h"
#include "platform/core/AssetDirectory.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIPanel.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"

namespace quellix {

using namespace platform;

namespace {

// The interface's colors: cyan edges and accents, warm gold for rewards, soft white text.
const Color kCyan{0.35f, 0.85f, 1.f, 1.f};
const Color kGold{1.f, 0.8f, 0.25f, 1.f};
const Color kMagenta{1.f, 0.25f, 0.85f, 1.f};
const Color kText{0.92f, 0.96f, 1.f, 1.f};
const Color kDim{0.6f, 0.7f, 0.85f, 1.f};

// --- building blocks ---------------------------------------------------------------------

GameObject* image(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                  const Color& color, const std::string& texture = "", float depth = -0.5f) {
    GameObject* i = e.createObject(name, parent);
    // Smaller z is nearer to the player. The default of -0.5 therefore lifts the picture just in
    // front of its parent, and a positive depth puts it behind.
    i->transform().setLocalPosition(Vec3(pos, depth));
    i->addComponent<UIRect>(size);
    auto* img = i->addComponent<UIImage>(color, texture);
    // A plain plate gets corners of a fifth of its height, 6 for a 30 high bar. A textured picture
    // keeps square corners, so that rounding does not cut into it.
    img->cornerRadius = texture.empty() ? size.y * 0.2f : 0.f;
    return i;
}

// A hittable button: a tinted plate, a highlight that fades in on hover, a label.
GameObject* button(Engine& e, const std::string& name, GameObject* parent, const Vec2& pos, const Vec2& size,
                   const std::string& label, const Color& accent, float fontScale = 0.42f) {
    GameObject* b = e.createObject(name, parent);
    b->setTag("btn");
    b->transform().setLocalPosition(Vec3(pos, -1.f));
    auto* rect = b->addComponent<UIRect>(size);
    auto* plate = b->addComponent<UIImage>(Color(accent.r * 0.3f, accent.g * 0.3f, accent.b * 0.3f, 0.92f));
    plate->cornerRadius = size.y * 0.3f;
    rect->setHittable(true);
    // A frame, not a plate: the label is white too.
    GameObject* hover = image(e, "hover", b, Vec2(0.f), size + Vec2(14.f), Color(1.f, 1.f, 1.f, 0.f),
                              UiKit::hoverTexture(e), 0.3f);
    hover->getComponent<UIImage>()->cornerRadius = size.y * 0.34f;
    // The highlight starts disabled as well as with alpha 0; csButton gets its handle below. It
    // lies at depth 0.3, behind the plate, and is 14 larger in both directions, so it frames the
    // button.
    hover->getComponent<UIImage>()->setEnabled(false);
    image(e, "edge", b, Vec2(0.f, -size.y * 0.5f + 4.f), Vec2(size.x * 0.8f, 5.f), accent, "", -0.2f);
    // An empty label makes no text object. The chest's call button and the play button use this to
    // bring their own icon or text.
    if (!label.empty())
        UiKit::text(e, "label", b, Vec2(0.f), label, size.y * fontScale, true, kText, UiKit::labelBox(size));
    b->addComponent<csButton>()->HowerImg = hover->getComponent<UIImage>();
    return b;
}

// Automatic play is off because these objects carry clips for different moments, and several
// shrink their object to nothing.
Animation* animation(GameObject* o) {
    auto* a = o->addComponent<Animation>();
    a->playAutomatically = false;
    return a;
}

// from and to are absolute scales, not factors, so they have to match the scale the target was
// built with: a panel made at 0.02 needs a clip ending at 0.02, or it changes size when shown.
// path names a descendant to animate; empty means the object that holds the animation.
AnimationClip scaleClip(float from, float to, float seconds, bool hideAtEnd = false, const std::string& path = "") {
    AnimationClip c(WrapMode::Once);
    c.smooth = true;
    c.scale(0.f, Vec3(from), path).scale(seconds, Vec3(to), path);
    if (hideAtEnd) c.visible(0.f, true, path).visible(seconds, false, path);
    return c;
}

// The keys are absolute local positions, so at must be the object's own resting place or it jumps
// there when the clip starts. With height 12 and 1.6 seconds it is 12 up at 0.8 and back at 1.6.
// The clip loops; callers that want one pass change wrapMode.
AnimationClip bobClip(const Vec3& at, float height, float seconds, const std::string& path = "") {
    AnimationClip c(WrapMode::Loop);
    c.smooth = true;
    c.position(0.f, at, path).position(seconds * 0.5f, at + Vec3(0.f, height, 0.f), path).position(seconds, at, path);
    return c;
}

// The counters and offers of the top row: glass panels that pop in and out.
GameObject* hudGroup(Engine& e, const std::string& name, const Vec3& pos, const Vec2& size) {
    // The scale 0.02 given here is repeated in the clips below, both as the end of the two "in"
    // clips and as the base of the two pulses. Change them together. The "jewelry_ui" and "R_ui"
    // pairs are identical, so a group can be shown under either name.
    GameObject* g = UiKit::panel(e, name, nullptr, pos, size, 0.02f);
    Animation* a = animation(g);
    a->addClip("jewelry_ui_in", scaleClip(0.f, 0.02f, 0.4f));
    a->addClip("jewelry_ui_out", scaleClip(0.02f, 0.f, 0.3f));
    a->addClip("R_ui_in", scaleClip(0.f, 0.02f, 0.4f));
    a->addClip("R_ui_out", scaleClip(0.02f, 0.f, 0.3f));
    a->addClip("jewelry_add", ContentKit::pulseClip(0.5f, 0.25f, WrapMode::Once, 0.02f));
    a->addClip("power_add", ContentKit::pulseClip(0.5f, 0.25f, WrapMode::Once, 0.02f));
    g->transform().setLocalScale(0.f);  // off view until its in clip
    // Switched off as well as shrunk, so showing a group takes both activating it and playing an
    // "in" clip.
    g->setActive(false);
    return g;
}

// A dialog: a glass window with a title, a line of text and its buttons.
GameObject* dialog(Engine& e, const std::string& name, const std::string& title, const std::string& body,
                   const std::string& openClip, const std::string& closeClip) {
    // At scale 0.015 the window is 15 by 9 units. It stands at z 30, in front of the level grid at
    // 45 and the clusters at 70.
    GameObject* d = UiKit::panel(e, name, nullptr, Vec3(0.f, 0.f, 30.f), Vec2(1000.f, 600.f), 0.015f);
    UiKit::text(e, "title", d, Vec2(0.f, 200.f), title, 90.f, true, kCyan, Vec2(900.f, 110.f));
    // The name "text" is looked up later: buildDialogs and wireMenu both find the store notice's
    // body by it.
    GameObject* b = UiKit::text(e, "text", d, Vec2(0.f, 40.f), body, 46.f, false, kText, Vec2(860.f, 160.f));
    b->getComponent<UIText>()->wrap = true;
    Animation* a = animation(d);
    // The window opens from 0.6 of its size, 0.009 of 0.015, and closes to nothing. The clip names
    // come from the caller, so that the dialogs keep separate ones.
    a->addClip(openClip, scaleClip(0.009f, 0.015f, 0.5f));
    a->addClip(closeClip, scaleClip(0.015f, 0.f, 0.6f));
    d->setActive(false);
    return d;
}

// --- the narrator -----------------------------------------------------------------------------

// The computer's eye: a glowing orb low on the left that breathes while it speaks,
// beside the subtitle plate and under the map's lower row of clusters and their names.
void addEye(Engine& e, GameObject* root, csComputer* comp) {
    GameObject* eye = ContentKit::meshChild(e, "eye", root, "sphere", Material::lit(kCyan, 0.9f), Vec3(-17.f, -14.f, 34.f),
                                            Vec3(1.6f));
    ContentKit::meshChild(e, "halo", eye, "ring", Material::additive(Color(0.35f, 0.85f, 1.f, 0.6f)), Vec3(0.f), Vec3(2.2f));
    // The eye glows with the loudness of the voice.
    auto* wave = root->addComponent<csAudioWave>();
    // Two things act on the eye independently: the wave is given its renderer, with a quarter of
    // the cyan as emission color, and the clips below change its scale.
    wave->Mat = eye->getComponent<MeshRenderer>();
    wave->_emisionColor = Color(0.35f * 0.25f, 0.85f * 0.25f, 0.25f, 1.f);
    Animation* a = animation(root);
    // The animation sits on the narrator's root and reaches the eye through the path "eye". The
    // base of 1.6 in the three clips is the scale the eye was made with.
    a->addClip("intro", ContentKit::pulseClip(1.2f, 0.25f, WrapMode::Loop, 1.6f, "eye"));
    a->addClip("worp_seq", ContentKit::pulseClip(0.5f, 0.45f, WrapMode::Loop, 1.6f, "eye"));
    a->addClip("play_mission", ContentKit::pulseClip(0.8f, 0.3f, WrapMode::Loop, 1.6f, "eye"));
    comp->Computer_anm = a;
}

// In a level (inLevel) it has no eye, and its plate stands where the Lord's does, its foot
// above the moves button that the bottom of the level's view belongs to.
GameObject* makeComputer(Engine& e, bool inLevel) {
    GameObject* root = e.createObject("Computer");
    auto* voice = root->addComponent<AudioSource>();
    // Not spatial, so the voice does not fade or pan with the head's position.
    voice->spatial = false;
    voice->group = SoundGroup::Voice;
    auto* comp = root->addComponent<csComputer>();
    comp->Computer_audio = voice;
    // Builds the names "voice/computer_0" to "voice/computer_7"; the subtitle lines come from
    // their own text file.
    for (int i = 0; i < 8; ++i) comp->computer_clips.push_back("voice/computer_" + std::to_string(i));
    comp->subtitles = MenuSceneContent::narratorLines();

    if (!inLevel) addEye(e, root, comp);

    // Built tall enough for the longest line (the welcome, five rows), its foot low in the
    // view; on the desktop it takes the height of the line it shows, up to a quarter of the
    // view's height.
    const float foot = inLevel ? -12.3f : -14.7f;
    // A panel is placed by its centre, so half its height is added to the foot: 145 * 0.02 = 2.9,
    // which puts the menu's plate at y -11.8 for a foot at -14.7. The 145 is half of the 290 in
    // the size; change them together.
    GameObject* sub =
        UiKit::panel(e, "Subtitles", root, Vec3(0.f, foot + 145.f * 0.02f, 34.f), Vec2(1500.f, 290.f), 0.02f);
    GameObject* line = UiKit::text(e, "txtSubtitle", sub, Vec2(0.f), "", 44.f, false, kText, Vec2(1440.f, 280.f));
    line->getComponent<UIText>()->wrap = true;
    comp->txtSubtitle = line->getComponent<UIText>();
    comp->Subtitle_obj = sub;
    auto* style = sub->addComponent<csSubtitle>();
    style->speaker = "Computer";
    style->maxHeight = 480.f;
    style->text = comp->txtSubtitle;
    // The plate starts hidden, but the component sits on the root and keeps running without it.
    sub->setActive(false);
    return root;
}

// --- the star chest -----------------------------------------------------------------------------

// The chest's panel in the top row: the fill, its bar, and the call button.
void chestPanel(Engine& e, csStarChest& chest) {
    GameObject* grp = hudGroup(e, "StarChest_grp", Vec3(37.f, 22.5f, 50.f), Vec2(560.f, 220.f));
    // hudGroup left the panel inactive with scale 0. Only the first is undone, so it still cannot
    // be seen before an "in" clip has run.
    grp->setActive(true);  // the panel's clips decide whether it is on view
    GameObject* call = button(e, "StarChest", grp, Vec2(-150.f, 40.f), Vec2(220.f, 90.f), "", kGold);
    image(e, "icon", call, Vec2(0.f), Vec2(70.f), kGold, "menu/icon_star", -1.5f);
    GameObject* fill = UiKit::text(e, "txtStarChest", grp, Vec2(100.f, 40.f), "0 / 20", 64.f, true, kText, Vec2(300.f, 80.f));
    image(e, "barBack", grp, Vec2(0.f, -35.f), Vec2(420.f, 30.f), Color(0.05f, 0.07f, 0.16f, 0.9f));
    GameObject* bar = e.createObject("bar", grp);
    // The bar is anchored at its left edge, so it grows to the right. A full width of 100 times
    // 4.1 is 410, from -205 to 205, which leaves 5 of the 420 wide back showing at either end.
    // Width starts at 0.
    bar->transform().setLocalPosition(Vec3(-205.f, -35.f, -0.8f));
    bar->transform().setLocalScale(Vec3(4.1f, 1.f, 1.f));  // the bar's width runs 0..100
    bar->addComponent<UIRect>(Vec2(0.f, 25.f), Vec2(0.f, 0.5f));
    bar->addComponent<UIImage>(kGold);
    GameObject* progress = UiKit::text(e, "StarChest_ProgressInfo", grp, Vec2(0.f, -85.f), "Win stars to fill the chest", 34.f,
                                       false, kDim, Vec2(520.f, 50.f));
    GameObject* ready = UiKit::text(e, "StarChest_OpenInfo", grp, Vec2(0.f, -85.f), "The chest is full: open it!", 34.f, true,
                                    kGold, Vec2(520.f, 50.f));
    // Shares its place with the progress line above, so the two must not be on at once; the
    // progress line starts visible.
    ready->setActive(false);
    chest.StarChest_grp = grp;
    chest.txtStarChest = fill->getComponent<UIText>();
    chest.bar = bar->getComponent<UIRect>();
    chest.StarChest_ProgressInfo = progress;
    chest.StarChest_OpenInfo = ready;
}

// The backdrop and the glow behind the chest, close to the player.
void chestBackdrop(Engine& e, csStarChest& chest) {
    GameObject* bg = UiKit::panel(e, "BG", nullptr, Vec3(0.f, 0.f, 36.f), Vec2(1800.f, 1100.f), 0.025f);
    {
        Animation* a = animation(bg);
        a->addClip("chess_bg_in", scaleClip(0.f, 0.025f, 0.5f));
        a->addClip("chess_bg_out", scaleClip(0.025f, 0.f, 0.5f));
        // Stays active but at scale 0, so the in clip alone brings it up. At z 36 it stands behind
        // the glow at 33 and the chest at 31.
        bg->transform().setLocalScale(0.f);
    }
    // Made at scale 0 and grown to 16 by its clip, so it shows nothing until then.
    GameObject* glow = ContentKit::meshChild(e, "StarGlow_efect", nullptr, "quad", Material::additive(Color(1.f, 0.8f, 0.3f, 0.7f)),
                                             Vec3(0.f, -1.f, 33.f), Vec3(0.f));
    glow->getComponent<MeshRenderer>()->material().setTexture("_MainTex", "glow");
    {
        Animation* a = animation(glow);
        a->addClip("chest_glow_on", scaleClip(0.f, 16.f, 1.f));
        a->addClip("chest_glow_off", scaleClip(16.f, 0.f, 1.f));
    }
    chest.BG = bg;
    chest.StarGlow_efect = glow;
}

// The chest itself: its body, the lid and their clips.
void chestBox(Engine& e, csStarChest& chest) {
    GameObject* box = e.createObject("StarChest");
    box->transform().setPosition(Vec3(0.f, -2.f, 31.f));
    ContentKit::meshChild(e, "body", box, "cube", Material::lit(Color(0.45f, 0.2f, 0.7f), 0.2f), Vec3(0.f), Vec3(6.f, 3.2f, 3.6f));
    ContentKit::meshChild(e, "band", box, "cube", Material::lit(kGold, 0.5f), Vec3(0.f, 0.f, -1.85f), Vec3(6.2f, 0.5f, 0.1f));
    GameObject* lid = e.createObject("lid", box);
    // The lid's origin is its hinge: 1.6 is half the body's height and 1.8 half its depth, the
    // upper back edge. The mesh is pushed forward by the same 1.8, so turning the lid swings it
    // open instead of spinning it about its middle.
    lid->transform().setLocalPosition(Vec3(0.f, 1.6f, 1.8f));
    ContentKit::meshChild(e, "top", lid, "cube", Material::lit(Color(0.5f, 0.25f, 0.8f), 0.25f), Vec3(0.f, 0.5f, -1.8f),
                          Vec3(6.1f, 1.f, 3.7f));
    // Belongs to the box, not the lid, so it stays put when the lid opens.
    ContentKit::meshChild(e, "gemLock", box, "sphere", Material::lit(kGold, 0.8f), Vec3(0.f, 0.8f, -1.95f), Vec3(0.7f));
    {
        Animation* a = animation(box);
        a->addClip("intro", scaleClip(0.f, 1.f, 0.6f));
        // Starts from the position given to the box above; the two must agree, or the chest jumps
        // when it idles. The loop is turned into a single pass.
        AnimationClip idle = bobClip(Vec3(0.f, -2.f, 31.f), 0.4f, 2.f);
        idle.wrapMode = WrapMode::Once;
        a->addClip("idle", idle);
        AnimationClip idle2(WrapMode::Once);
        idle2.smooth = true;
        idle2.rotation(0.f, kIdentity).rotation(0.5f, EulerDegrees(0.f, 0.f, 6.f)).rotation(1.f, EulerDegrees(0.f, 0.f, -6.f))
            .rotation(1.5f, kIdentity);
        a->addClip("idle_2", idle2);
        // Holds its last key, so the lid stays open at -70 degrees after 0.4 seconds.
        AnimationClip open(WrapMode::ClampForever);
        open.smooth = true;
        open.rotation(0.f, kIdentity, "lid").rotation(0.4f, EulerDegrees(-70.f, 0.f, 0.f), "lid");
        a->addClip("open", open);
        // Begins and ends at the -70 degrees where "open" stops, with a kick to -85 between, so it
        // fits on an open lid; on a closed one it would snap open. "trow_last" is the same
        // movement under a second name.
        AnimationClip trow(WrapMode::ClampForever);
        trow.rotation(0.f, EulerDegrees(-70.f, 0.f, 0.f), "lid").rotation(0.15f, EulerDegrees(-85.f, 0.f, 0.f), "lid")
            .rotation(0.3f, EulerDegrees(-70.f, 0.f, 0.f), "lid");
        a->addClip("trow", trow);
        a->addClip("trow_last", trow);
    }
    box->setActive(false);
    chest.StarChest = box;
}

// The open and claim buttons.
void chestButtons(Engine& e, csStarChest& chest) {
    GameObject* btns = UiKit::panel(e, "ChestButtons", nullptr, Vec3(0.f, -8.5f, 30.f), Vec2(600.f, 200.f), 0.02f, false);
    // Both buttons are made at the same spot and switched off, so just one of them should be
    // active at a time. Their clips run from 0 to 1, not to 0.02, because the panel around them
    // already carries the small scale.
    auto chestButton = [&](const char* name, const char* label) {
        GameObject* b = button(e, name, btns, Vec2(0.f), Vec2(420.f, 130.f), label, kGold);
        Animation* a = animation(b);
        a->addClip("Btn_in", scaleClip(0.f, 1.f, 0.4f));
        a->addClip("btn_click", ContentKit::pulseClip(0.3f, 0.2f, WrapMode::Once, 1.f));
        b->setActive(false);
        return b;
    };
    GameObject* openBtn = chestButton("OpenChest", "OPEN");
    GameObject* claimBtn = chestButton("ClaimChest", "CLAIM");
    chest.Open_Btn = openBtn;
    chest.Claim_Btn = claimBtn;
}

// The three reward tokens the chest hands out, each with its amount.
void chestRewards(Engine& e, csStarChest& chest) {
    GameObject* rewards = UiKit::panel(e, "Rewards", nullptr, Vec3(0.f, 4.f, 30.f), Vec2(1000.f, 300.f), 0.02f, false);
    Handle<GameObject> tokens[3];
    Handle<UIText> amounts[3];
    for (int i = 0; i < 3; ++i) {
        // The tokens stand at -300, 0 and 300. The same x goes into the idle clip below; a shared
        // one would pull the three tokens onto one place.
        const float x = -300.f + 300.f * static_cast<float>(i);
        GameObject* r = e.createObject("reward_" + std::to_string(i + 1), rewards);
        r->transform().setLocalPosition(Vec3(x, 0.f, -1.f));
        r->addComponent<UIRect>(Vec2(200.f));
        image(e, "gem", r, Vec2(0.f, 30.f), Vec2(130.f), Color(0.55f, 0.45f, 1.f, 1.f), "menu/icon_gem");
        GameObject* t = UiKit::text(e, "R_text", r, Vec2(0.f, -70.f), "+25", 60.f, true, kGold, Vec2(220.f, 70.f));
        Animation* a = animation(r);
        a->addClip("reward_show", scaleClip(0.f, 1.f, 0.5f));
        // Names the clip to play when none is given; it does not start by itself, since
        // animation() turned automatic play off.
        a->defaultClip = "reward_show";
        AnimationClip idle = bobClip(Vec3(x, 0.f, -1.f), 12.f, 1.6f);
        idle.wrapMode = WrapMode::Once;
        a->addClip("reward_idle", idle);
        a->addClip("Reward_pop", scaleClip(1.f, 0.f, 0.3f));
        r->setActive(false);
        tokens[i] = r;
        amounts[i] = t->getComponent<UIText>();
    }
    // The component has three separate fields and no array, so the loop collects into arrays and
    // the handles are dealt out here by order, left to right.
    chest.reward_1 = tokens[0];
    chest.reward_2 = tokens[1];
    chest.reward_3 = tokens[2];
    chest.R1_text = amounts[0];
    chest.R2_text = amounts[1];
    chest.R3_text = amounts[2];
}

// The component sits on an otherwise empty root, and the panel, backdrop, box, buttons and rewards
// are objects of their own, not its children. Hiding or shrinking one of them therefore leaves the
// chest's logic and the other pieces alone.
void buildStarChest(Engine& e) {
    GameObject* root = e.createObject("StarChestRoot");
    auto* chest = root->addComponent<csStarChest>();
    chestPanel(e, *chest);
    chestBackdrop(e, *chest);
    chestBox(e, *chest);
    chestButtons(e, *chest);
    chestRewards(e, *chest);
}

// --- the map -----------------------------------------------------------------------------------

constexpr float kGridStep = 6.2f;
// World coordinates shared by the entries, the dark plate and the back panel. z 45 puts the grid
// well in front of the clusters at 70 and just behind the level card at 44.
const Vec3 kGridCenter{-6.f, 0.f, 45.f};

GameObject* levelEntry(Engine& e, GameObject* parent, int index, const MapDesign::Level& design) {
    // Five to a row, filled from the top left: index 7 is row 1, column 2, so x 0 and y 6.2 from
    // the grid's centre. An entry is 60 * 0.1 = 6 units wide, and the step of 6.2 leaves a gap of
    // 0.2.
    const int row = index / 5, col = index % 5;
    GameObject* entry = UiKit::panel(e, "Level", parent, Vec3((static_cast<float>(col) - 2.f) * kGridStep,
                                                              (2.f - static_cast<float>(row)) * kGridStep, 0.f),
                              Vec2(60.f, 60.f), 0.1f);
    entry->getComponent<UIPanel>()->cornerRadius = 12.f;
    // Nearly opaque: the cluster rings, their labels and the moon must not show through.
    entry->getComponent<UIPanel>()->setColor(Color::FromBytes(0x10, 0x18, 0x36, 245));
    entry->getComponent<UIPanel>()->edgeWidth = 1.5f;
    entry->getComponent<UIRect>()->setHittable(true);
    auto* ui = entry->addComponent<csLevel_ui>();
    // Sets the level's settings only. The number is no part of a design, so the text below starts
    // as "1" whatever the index.
    design.applyTo(*ui);
    ui->types_ar = {"menu/icon_track", "menu/icon_shoot", "menu/icon_mine", "menu/icon_bonus"};
    ui->Danger_Portal = "menu/icon_portal";
    ui->Danger_Rocket = "menu/icon_rocket";
    ui->Danger_Cage = "menu/icon_cage";
    ui->Danger_TglCage = "menu/icon_tglcage";
    ui->Danger_Jelly = "menu/icon_jelly";
    ui->Danger_Ring = "menu/icon_ring";
    ui->Danger_RingCage = "menu/icon_ringcage";
    ui->rimg_Level_Type = image(e, "type", entry, Vec2(0.f, 8.f), Vec2(22.f), kText, "menu/icon_track")
                              ->getComponent<UIImage>();
    ui->txt_Level = UiKit::text(e, "number", entry, Vec2(0.f, -12.f), "1", 14.f, true, kText, Vec2(56.f, 16.f))
                        ->getComponent<UIText>();
    // The level's best rating, lit from the left as everywhere else.
    ui->Stars = UiKit::starRow(e, entry, Vec2(0.f, -24.5f), 9.f, 8.f, kGold);
    // Six pips, 7 apart and centred, from -17.5 to 17.5. Color ids start at 1, hence i + 1. They
    // go into the list in that order, so position n holds color n + 1.
    for (int i = 0; i < 6; ++i) {
        GameObject* pip = image(e, "pip_" + std::to_string(i), entry, Vec2(-17.5f + 7.f * static_cast<float>(i), 23.f),
                                Vec2(5.f), _Color::GetByID(i + 1), "circle");
        csGlyphMark::overImage(e, pip, Vec2(5.f));
        ui->ColorRange_ar.push_back(pip);
    }
    // Four places down the right edge, at y 12, 3, -6 and -15. The portal icon is just what they
    // are made with; the danger icons are named in the fields above.
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = image(e, "danger_" + std::to_string(i), entry, Vec2(22.f, 12.f - 9.f * static_cast<float>(i)),
                                 Vec2(8.f), kGold, "menu/icon_portal");
        ui->Danger_list.push_back(slot->getComponent<UIImage>());
    }
    Animation* a = animation(entry);
    // 0.1 is the scale the entry's panel was made with, unlike the 0.02 of the other panels.
    a->addClip("level_pop_in", scaleClip(0.f, 0.1f, 0.25f));
    a->addClip("level_pop_out", scaleClip(0.1f, 0.f, 0.3f));
    return entry;
}

GameObject* cluster(Engine& e, GameObject* groups, int index, const MapDesign::Cluster& design) {
    // Four to a row, 26 apart: index 5 is row 1, column 1, at x -13, y -13. Rows after the first
    // share the lower height, so the layout is meant for up to eight clusters; the color blend
    // below divides by 7 for the same reason.
    const int row = index / 4, col = index % 4;
    const Vec3 pos(-39.f + 26.f * static_cast<float>(col), row == 0 ? 9.f : -13.f, 70.f);
    GameObject* c = e.createObject("Cluster_" + std::to_string(index + 1), groups);
    c->transform().setPosition(pos);
    c->addComponent<SphereCollider>(4.8f);

    // A swirl of nebula: a glowing core inside a glass shell, lit from the key light.
    const Color hue = Lerp(Color(0.45f, 0.35f, 1.f), Color(1.f, 0.45f, 0.6f), static_cast<float>(index) / 7.f);
    // The visible planet hangs under its own object so that the click and appear clips can scale
    // it by the path "body" without moving the label, the grid or the collider on the cluster
    // itself.
    GameObject* body = e.createObject("body", c);
    ContentKit::meshChild(e, "core", body, "sphere", Material::lit(hue, 0.6f), Vec3(0.f), Vec3(5.f));
    ContentKit::meshChild(e, "shell", body, "sphere", Material::glass(Color(hue.r, hue.g, hue.b, 0.35f)), Vec3(0.f), Vec3(9.f));
    ContentKit::meshChild(e, "orbit", body, "torus", Material::additive(Color(0.35f, 0.85f, 1.f, 0.5f)), Vec3(0.f),
                          Vec3(12.f, 12.f, 12.f))->transform().setLocalRotation(EulerDegrees(70.f, 0.f, 15.f));

    // The label turns to face the player's ship, so the clusters at the map's sides read
    // straight on: it hangs, turned round, off a pivot at the cluster's centre that looks
    // at the ship (a panel reads from behind its forward), and the ring round the cluster
    // stays centred on it.
    GameObject* pivot = e.createObject("label_pivot", c);
    pivot->addComponent<csLookAtShip>();
    GameObject* label = UiKit::panel(e, "label", pivot, Vec3(0.f, -7.6f, 3.f), Vec2(560.f, 200.f), 0.02f, false);
    // Turned round because the pivot points its forward at the ship, while a panel is read from
    // behind its forward.
    label->transform().setLocalRotation(EulerDegrees(0.f, 180.f, 0.f));
    GameObject* halo = image(e, "cluster_img", label, Vec2(0.f, 380.f), Vec2(640.f), csCluster::kOpenTint, "ring", 1.f);
    // A dark plate under the name and count: over the ringed planet's pale face they were
    // hard to read.
    GameObject* labelPlate = UiKit::image(e, "label_plate", label, Vec2(0.f, 15.f), Vec2(470.f, 150.f),
                                     Color::FromBytes(0x0b, 0x10, 0x26, 150));
    labelPlate->getComponent<platform::UIImage>()->cornerRadius = 40.f;
    UiKit::text(e, "name", label, Vec2(0.f, 50.f), design.name, 56.f, true, kText, Vec2(560.f, 70.f));
    GameObject* info = UiKit::text(e, "Cluster_Info", label, Vec2(0.f, -20.f), "0/25", 50.f, true, kCyan, Vec2(300.f, 60.f));
    // The lock and the ring sit 380 above the label's middle. At scale 0.02 that is 7.6 units,
    // which cancels the label's own drop of 7.6 and centres both on the cluster.
    GameObject* lock = image(e, "lock_img", label, Vec2(0.f, 380.f), Vec2(180.f), Color(1.f, 1.f, 1.f, 0.95f),
                             "menu/icon_lock", -2.f);

    // The entries, made before the cluster's own component so that they build their
    // designs in the start pass before the cluster hides them.
    GameObject* levels = e.createObject("Levels", c);
    // A world position, although the object is the cluster's child: the grids of different
    // clusters open at the same spot before the player, so two of them must not be on view
    // together.
    levels->transform().setPosition(kGridCenter);
    // The grid stands on a dark plate that dims the map behind it (a little farther than
    // the entries, so it is drawn first). Not among the entries: those are counted.
    GameObject* plate = UiKit::panel(e, "GridPlate", c, Vec3(0.f), Vec2(1720.f, 1720.f), 0.02f);
    plate->transform().setPosition(kGridCenter + Vec3(0.f, 0.f, 1.f));
    plate->getComponent<UIPanel>()->setColor(Color::FromBytes(0x05, 0x08, 0x16, 225));
    for (std::size_t i = 0; i < design.levels.size(); ++i) {
        GameObject* entry = levelEntry(e, levels, static_cast<int>(i), design.levels[i]);
        // Replaces the plain "Level" from levelEntry with the level's running number. It counts 25
        // per cluster whatever the list's length: the first entry of the second cluster, index 1,
        // is "Level_26".
        entry->setName("Level_" + std::to_string(index * 25 + static_cast<int>(i) + 1));
    }
    GameObject* backPanel = UiKit::panel(e, "BackPanel", c, Vec3(0.f), Vec2(400.f, 140.f), 0.02f, false);
    // The lowest row reaches 2 * 6.2 + 3 = 15.4 below the centre. The back panel is 2.8 high, so
    // at 18 down its top edge is at 16.6 and clears the entries.
    backPanel->transform().setPosition(kGridCenter + Vec3(0.f, -18.f, 0.f));
    GameObject* back = button(e, "btn_Cluster_Back", backPanel, Vec2(0.f), Vec2(360.f, 110.f), "BACK", kCyan);

    auto* cc = c->addComponent<csCluster>();
    Animation* a = animation(c);
    a->addClip("cluster_click", ContentKit::pulseClip(0.35f, 0.2f, WrapMode::Once, 1.f, "body"));
    a->addClip("cluster_apear", scaleClip(0.6f, 1.f, 0.4f, false, "body"));
    cc->anm = a;
    cc->Levels = levels;
    cc->cluster_img = halo->getComponent<UIImage>();
    cc->lock_img = lock->getComponent<UIImage>();
    cc->Cluster_Info = info->getComponent<UIText>();
    cc->back_obj = backPanel;
    cc->grid_plate = plate;
    // The back panel and the dark plate start off, as no cluster is open at first. The entries are
    // left on here, because they must have their start pass before the cluster hides them.
    backPanel->setActive(false);
    plate->setActive(false);
    (void)back;
    return c;
}

// --- the level info panel --------------------------------------------------------------------------

void buildLevelInfo(Engine& e) {
    // The component is on the root and the panel is its child, so the panel can be switched off
    // while the component goes on.
    GameObject* root = e.createObject("LevelInfo");
    auto* li = root->addComponent<csLevel_Info>();
    GameObject* info = UiKit::panel(e, "LevelInfo_panel", root, Vec3(25.f, 0.f, 44.f), Vec2(900.f, 1250.f), 0.02f);
    // The card stands 25 units to the right, so it is turned 18 degrees about the vertical.
    info->transform().setLocalRotation(EulerDegrees(0.f, 18.f, 0.f));
    // Dark enough that the clusters behind it do not show through its cards.
    info->getComponent<UIPanel>()->setColor(Color::FromBytes(0x08, 0x0c, 0x20, 250));
    GameObject* title = UiKit::text(e, "txtLevel", info, Vec2(0.f, 545.f), "LEVEL: 1", 96.f, true, kCyan, Vec2(820.f, 120.f));
    li->Stars = UiKit::starRow(e, info, Vec2(0.f, 452.f), 80.f, 60.f, kGold);
    // A row pairs a field of csLevel_Info, as a pointer to member, with what its card shows. One
    // loop can then build the cards and store their handles.
    struct Card {
        Handle<GameObject> csLevel_Info::*field;
        const char* name;
        const char* icon;
        const char* label;
    };
    const Card cards[] = {
        {&csLevel_Info::Card_Shoot, "Card_Shoot", "menu/icon_shoot", "Shoot the spheres that fly at you"},
        {&csLevel_Info::Card_Mine, "Card_Mine", "menu/icon_mine", "Clear every mine on the route"},
        {&csLevel_Info::Card_Portal, "Card_Portal", "menu/icon_portal", "Feed the portal gate"},
        {&csLevel_Info::Card_Rocket, "Card_Rocket", "menu/icon_rocket", "Stop the rocket before take-off"},
        {&csLevel_Info::Card_Ring, "Card_Ring", "menu/icon_ring", "Put out the lights of the rings"},
        {&csLevel_Info::Card_RingCage, "Card_RingCage", "menu/icon_ringcage", "Break the cages around rings"},
        {&csLevel_Info::Card_Jelly, "Card_Jelly", "menu/icon_jelly", "Space jelly grabs spheres"},
        {&csLevel_Info::Card_Cage, "Card_Cage", "menu/icon_cage", "Enemy cages lock spheres"},
        {&csLevel_Info::Card_ToggleCage, "Card_ToggleCage", "menu/icon_tglcage", "Cages that switch on and off"},
    };
    // The count has to match the table above; a card added there needs a 10 here. Rows are 92
    // apart and 80 high, from 390 down to -346, which leaves room above the two buttons at -520.
    for (int i = 0; i < 9; ++i) {
        const float y = 390.f - 92.f * static_cast<float>(i);
        GameObject* card = e.createObject(cards[i].name, info);
        card->transform().setLocalPosition(Vec3(0.f, y, -0.5f));
        card->addComponent<UIRect>(Vec2(800.f, 80.f));
        card->addComponent<UIImage>(Color(0.1f, 0.16f, 0.35f, 0.85f))->cornerRadius = 18.f;
        image(e, "icon", card, Vec2(-350.f, 0.f), Vec2(64.f), kGold, cards[i].icon, -0.8f);
        GameObject* t = UiKit::text(e, "text", card, Vec2(40.f, 0.f), cards[i].label, 40.f, false, kText, Vec2(680.f, 70.f));
        t->getComponent<UIText>()->alignment = TextAnchor::MiddleLeft;
        card->setActive(false);
        // Writes the handle into the field named by the table row, so the order of the rows
        // decides only where a card stands, not which field it fills.
        li->*(cards[i].field) = card;
    }
    button(e, "btn_PlayLevel", info, Vec2(-150.f, -520.f), Vec2(480.f, 140.f), "PLAY", kCyan);
    button(e, "btn_CloseLevelInfo", info, Vec2(300.f, -520.f), Vec2(200.f, 140.f), "X", kMagenta);
    Animation* a = animation(info);
    // Opens from 0.6 of the panel's scale 0.02 and closes to nothing.
    a->addClip("open_level_info", scaleClip(0.012f, 0.02f, 0.35f));
    a->addClip("close_level_info", scaleClip(0.02f, 0.f, 0.45f));
    li->info = info;
    li->txtLevel = title->getComponent<UIText>();
    info->setActive(false);
}

// --- the backdrop ------------------------------------------------------------------------------------

void buildBackdrop(Engine& e) {
    GameObject* key = e.createObject("KeyLight");
    key->transform().setRotation(LookRotation(Vec3(0.45f, -0.6f, 0.65f)));
    key->addComponent<Light>();
    GameObject* fill = e.createObject("FillLight");
    // Shines upward, against the key light's downward direction, with a third of full strength and
    // a blue cast, so that the shaded undersides do not go black.
    fill->transform().setRotation(LookRotation(Vec3(-0.3f, 0.7f, 0.6f)));
    auto* fl = fill->addComponent<Light>(Color(0.45f, 0.6f, 1.f, 1.f), 0.35f);
    (void)fl;

    GameObject* giant = e.createObject("Planet_Giant");
    giant->transform().setPosition(Vec3(-190.f, -80.f, 460.f));
    giant->transform().setRotation(EulerDegrees(12.f, 30.f, -8.f));
    // The base color is white because the texture carries the color; a tint here would be
    // multiplied into it.
    Material surface = Material::lit(Color(1.f, 1.f, 1.f), 0.05f);
    surface.setTexture("_MainTex", "menu/planet_giant");
    ContentKit::meshChild(e, "surface", giant, "sphere", surface, Vec3(0.f), Vec3(200.f));
    // Slightly larger than the surface, 208 against 200, so the glass shell shows as a thin rim.
    // The moon uses 48 against 46.
    ContentKit::meshChild(e, "atmosphere", giant, "sphere", Material::glass(Color(1.f, 0.8f, 0.6f, 0.18f)), Vec3(0.f), Vec3(208.f));
    // The ringed giant wears the rings of the levels' ringed planet, tipped a little more
    // toward the player.
    if (GameObject* rings = PlanetContent::addRings(e, giant, "saturn", 190.f))
        rings->transform().setLocalRotation(EulerDegrees(75.f, 0.f, 0.f));

    GameObject* moon = e.createObject("Planet_Moon");
    moon->transform().setPosition(Vec3(150.f, 85.f, 400.f));
    Material grey = Material::lit(Color(1.f, 1.f, 1.f), 0.03f);
    grey.setTexture("_MainTex", "menu/planet_moon");
    ContentKit::meshChild(e, "surface", moon, "sphere", grey, Vec3(0.f), Vec3(46.f));
    ContentKit::meshChild(e, "atmosphere", moon, "sphere", Material::glass(Color(0.7f, 0.85f, 1.f, 0.12f)), Vec3(0.f), Vec3(48.f));
    // The planets are far scenery and stay whole under the camera's haze; only the belt's
    // far rocks fade.
    for (GameObject* planet : {giant, moon}) {
        // Collects the renderers below both planets, including the giant's rings, which are
        // therefore added before this. The belt also hangs on the moon but is made afterwards, so
        // this loop does not take the haze from it.
        std::vector<MeshRenderer*> parts;
        planet->getComponentsInChildren(parts);
        for (MeshRenderer* m : parts) m->material().setFloat("_Fog", 0.f);
    }
    // A belt of rocks orbiting the moon, tipped towards the player.
    GameObject* beltObj = e.createObject("menu_belt", moon);
    beltObj->transform().setLocalRotation(EulerDegrees(-20.f, 0.f, 15.f));
    auto* belt = beltObj->addComponent<BeltSpawner>();
    belt->cubeTemplates = {"belt_rock_1", "belt_rock_2", "belt_rock_3", "belt_rock_4", "belt_rock_5"};
    belt->cubeDensity = 70;
    belt->seed = 31;
    // The moon's size is on its surface mesh, not on the object the belt hangs from, so these
    // radii are plain world units: the rocks circle 36 to 52 units from the moon's centre.
    belt->innerRadius = 36.f;
    belt->outerRadius = 52.f;
    belt->height = 4.f;
    belt->minOrbitSpeed = 2.f;
    belt->maxOrbitSpeed = 5.f;
    belt->minRotationSpeed = 10.f;
    belt->maxRotationSpeed = 40.f;
    belt->minScale = 0.6f;
    belt->maxScale = 2.2f;
}

// The objects the build steps make and the later steps wire together.
struct MenuParts {
    // Plain pointers for use while build runs; what has to last is copied into the components.
    // They start null, and wireMenu follows most of them without a check, so the steps that fill
    // them have to run before it.
    GameObject* menuObj = nullptr;
    csMenuTimers* timers = nullptr;
    csMainMenu_2* menu = nullptr;
    // the rig
    GameObject* player = nullptr;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    GameObject* controller = nullptr;
    GameObject* music = nullptr;
    GameObject* fade = nullptr;
    // the top row
    GameObject* jewelry = nullptr;
    GameObject* txtJewelry = nullptr;
    GameObject* txtJewelryAdd = nullptr;
    GameObject* power = nullptr;
    GameObject* txtPower = nullptr;
    GameObject* txtGain = nullptr;
    GameObject* txtPowerAdd = nullptr;
    GameObject* bonus = nullptr;
    GameObject* txtBonus = nullptr;
    GameObject* reward = nullptr;
    GameObject* txtAd = nullptr;
    GameObject* tutorial = nullptr;
    // the play button, the dialogs, the map
    GameObject* play = nullptr;
    GameObject* mission = nullptr;
    GameObject* noPower = nullptr;
    GameObject* noLevels = nullptr;
    GameObject* storeNotice = nullptr;
    GameObject* quit = nullptr;
    GameObject* hint = nullptr;
    GameObject* missing = nullptr;
    GameObject* groups = nullptr;
};

// The menu controller and its timers, then the backdrop.
void buildController(Engine& e, MenuParts& p) {
    p.menuObj = e.createObject("MainMenu");
    // The timers and the menu share one object and are joined here. Their text and group fields
    // stay unset until wireMenu, the last step that uses the parts.
    p.timers = p.menuObj->addComponent<csMenuTimers>();
    p.menu = p.menuObj->addComponent<csMainMenu_2>();
    p.menu->timers = p.timers;
    p.menu->Headset_Control = MenuSceneContent::headsetControl;
    buildBackdrop(e);
}

// The player's rig: the view, the hand controller and its pointer, the nose of the ship.
void buildRig(Engine& e, MenuParts& p) {
    p.player = e.createObject("Player");
    // The camera is the player's child, as are the ship's nose and the controller. Moving the
    // player, as the warp clip does, therefore carries them together.
    p.camObj = e.createObject("Main Camera", p.player);
    p.camObj->setTag("MainCamera");
    p.cam = p.camObj->addComponent<Camera>();
    p.cam->minAspect = 16.f / 9.f;  // the map and its panels are laid out for a wide screen
    // The moon's belt lies some 380 to 490 units out: its far side fades into space.
    p.cam->fog.color = p.cam->clearColor;
    // The moon's centre is about 436 units away and the belt reaches 52 to either side, so its
    // rocks lie between 384 and 488. Fading from 400 to 540 leaves the near ones clear and the far
    // ones partly faded.
    p.cam->fog.start = 400.f;
    p.cam->fog.end = 540.f;
    p.camObj->addComponent<csFogLayer>()->EnableFog = true;
    GameObject* nose = e.createObject("ship_nose", p.player);
    nose->transform().setLocalPosition(Vec3(0.f, -3.4f, 3.f));
    ContentKit::meshChild(e, "hull", nose, "sphere", Material::lit(Color(0.55f, 0.6f, 0.7f), 0.05f), Vec3(0.f), Vec3(1.6f, 0.5f, 3.2f));
    ContentKit::meshChild(e, "cockpit", nose, "sphere", Material::glass(Color(0.4f, 0.8f, 1.f, 0.6f)), Vec3(0.f, 0.35f, 0.4f),
                          Vec3(0.7f, 0.35f, 1.1f));
    {
        Animation* a = animation(p.player);
        // The bob is centred on the nose's own local position, set above; keep the two equal.
        a->addClip("player_idle", bobClip(Vec3(0.f, -3.4f, 3.f), 0.12f, 4.f, "ship_nose"));
        AnimationClip warp(WrapMode::ClampForever);
        // A slow push of 4 units in the first 0.6 seconds, then 156 more by 2.25. The clip holds
        // its end, so the view does not jump back when the movement is over.
        warp.position(0.f, Vec3(0.f)).position(0.6f, Vec3(0.f, 0.f, 4.f)).position(2.25f, Vec3(0.f, 0.f, 160.f));
        a->addClip("worp_drive_on_menu", warp);
    }
    p.controller = e.createObject("Controller", p.player);
    p.controller->transform().setLocalPosition(Vec3(0.25f, -0.3f, 0.3f));
    // Made without a parent, so it does not ride along with the hand or the head. 40 at scale 0.02
    // is 0.8 units across.
    GameObject* pointer = image(e, "Pointer", nullptr, Vec2(0.f), Vec2(40.f), Color(1.f, 1.f, 1.f, 0.9f), "glow");
    pointer->transform().setLocalScale(0.02f);
    auto* ctl = p.controller->addComponent<csControler>();
    ctl->Pointer = pointer;
    ctl->rimg = pointer->getComponent<UIImage>();
    ctl->cam = p.cam;
    ctl->afect_color = false;  // the menu has no gun color
    ctl->joystick_obj = ContentKit::controllerModel(e, p.player);
}

// The menu's music (started by the controller) and the black fade screen.
void buildMusicAndFade(Engine& e, MenuParts& p) {
    p.music = e.createObject("MasterAudio");
    auto* src = p.music->addComponent<AudioSource>("menu_music", true, false);
    src->spatial = false;
    src->group = SoundGroup::Music;
    src->volume = 0.55f;
    p.music->setActive(false);

    // Fixed to the camera, so it covers the view wherever the player looks. It is 4 units wide at
    // a distance of 0.6, which reaches about 73 degrees to either side.
    p.fade = UiKit::panel(e, "BlackFadeScreen", p.camObj, Vec3(0.f, 0.f, 0.6f), Vec2(400.f, 400.f), 0.01f, false);
    p.fade->addComponent<UIImage>(Color(0.f, 0.f, 0.f, 1.f));
    p.fade->addComponent<AudioSource>("fade_whoosh")->spatial = false;
    {
        Animation* a = animation(p.fade);
        a->addClip("black_fadeScreen_in", ContentKit::fadeClip(0.f, 1.f, 0.5f));
        a->addClip("black_fadeScreen_out_slow", ContentKit::fadeFromBlackClip(1.f));
    }
    // The plate is opaque black as built, so it has to be off until a fade is wanted.
    p.fade->setActive(false);
}

// The top row: the jewelry and power counters, the bonus and reward offers, the tutorial.
void buildTopRow(Engine& e, MenuParts& p) {
    // The row shares y 22.5 and z 50. Groups are 520 or 560 wide, 10.4 or 11.2 units, so the
    // counters end near x -17 and the bonus begins near 13; the logo, 22.5 wide, fits between
    // them.
    p.jewelry = hudGroup(e, "Jewelry_grp", Vec3(-38.f, 22.5f, 50.f), Vec2(520.f, 150.f));
    image(e, "icon", p.jewelry, Vec2(-180.f, 0.f), Vec2(90.f), Color(0.55f, 0.45f, 1.f, 1.f), "menu/icon_gem");
    p.txtJewelry = UiKit::text(e, "txtJewelry", p.jewelry, Vec2(40.f, 0.f), "0", 90.f, true, kText, Vec2(340.f, 100.f));
    // Sits above the counter and starts empty: room for the amount just gained, beside the running
    // total.
    p.txtJewelryAdd = UiKit::text(e, "txtJewelryAdd", p.jewelry, Vec2(60.f, 110.f), "", 60.f, true, kGold, Vec2(300.f, 70.f));

    p.power = hudGroup(e, "Power_grp", Vec3(-22.f, 22.5f, 50.f), Vec2(520.f, 150.f));
    image(e, "icon", p.power, Vec2(-180.f, 0.f), Vec2(90.f), kCyan, "menu/icon_power");
    p.txtPower = UiKit::text(e, "txtPower", p.power, Vec2(-40.f, 0.f), "5", 90.f, true, kText, Vec2(160.f, 100.f));
    p.txtGain = UiKit::text(e, "txtGainPower_Time", p.power, Vec2(130.f, 0.f), "Full", 46.f, false, kDim, Vec2(200.f, 60.f));
    p.txtPowerAdd = UiKit::text(e, "txtPowerAdd", p.power, Vec2(40.f, 110.f), "", 60.f, true, kGold, Vec2(300.f, 70.f));

    p.bonus = hudGroup(e, "Bonus_grp", Vec3(19.f, 22.5f, 50.f), Vec2(560.f, 150.f));
    button(e, "BonusLevel", p.bonus, Vec2(-130.f, 0.f), Vec2(260.f, 110.f), "BONUS", kGold);
    // Two lines' room: "METEOR ALERT" wraps instead of shrinking to a third of the countdown's size.
    p.txtBonus = UiKit::text(e, "txtBonus_Time", p.bonus, Vec2(140.f, 0.f), "", 44.f, true, kText, Vec2(260.f, 110.f));
    p.txtBonus->getComponent<UIText>()->wrap = true;

    // Hangs 6 units under the bonus offer at the same x, so both can be shown together.
    p.reward = hudGroup(e, "AD_Reward_grp", Vec3(19.f, 16.5f, 50.f), Vec2(560.f, 150.f));
    button(e, "AD_Reward", p.reward, Vec2(-130.f, 0.f), Vec2(260.f, 110.f), "+1 POWER", kCyan, 0.3f);
    p.txtAd = UiKit::text(e, "txtAdReward_Time", p.reward, Vec2(140.f, 0.f), "", 44.f, true, kText, Vec2(260.f, 60.f));

    p.tutorial = hudGroup(e, "Tutorial_grp", Vec3(-38.f, -22.f, 50.f), Vec2(520.f, 160.f));
    button(e, "Tutorial", p.tutorial, Vec2(0.f), Vec2(460.f, 120.f), "TUTORIAL", kCyan);

    // A way out that a mouse can see (Escape and the back button ask the same question).
    GameObject* quit = UiKit::panel(e, "Quit_grp", nullptr, Vec3(40.f, -23.f, 50.f), Vec2(280.f, 130.f), 0.02f);
    // A plain panel, not a hudGroup: it has no clips and is neither shrunk nor switched off, so
    // the way out is there from the start.
    button(e, "btn_Quit", quit, Vec2(0.f), Vec2(220.f, 90.f), "QUIT", kMagenta);
    // Settings beside it, there from the first frame.
    GameObject* settings = UiKit::panel(e, "Settings_grp", nullptr, Vec3(31.f, -23.f, 50.f), Vec2(320.f, 130.f), 0.02f);
    button(e, "btn_Settings", settings, Vec2(0.f), Vec2(280.f, 90.f), "SETTINGS", kCyan);
}

// The play button, the stars summary and the logo.
void buildPlayAndLogo(Engine& e, MenuParts& p) {
    GameObject* playPanel = UiKit::panel(e, "PlayPanel", nullptr, Vec3(0.f, -5.f, 40.f), Vec2(600.f, 240.f), 0.02f, false);
    // The button scales between 0 and 1 in its clips, so the holder panel around it carries the
    // 0.02. Its label is left empty because the text is made separately below and kept in
    // p.mission, for the menu to change.
    p.play = button(e, "Play", playPanel, Vec2(0.f), Vec2(520.f, 190.f), "", kCyan);
    p.mission = UiKit::text(e, "txtMissionText", p.play, Vec2(0.f), "PLAY", 96.f, true, kText, Vec2(500.f, 160.f));
    {
        Animation* a = animation(p.play);
        a->addClip("NewLevel_anm", scaleClip(0.f, 1.f, 0.6f));
        AnimationClip click(WrapMode::Once);
        click.smooth = true;
        // Swells to 1.2 by 0.15 seconds and is gone at 0.5. As the click ends at scale 0, the
        // button needs "NewLevel_anm" to be seen again.
        click.scale(0.f, Vec3(1.f)).scale(0.15f, Vec3(1.2f)).scale(0.5f, Vec3(0.f));
        a->addClip("Play_btn_click", click);
    }
    p.play->setActive(false);

    // A child of the menu object, because the clips below sit there and find the stars by the path
    // "StarsSummary/star_1" and so on. The names in both places must agree.
    GameObject* summary = UiKit::panel(e, "StarsSummary", p.menuObj, Vec3(0.f, 6.f, 38.f), Vec2(800.f, 300.f), 0.02f, false);
    for (int i = 0; i < 3; ++i)
        image(e, "star_" + std::to_string(i + 1), summary, Vec2(-250.f + 250.f * static_cast<float>(i), 0.f), Vec2(200.f),
              kGold, "menu/icon_star")
            ->transform()
            .setLocalScale(0.f);
    {
        Animation* a = animation(p.menuObj);
        // One clip for each rating, lighting the first n stars; the others have no keys and keep
        // scale 0.
        for (int n = 1; n <= 3; ++n) {
            AnimationClip c(WrapMode::Once);
            c.smooth = true;
            for (int i = 0; i < n; ++i) {
                const std::string path = "StarsSummary/star_" + std::to_string(i + 1);
                // The stars follow each other by 0.3 seconds. The third starts at 0.6, overshoots
                // to 1.2 at 0.85, settles to 1 at 1.0, and shrinks away with the others from 1.7
                // to 2.0. The three clips therefore last the same 2 seconds.
                const float t0 = 0.3f * static_cast<float>(i);
                c.scale(0.f, Vec3(0.f), path).scale(t0, Vec3(0.f), path).scale(t0 + 0.25f, Vec3(1.2f), path)
                    .scale(t0 + 0.4f, Vec3(1.f), path).scale(1.7f, Vec3(1.f), path).scale(2.f, Vec3(0.f), path);
            }
            a->addClip("StarsSumup_" + std::to_string(n), c);
        }
        p.menu->anm = a;
    }

    GameObject* badgeObj = e.createObject("Badge");
    auto* badge = badgeObj->addComponent<csBadge>();
    GameObject* logo = UiKit::panel(e, "Logo", badgeObj, Vec3(0.f, 21.f, 55.f), Vec2(900.f, 260.f), 0.025f);
    logo->getComponent<UIPanel>()->cornerRadius = 120.f;
    UiKit::text(e, "title", logo, Vec2(0.f, 15.f), "QUELLIX", 150.f, true, kCyan, Vec2(860.f, 180.f));
    UiKit::text(e, "subtitle", logo, Vec2(0.f, -90.f), "a sphere shooter among the stars", 38.f, false, kDim, Vec2(860.f, 50.f));
    {
        Animation* a = animation(logo);
        a->addClip("in", scaleClip(0.f, 0.025f, 0.8f));
        // One breath of 3 seconds around the logo's own scale of 0.025, played once, not looped.
        a->addClip("idle", ContentKit::pulseClip(3.f, 0.03f, WrapMode::Once, 0.025f));
        badge->anm = a;
    }
    badge->geo = logo;
    logo->setActive(false);
}

// The dialogs and the missing-controller notice.
void buildDialogs(Engine& e, MenuParts& p) {
    p.noPower = dialog(e, "OutOfPower", "OUT OF POWER",
                       "Power comes back by itself, one every half hour. Recharge now for 100 jewels?",
                                 "NoPower_open", "NoPower_close");
    // The smaller font scale makes room for a longer label: 130 * 0.34 is about 44, against 55
    // with the default.
    button(e, "btn_Recharge", p.noPower, Vec2(-190.f, -190.f), Vec2(420.f, 130.f), "RECHARGE 100", kGold, 0.34f);
    button(e, "btn_CloseNoPower", p.noPower, Vec2(250.f, -190.f), Vec2(300.f, 130.f), "LATER", kCyan);
    p.noLevels = dialog(e, "OutOfLevels", "ALL CLEAR",
                        "You have flown every mission there is. New systems are on their way.",
                                  "NoLevels_open", "NoLevels_close");
    button(e, "btn_Close_NoLevel_Info", p.noLevels, Vec2(0.f, -190.f), Vec2(320.f, 130.f), "OK", kCyan);
    // The answer to a click that can do nothing yet: a line over the map and a tick.
    p.hint = UiKit::panel(e, "Hint_obj", nullptr, Vec3(0.f, 9.f, 40.f), Vec2(1300.f, 110.f), 0.02f);
    UiKit::text(e, "txtHint", p.hint, Vec2(0.f), "", 48.f, true, kText, Vec2(1260.f, 90.f));
    // The tick's source sits on the hint panel itself, where wireMenu picks it up for the menu.
    p.hint->addComponent<AudioSource>("cage_hit", false, false);
    p.hint->setActive(false);
    p.quit = dialog(e, "QuitApp", "LEAVE QUELLIX?", "Your progress is saved.", "QuitApp_open",
                    "QuitApp_close");
    button(e, "btn_QuitApp", p.quit, Vec2(-190.f, -190.f), Vec2(320.f, 130.f), "QUIT", kMagenta);
    button(e, "btn_QuitMenu", p.quit, Vec2(190.f, -190.f), Vec2(320.f, 130.f), "STAY", kCyan);
    // Its text is the store's own account of what is wrong, with the file's path.
    p.storeNotice = dialog(e, "StoreNotice", "PROGRESS NOT SAVED", "", "StoreNotice_open", "StoreNotice_close");
    // Reshapes the dialog's ordinary body for a longer message: smaller letters and a box of 900
    // by 260. Its lower edge is then at 20 - 130 = -110, clear of the buttons, whose top is at
    // -150.
    if (GameObject* body = p.storeNotice->find("text")) {
        body->getComponent<UIText>()->setFontSize(38.f);
        body->transform().setLocalPosition(Vec3(0.f, 20.f, -1.f));
        body->getComponent<UIRect>()->setSize(Vec2(900.f, 260.f));
    }
    button(e, "btn_PlayUnsaved", p.storeNotice, Vec2(-185.f, -210.f), Vec2(520.f, 120.f), "PLAY WITHOUT SAVING", kGold,
           0.3f);
    button(e, "btn_QuitUnsaved", p.storeNotice, Vec2(280.f, -210.f), Vec2(280.f, 120.f), "QUIT", kMagenta);

    // At z 30 it stands in front of the map, like the dialogs, but it has no button and no clips.
    p.missing = UiKit::panel(e, "MissingController", nullptr, Vec3(0.f, 9.f, 30.f), Vec2(1100.f, 220.f), 0.015f);
    UiKit::text(e, "text", p.missing, Vec2(0.f), "Connect your controller to play", 64.f, true, kGold, Vec2(1040.f, 90.f));
    p.missing->setActive(false);
}

// The narrator (on the view) and the ship that flies to the chosen level.
void buildNarratorAndShip(Engine& e, MenuParts& p) {
    // Attached to the camera at local zero, so the positions inside makeComputer are measured from
    // the player's eye and the narrator stays in the same corner of the view.
    if (GameObject* computer = e.instantiate("Computer", Vec3(0.f), kIdentity, p.camObj))
        computer->transform().setLocalPosition(Vec3(0.f));

    GameObject* ship = e.createObject("MenuShip");
    const Vec3 home(-30.f, -14.f, 48.f);
    // The same vector places the ship and fills ship_home below, so the two agree from the first
    // frame.
    ship->transform().setPosition(home);
    ContentKit::meshChild(e, "hull", ship, "sphere", Material::lit(Color(0.7f, 0.75f, 0.85f), 0.05f), Vec3(0.f), Vec3(1.4f, 0.6f, 3.6f));
    ContentKit::meshChild(e, "wings", ship, "cube", Material::lit(Color(0.4f, 0.45f, 0.55f), 0.05f), Vec3(0.f, 0.f, -0.5f),
                          Vec3(4.4f, 0.1f, 1.2f));
    GameObject* engineGlow = ContentKit::meshChild(e, "engine", ship, "sphere", Material::additive(Color(0.4f, 0.8f, 1.f, 0.8f)),
                                                   Vec3(0.f, 0.f, -1.9f), Vec3(0.7f));
    auto* trail = engineGlow->addComponent<ParticleSystem>(128);
    // Particles are given off by distance, three a unit, and none by time, so the ship leaves a
    // trail in flight and nothing while it waits.
    trail->rateOverTime = 0.f;
    trail->rateOverDistance = 3.f;
    trail->lifetime = 0.6f;
    trail->startSpeed = 0.2f;
    trail->startColor = Color(0.5f, 0.85f, 1.f, 0.8f);
    ship->addComponent<csShip>()->ship_home = home;
}

// The chest, the level card and the map's clusters, as the shipped design lays them out.
void buildMap(Engine& e, MenuParts& p) {
    buildStarChest(e);
    buildLevelInfo(e);

    p.groups = e.createObject("ClusterGroups");
    p.groups->addComponent<LevelCounter>();
    // The first call reads the files. After a failed load the list may be short or empty; the loop
    // then makes fewer clusters and the rest of the menu is still built. A cluster's index decides
    // its place, its color and the numbers of its levels.
    const MapDesign& map = MapDesign::shipped(e.log());
    for (std::size_t i = 0; i < map.clusters.size(); ++i) cluster(e, p.groups, static_cast<int>(i), map.clusters[i]);
}

// The menu controller and its timers wired to every part.
void wireMenu(MenuParts& p) {
    p.menu->ClusterGroups = p.groups;
    p.menu->cam = p.cam;
    p.menu->Controler_obj = p.controller;
    p.menu->MissingController_obj = p.missing;
    p.menu->QuitApp_obj = p.quit;
    p.menu->Hint_obj = p.hint;
    // Used without a check, so the name has to stay the one buildDialogs gives the hint's text.
    p.menu->txtHint = p.hint->findInDescendants("txtHint")->getComponent<UIText>();
    p.menu->HintAudio = p.hint->getComponent<AudioSource>();
    p.menu->StoreNotice_obj = p.storeNotice;
    if (GameObject* body = p.storeNotice->find("text")) p.menu->txtStoreNotice = body->getComponent<UIText>();
    p.menu->txtMissionText = p.mission->getComponent<UIText>();
    p.menu->Player = p.player;
    p.menu->OutOfPower_obj = p.noPower;
    p.menu->OutOfLevels_obj = p.noLevels;
    p.menu->BlackFadeScreen_obj = p.fade;
    p.menu->MasterAudio = p.music;
    p.menu->PlayBtn = p.play;
    p.menu->Jewelry_grp = p.jewelry;
    p.menu->Power_grp = p.power;
    p.menu->Tutorial_grp = p.tutorial;

    // The timers get the text components themselves, while the groups around them are passed as
    // objects, since those are shown, hidden and animated as a whole.
    p.timers->txtPower = p.txtPower->getComponent<UIText>();
    p.timers->txtPowerAdd = p.txtPowerAdd->getComponent<UIText>();
    p.timers->txtGainPower_Time = p.txtGain->getComponent<UIText>();
    p.timers->txtJewelry = p.txtJewelry->getComponent<UIText>();
    p.timers->txtJewelryAdd = p.txtJewelryAdd->getComponent<UIText>();
    p.timers->txtAdReward_Time = p.txtAd->getComponent<UIText>();
    p.timers->txtBonus_Time = p.txtBonus->getComponent<UIText>();
    p.timers->Power_grp = p.power;
    p.timers->Jewelry_grp = p.jewelry;
    p.timers->AD_Reward_grp = p.reward;
    p.timers->Bonus_grp = p.bonus;
    // The hourly rewarded ad is offered, and its button follows the ad client's readiness.
    p.timers->useAdReward = true;
    // The ad component is added here, not in buildTopRow. It is given the button's plate, its
    // collider and the button itself, which have to exist by now.
    if (GameObject* adButton = p.reward->findInDescendants("AD_Reward")) {
        auto* rb = adButton->addComponent<csReward_Button>();
        rb->rimg = adButton->getComponent<UIImage>();
        rb->colider = adButton->getComponent<BoxCollider>();
        rb->Reward_Button = adButton;
    }
}

}  // namespace

// Read once, on the first call, and kept for the run. A missing file fails the first getline and
// gives an empty list, not an error. Blank lines are dropped and take no index, so they may be
// used freely to space the file.
const std::vector<std::string>& MenuSceneContent::narratorLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::ifstream in(platform::assetDirectory() / "sounds" / "voice" / "computer.txt");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(line);
        return out;
    }();
    return lines;
}

void MenuSceneContent::registerAll(Engine& engine) {
    // The pictures need the render world, the templates the registry. Adding a template only
    // stores the function that makes it; no object exists until it is instantiated.
    MenuArt::registerAll(engine.renderWorld());
    TemplateRegistry& t = engine.templates();
    // Both templates come from makeComputer; the flag decides whether there is an eye and how high
    // the subtitle plate stands.
    t.add("Computer", [](Engine& e) { return makeComputer(e, false); });
    t.add("LevelComputer", [](Engine& e) { return makeComputer(e, true); });
    LevelLookContent::registerWarp(engine);
    t.add("audio_jingle", [](Engine& e) { return ContentKit::oneShotSound(e, "audio_jingle", "chest_jingle", 0.9f, false); });
}

void MenuSceneContent::build(Engine& e) {
    // In this order: the objects are made (and start) in it.
    MenuParts p;
    // First because buildPlayAndLogo hangs the star summary on its object and sets the menu's
    // animation. buildRig must likewise precede the steps that attach to the camera: the fade, the
    // narrator and the settings.
    buildController(e, p);
    buildRig(e, p);
    buildMusicAndFade(e, p);
    buildTopRow(e, p);
    buildPlayAndLogo(e, p);
    buildDialogs(e, p);
    buildNarratorAndShip(e, p);
    buildMap(e, p);
    // Needs the parts of the steps above, so a new step that fills MenuParts belongs before it.
    // The settings, ads and loading sign below use no part but the camera object.
    wireMenu(p);
    SettingsContent::build(e, p.camObj, 16.f);
    AdsContent::addClient(e);
    AdsContent::addStatistics(e, false);
    UiKit::loadingSign(e);
}


}  // namespace quellix
