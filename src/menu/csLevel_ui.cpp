/*
 * Turns one entry's design fields into a Level record, shows that design through icons, stars and
 * tints, and hands it on as text when the entry is clicked. build does the conversion: it resets
 * the record, reads progress from the settings store, draws the random colors and gathers the
 * hazard icons in the order the slots show them. Start runs it, and onClick runs it only when
 * there is no record yet, so a click does not normally redraw the colors. The hover growth in
 * Update is separate and depends on the flag set by onHover.
 */
#include "menu/csLevel_ui.h"

#include <algorithm>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/StarRow.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIText.h"

namespace quellix {

namespace {

// Falls in steps of 0.25 from 1.75 at L1 to 0.25 at L7. None gives -1, which build does not store
// because it tests for None first.
float shootInterval(csLevel_ui::Shooting_Level s) {
    switch (s) {
        case csLevel_ui::Shooting_Level::L1: return 1.75f;
        case csLevel_ui::Shooting_Level::L2: return 1.5f;
        case csLevel_ui::Shooting_Level::L3: return 1.25f;
        case csLevel_ui::Shooting_Level::L4: return 1.f;
        case csLevel_ui::Shooting_Level::L5: return 0.75f;
        case csLevel_ui::Shooting_Level::L6: return 0.5f;
        case csLevel_ui::Shooting_Level::L7: return 0.25f;
        case csLevel_ui::Shooting_Level::None: break;
    }
    return -1.f;
}

// The enumerator's value is the table index, so table and enum must keep the same order and
// length: L3 is 3 and gives 60.
float rocketTime(csLevel_ui::Rocket r) {
    static constexpr float times[] = {0.f, 120.f, 90.f, 60.f, 45.f, 30.f};
    return times[static_cast<int>(r)];
}

// Indexed by enumerator like rocketTime: None gives 0, L2 gives 40.
int gateSize(csLevel_ui::Gate g) {
    static constexpr int sizes[] = {0, 30, 40, 50, 60, 70};
    return sizes[static_cast<int>(g)];
}

}  // namespace

void csLevel_ui::OnEnable() {
    whileEnabled(events::dClick.connect<&csLevel_ui::onClick>(this));
    whileEnabled(events::dHover.connect<&csLevel_ui::onHover>(this));
}

void csLevel_ui::Start() {
    // Taken before the first Update, which places the entry relative to it. Taken later, it could
    // include some of the hover lift.
    home_position = transform().localPosition();
    build();
}

// Indices 0 to 4 stand for rings A to E; any other value, negative ones included, also yields ring
// E.
const csLevel_ui::Ring& csLevel_ui::ring(int i) const {
    switch (i) {
        case 0: return _ring_A;
        case 1: return _ring_B;
        case 2: return _ring_C;
        case 3: return _ring_D;
        default: return _ring_E;
    }
}

// Reuses the const lookup. Casting const away is allowed because this overload is reached only
// through a non-const object.
csLevel_ui::Ring& csLevel_ui::ring(int i) { return const_cast<Ring&>(static_cast<const csLevel_ui*>(this)->ring(i)); }

bool csLevel_ui::anyRing(Ring kind) const {
    for (int i = 0; i < 5; ++i)
        if (ring(i) == kind) return true;
    return false;
}

int csLevel_ui::planetIndex(const std::string& name) const {
    for (std::size_t i = 0; i < Planets_list.size(); ++i)
        if (Planets_list[i] == name) return static_cast<int>(i);
    return -1;
}

void csLevel_ui::build() {
    platform::Engine& e = engine();
    if (!_level) _level = gameObject().addComponent<Level>();
    Level& lv = *_level;
    lv.copyFrom(Level());  // a fresh record, also when the entry is built again
    // Icons are appended further down, so without this a second build would list them twice.
    Danger_Texture_list.clear();

    const platform::SettingsStore* store = e.settings();
    // Without a store the level counts as not completed. A value other than 0 or 1 leaves Passed
    // and the tint as they were.
    const int v = store ? store->getInt("lvl_" + std::to_string(Level_No)) : 0;
    if (v == 1) {
        Passed = true;
        if (rimg_Level_Type) rimg_Level_Type->setColor(kPassedTint);
    } else if (v == 0) {
        Passed = false;
        if (rimg_Level_Type) rimg_Level_Type->setColor(kOpenTint);
    }

    // Pulls a stored rating into the range of the star row: with three places, a stored 9 becomes
    // 3.
    Stars_Best = store ? std::clamp(store->getInt(StarRow::storeKey(Level_No)), 0, StarRow::kPlaces) : 0;
    StarRow::show(Stars, Stars_Best);

    lv.Level_Number = Level_No;
    lv.Passed = Passed;
    lv.Level_type = Level_Type;
    lv.Color_Range = Color_Range;
    lv.Path_ID = Path_ID;
    const LevelType type = lv.type();
    // Any other type keeps the amount of the fresh record.
    if (type == LevelType::Track) lv.Amo = 35;
    else if (type == LevelType::Shooting) lv.Amo = 45;
    else if (type == LevelType::Mine) lv.Amo = 25;
    lv.useJelly = useJelly;
    lv.useCage = useCage;
    lv.useToggleCage = useTglCage;
    // With None the record keeps its own default interval.
    if (_shoot_level != Shooting_Level::None) lv.ShtLvl_interval = shootInterval(_shoot_level);

    platform::Random& rnd = e.random();
    lv.Rocket_Time = rocketTime(_rocket);
    if (_rocket != Rocket::None) {
        lv.use_Rocket = true;
        Danger_Texture_list.push_back(Danger_Rocket);
    } else {
        lv.use_Rocket = false;
    }
    lv.Rocket_Amount = 7;
    lv.Rocket_Color = rnd.Range(1, Color_Range + 1);

    lv.Gate_All = gateSize(_gate);
    if (_gate != Gate::None) {
        lv.use_Gate = true;
        Danger_Texture_list.push_back(Danger_Portal);
    } else {
        lv.use_Gate = false;
    }

    // These pointers let one loop fill all five rings. The three tables must follow the A to E
    // order of ring(i) and kRingPlaces: a caged ring B sets RingB_Place to 10 and RingB_cage to 1.
    int* places[5] = {&lv.RingA_Place, &lv.RingB_Place, &lv.RingC_Place, &lv.RingD_Place, &lv.RingE_Place};
    int* colors[5] = {&lv.RingA_clr, &lv.RingB_clr, &lv.RingC_clr, &lv.RingD_clr, &lv.RingE_clr};
    int* cages[5] = {&lv.RingA_cage, &lv.RingB_cage, &lv.RingC_cage, &lv.RingD_cage, &lv.RingE_cage};
    for (int i = 0; i < 5; ++i) {
        // An absent ring keeps the fresh record's values and uses up no random draw.
        if (ring(i) == Ring::None) continue;
        *places[i] = kRingPlaces[i];
        *colors[i] = rnd.Range(1, Color_Range + 1);
        if (ring(i) == Ring::Caged) *cages[i] = 1;
    }

    // With an empty prefix, "3@0,10" and "5@1,20" become "3@0,10#5@1,20".
    for (std::size_t i = 0; i < MineLevel_list.size(); ++i) {
        if (i > 0) MineLevel += "#";
        MineLevel += MineLevel_list[i];
    }
    lv.MineLevel = MineLevel;

    // An index outside Planets_list gives an empty name instead of a read past the list.
    lv.planet = Planet >= 0 && Planet < static_cast<int>(Planets_list.size()) ? Planets_list[static_cast<std::size_t>(Planet)]
                                                                             : std::string();

    for (std::size_t i = 0; i < ColorRange_ar.size(); ++i)
        if (ColorRange_ar[i]) ColorRange_ar[i]->setActive(static_cast<int>(i) < Color_Range);

    // Rocket and portal were added above, so the full order is rocket, portal, cage, toggle cage,
    // jelly, ring, ring cage. A slot has no fixed meaning; it takes whichever icon comes next.
    if (useCage) Danger_Texture_list.push_back(Danger_Cage);
    if (useTglCage) Danger_Texture_list.push_back(Danger_TglCage);
    if (useJelly) Danger_Texture_list.push_back(Danger_Jelly);
    if (anyRing(Ring::Simple)) Danger_Texture_list.push_back(Danger_Ring);
    if (anyRing(Ring::Caged)) Danger_Texture_list.push_back(Danger_RingCage);

    // With three icons and five slots, slots 0 to 2 are shown and the rest hidden. Icons beyond
    // the last slot do not appear, and an unset slot still uses up its index, so its icon is
    // skipped.
    for (std::size_t i = 0; i < Danger_list.size(); ++i) {
        platform::UIImage* slot = Danger_list[i].get();
        if (!slot) continue;
        const bool used = i < Danger_Texture_list.size();
        if (used) slot->setTexture(Danger_Texture_list[i]);
        slot->gameObject().setActive(used);
    }

    // Level_Type counts from 1 and types_ar from 0. A type outside the list leaves the icon's
    // texture unchanged.
    if (rimg_Level_Type && Level_Type >= 1 && Level_Type <= static_cast<int>(types_ar.size()))
        rimg_Level_Type->setTexture(types_ar[static_cast<std::size_t>(Level_Type - 1)]);
    if (txt_Level) txt_Level->setText(std::to_string(Level_No));
}

void csLevel_ui::Update() {
    target_scale = isHovered ? hover_scale : home_scale;
    platform::Transform& t = transform();
    // Covers a fraction of the remaining way, so the change slows near its goal: a frame of 0.02 s
    // moves 5 percent.
    t.setLocalScale(platform::Lerp(t.localScale(), target_scale, engine().time().deltaTime() * 2.5f));
    const float span = hover_scale.x - home_scale.x;
    // How far x has come from home to hover, from 0 to 1: between 0.1 and 0.25, a scale of 0.175
    // gives 0.5 and so a lift of 0.75. Equal scales would mean a division by zero, so they give no
    // lift.
    const float grown = span != 0.f ? std::clamp((t.localScale().x - home_scale.x) / span, 0.f, 1.f) : 0.f;
    t.setLocalPosition(home_position - Vec3(0.f, 0.f, kHoverLift * grown));
}

// Hovering another object, or null, clears the flag, so no separate leave event is needed.
void csLevel_ui::onHover(GameObject* _hovered) { isHovered = _hovered == &gameObject(); }

void csLevel_ui::onClick(GameObject* _clicked, platform::Color, const std::string&) {
    if (_clicked != &gameObject()) return;
    events::dLevelSelected.raise(&gameObject());
    // Covers a click that arrives before Start has built the record, since the next line needs
    // one.
    if (!_level) build();
    LevelShared::lvl_json = _level->write();
    engine().log().writeParts("UI LEVEL JSON: ", LevelShared::lvl_json);
}

}  // namespace quellix
