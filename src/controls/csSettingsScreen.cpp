/*
 * Holds the settings as data: each row has a label, a function that gives its value as text and
 * one that changes it by a step, both working on GameSettings::current. Arrow clicks and arrow
 * keys meet in changeRow, which runs the row's change and then changed(), where the settings are
 * applied, stored and redrawn by refresh(). The pages are built on Awake and again on open(),
 * because the control rows depend on the headset and on a view that turns. While open_ is false,
 * keys and clicks are ignored, except the click that opens the screen.
 */
#include "controls/csSettingsScreen.h"

#include <algorithm>

#include "model/GameSettings.h"
#include "model/LevelShared.h"
#include "input/mobile_fps_camera.h"
#include "model/events.h"
#include "platform/core/DisplayControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Services.h"
#include "platform/scene/Animation.h"
#include "platform/scene/UIRect.h"
#include "platform/services/Preferences.h"

namespace quellix {

namespace {

std::string onOff(bool on) { return on ? "On" : "Off"; }
std::string percent(int v) {
    std::string s = std::to_string(v);
    s += " %";
    return s;
}

// "+10", "+25"; "None" for no extra moves. (Appended: a literal put before a temporary
// string trips GCC 12's -Wrestrict at -O3.)
std::string extraMovesText(int n) {
    if (n == 0) return "None";
    std::string s = "+";
    s += std::to_string(n);
    return s;
}

// Steps through a list of allowed values, stopping at its ends.
int stepThrough(int v, std::initializer_list<int> allowed, int step) {
    const std::vector<int> list(allowed);
    auto it = std::find(list.begin(), list.end(), v);
    // A value outside the list counts as its first entry: with {100, 85, 70}, a stored 90 and step
    // 1 give 85. At 70, step 1 stays at 70.
    int i = it == list.end() ? 0 : static_cast<int>(it - list.begin());
    i = std::clamp(i + step, 0, static_cast<int>(list.size()) - 1);
    return list[static_cast<std::size_t>(i)];
}

// The clamp also catches values off the tens: 95 and step 1 make 105, which becomes 100.
int stepVolume(int v, int step) { return std::clamp(v + 10 * step, 0, 100); }

}  // namespace

// Built before the first open() so that page_ has a page to index and turnPage does not divide by
// zero.
void csSettingsScreen::Awake() { buildPages(); }

// Without services the screen behaves as on the desktop.
bool csSettingsScreen::inHeadset() const {
    const platform::Services* services = engine().services();
    return services && services->headsetDisplay;
}

// Searched for on each call, so no pointer to a view is kept from one use to the next.
mobile_fps_camera* csSettingsScreen::turnableView() const { return engine().findComponent<mobile_fps_camera>(); }

std::vector<csSettingsScreen::Setting> csSettingsScreen::controlRows() {
    GameSettings& s = GameSettings::current;
    // The step is ignored, so either arrow flips the value. The function holds a reference to the
    // setting itself, which must therefore outlive the pages.
    auto toggle = [](bool& b) { return [&b](int) { b = !b; }; };
    // Hand moves through the choices 0 to 2 and stops at the ends, so the cast back to HandChoice
    // stays in that range.
    std::vector<Setting> rows = {
        {"Hand",
         [&s] {
             return std::string(s.hand == HandChoice::Left    ? "Left"
                                : s.hand == HandChoice::Right ? "Right"
                                                              : "Automatic");
         },
         [&s](int step) { s.hand = static_cast<HandChoice>(std::clamp(static_cast<int>(s.hand) + step, 0, 2)); }},
        {"Play", [&s] { return std::string(s.seated ? "Seated" : "Standing"); }, toggle(s.seated)}};
    // Recentering: in the headset the view is put ahead of where the head is, as a held
    // back button does; on the desktop, where the view only turns by the arrow keys and
    // the gun's swipes, it turns back straight ahead. The menu's desktop view never
    // turns, so the row is there only where it does something.
    if (inHeadset() || turnableView())
        rows.push_back({"Recenter view", [this] { return std::string(recentered_ ? "Done" : "Press"); },
                        [this](int) { recenter(); }});
    // The gamepad's rows are the desktop's: in the headset the controller points.
    if (!inHeadset()) {
        // Moves in steps of 25 and stops at 25 and 300, so a step cannot bring the speed down to
        // zero.
        rows.push_back({"Gamepad pointer speed", [&s] { return percent(s.pointerSpeed); },
                        [&s](int step) { s.pointerSpeed = std::clamp(s.pointerSpeed + 25 * step, 25, 300); }});
        rows.push_back({"Held button repeats", [&s] { return onOff(s.repeatHeld); }, toggle(s.repeatHeld)});
    }
    return rows;
}

std::string csSettingsScreen::controlNotes() const {
    if (inHeadset()) return "Recenter also by holding the back button for a second.";
    return "Hand, seated or standing: in the headset.";
}

// Runs as the change function of the recenter row, so changeRow redraws the row afterward and
// shows the result.
void csSettingsScreen::recenter() {
    bool done = false;
    if (inHeadset()) {
        // inHeadset() has tested headsetDisplay; display is a separate pointer and needs its own
        // check.
        if (platform::Services* services = engine().services(); services && services->display)
            done = services->display->recenterView();
    } else if (mobile_fps_camera* view = turnableView()) {
        view->LookAhead();
        done = true;
    }
    if (!done) engine().log().write("Settings: there is no view to recenter");
    // changeRow cleared this flag just before, so the row says "Done" only if the view was really
    // turned.
    recentered_ = done;
}

void csSettingsScreen::buildPages() {
    GameSettings& s = GameSettings::current;
    auto toggle = [](bool& b) { return [&b](int) { b = !b; }; };
    auto volume = [](int& v) { return [&v](int step) { v = stepVolume(v, step); }; };
    // Replaces all the pages, so a reference to a page or row must not be kept across this call.
    // Controls is the longest, with five rows on a desktop whose view turns, which is just kRows.
    pages_ = {
        {"Sound",
         {{"Master volume", [&s] { return percent(s.masterVolume); }, volume(s.masterVolume)},
          {"Music", [&s] { return percent(s.musicVolume); }, volume(s.musicVolume)},
          {"Effects", [&s] { return percent(s.effectsVolume); }, volume(s.effectsVolume)},
          {"Voices", [&s] { return percent(s.voiceVolume); }, volume(s.voiceVolume)}},
         ""},
        {"Subtitles",
         {{"Subtitles", [&s] { return onOff(s.subtitles); }, toggle(s.subtitles)},
          {"Size", [&s] { return std::string(s.subtitleSize == 0 ? "Small" : s.subtitleSize == 1 ? "Medium" : "Large"); },
           [&s](int step) { s.subtitleSize = std::clamp(s.subtitleSize + step, 0, 2); }},
          {"Speaker's name", [&s] { return onOff(s.subtitleSpeaker); }, toggle(s.subtitleSpeaker)}},
         ""},
        {"Controls", controlRows(), controlNotes()},
        {"Display",
         {{"Window", [&s] { return std::string(s.fullscreen ? "Fullscreen" : "Windowed"); }, toggle(s.fullscreen)},
          {"Vsync", [&s] { return onOff(s.vsync); }, toggle(s.vsync)},
          {"Adaptive scene size", [&s] { return onOff(s.adaptiveResolution); }, toggle(s.adaptiveResolution)}},
         "Adaptive scene size draws the 3D scene smaller while frames run slow."},
        {"Comfort and assists",
         {{"Motion vignette", [&s] { return onOff(s.comfortVignette); }, toggle(s.comfortVignette)},
          {"Chain speed", [&s] { return percent(s.chainSpeedPercent); },
           [&s](int step) { s.chainSpeedPercent = stepThrough(s.chainSpeedPercent, {100, 85, 70}, step); }},
          {"Extra moves", [&s] { return extraMovesText(s.extraMoves); },
           [&s](int step) { s.extraMoves = stepThrough(s.extraMoves, {0, 10, 25}, step); }}},
         "Assists are off by default; a level played with one says so at its end."},
        {"More",
         {{"Play statistics", [&s] { return onOff(s.statistics); }, toggle(s.statistics)},
          {"Pause when focus is lost", [&s] { return onOff(s.pauseOnFocusLoss); }, toggle(s.pauseOnFocusLoss)},
          {"Color marks on spheres", [&s] { return onOff(s.colorGlyphs); }, toggle(s.colorGlyphs)},
          {"Shot preview", [&s] { return onOff(s.outcomePreview); }, toggle(s.outcomePreview)}},
         ""},
        {"Bindings",
         {},
         "Aim: mouse, gamepad left stick, or the controller\n"
         "Fire: left click or F, gamepad A or right trigger, controller trigger\n"
         "Next color: right click, wheel, E or Tab, gamepad X or RB, touchpad\n"
         "Mix the two colors: Space, gamepad Y or B\n"
         "Pull the chain: hold Shift, gamepad LB or the touchpad\n"
         "Turn the view: Left and Right arrows, gamepad directional pad\n"
         "Pause and back: Escape, gamepad Start or Back, controller menu\n"
         "Menus: arrow keys, gamepad directional pad or right stick\n"
         "Fullscreen: F11"},
    };
}

void csSettingsScreen::OnEnable() {
    whileEnabled(events::dClick.connect<&csSettingsScreen::dClick>(this));
}

void csSettingsScreen::OnDisable() {
    // A closed screen has not set the shared flag, so disabling one leaves it alone.
    if (open_) LevelShared::settingsOpen = false;
    open_ = false;
}

void csSettingsScreen::open() {
    // A second click on the settings button keeps the current page and does not replay the opening
    // animation.
    if (open_) return;
    open_ = true;
    LevelShared::settingsOpen = true;
    // The rows that do something here and now (the headset's, a view that turns).
    recentered_ = false;
    buildPages();
    page_ = 0;
    focus_ = 0;
    if (window) {
        window->setActive(true);
        if (auto* a = window->getComponent<platform::Animation>()) a->play("Settings_open");
    }
    refresh();
}

void csSettingsScreen::close() {
    if (!open_) return;
    open_ = false;
    LevelShared::settingsOpen = false;
    if (window) window->setActive(false);
}

void csSettingsScreen::turnPage(int step) {
    const int n = static_cast<int>(pages_.size());
    // The remainder of a negative number is negative in C++, hence the added n. With seven pages,
    // going back from page 0 gives -1, then 6; going on from page 6 gives 0.
    page_ = ((page_ + step) % n + n) % n;
    // The new page may have fewer rows, so the old focus could point past its end.
    focus_ = 0;
    refresh();
}

void csSettingsScreen::changeRow(int row, int step) {
    const Page& p = pages_[static_cast<std::size_t>(page_)];
    // The row may come from a button's name, and the Bindings page has no rows at all.
    if (row < 0 || row >= static_cast<int>(p.settings.size())) return;
    // Cleared before the change runs, since the recenter row sets it again; the other way round
    // "Done" would never show.
    recentered_ = false;
    p.settings[static_cast<std::size_t>(row)].change(step);
    changed();
}

// Applies the whole set after a change, not just the row that changed. Sound and controls are
// applied even without services; storing and the display settings each need their own service.
void csSettingsScreen::changed() {
    GameSettings& s = GameSettings::current;
    s.applySound(engine());
    s.applyControls(engine());
    if (platform::Services* services = engine().services()) {
        if (services->preferences) s.store(*services->preferences);
        if (services->display) {
            services->display->setFullscreen(s.fullscreen);
            services->display->setVsync(s.vsync);
            services->display->setAdaptiveResolution(s.adaptiveResolution);
            services->display->setComfortVignette(s.comfortVignette);
            services->display->setHandPreference(static_cast<int>(s.hand));
        }
    }
    refresh();
}

void csSettingsScreen::dClick(platform::GameObject* _clicked, platform::Color, const std::string&) {
    if (!_clicked) return;
    const std::string& name = _clicked->name();
    // An exact match, tested before open_ because this is the one click that must work while the
    // screen is closed.
    if (name == "btn_Settings") {
        open();
        return;
    }
    if (!open_) return;
    if (name == "btn_SettingsBack") {
        close();
    } else if (name == "settings_page_next") {
        turnPage(1);
    } else if (name == "settings_page_prev") {
        turnPage(-1);
    } else if (name.rfind("settings_inc_", 0) == 0 || name.rfind("settings_dec_", 0) == 0) {
        // The row is the last character of the name, so "settings_inc_3" means row 3 and only rows
        // 0 to 9 can be named.
        const int row = name.back() - '0';
        focus_ = row;
        // Character 9 is the first one after "settings_": the i of inc or the d of dec.
        changeRow(row, name[9] == 'i' ? 1 : -1);
    }
}

void csSettingsScreen::Update() {
    if (!open_) return;
    const platform::Input& in = engine().input();
    const auto& d = in.desktop;
    using K = platform::DesktopState;
    const int count = static_cast<int>(pages_[static_cast<std::size_t>(page_)].settings.size());
    if (d.keyPressed('\t')) turnPage(d.keyHeld(K::kKeyShift) ? -1 : 1);
    // Guards the remainders below against division by zero on a page of notes alone.
    if (count > 0) {
        if (d.keyPressed(K::kKeyDown)) focus_ = (focus_ + 1) % count;
        // Adding count - 1 steps back without going negative: with four rows, row 0 goes to 3.
        if (d.keyPressed(K::kKeyUp)) focus_ = (focus_ + count - 1) % count;
        if (d.keyPressed(K::kKeyRight)) changeRow(focus_, 1);
        if (d.keyPressed(K::kKeyLeft)) changeRow(focus_, -1);
    }
    // Set on each Update while open, so a focus moved by a click or a page turn shows without
    // refresh() dealing with it.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)].focus) rows[static_cast<std::size_t>(i)].focus->setActive(i == focus_ && count > 0);
}

void csSettingsScreen::LateUpdate() {
    const platform::Input& in = engine().input();
    if (open_ && (in.vr.backPressed || in.desktop.backPressed)) close();
}

void csSettingsScreen::refresh() {
    const Page& p = pages_[static_cast<std::size_t>(page_)];
    if (pageTitle) {
        std::string title = p.title;
        title += "  (";
        // page_ counts from 0 and the title from 1, so the first of seven pages reads "Sound
        // (1/7)".
        title += std::to_string(page_ + 1);
        title += '/';
        title += std::to_string(pages_.size());
        title += ')';
        pageTitle->setText(title);
    }
    if (notes) {
        notes->setText(p.notes);
        // Under the last row: a full page leaves one line's room above the Back button.
        platform::Transform& t = notes->transform();
        // Five rows put the notes at -282 and one to four at -215; with none they move up to -20
        // and get a height of 500 in place of 200.
        const bool full = p.settings.size() >= static_cast<std::size_t>(kRows);
        const bool alone = p.settings.empty();
        const float y = alone ? kNotesOnlyY : full ? kNotesFullY : kNotesY;
        t.setLocalPosition(platform::Vec3(t.localPosition().x, y, t.localPosition().z));
        if (platform::UIRect* r = notes->rect()) r->setSize(platform::Vec2(r->size().x, alone ? kNotesOnlyHeight : kNotesHeight));
    }
    // Goes by the wired rows, not the settings: a setting past the last wired row is not drawn.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool used = i < p.settings.size();
        if (rows[i].row) rows[i].row->setActive(used);
        // Must come before the lines below, which index p.settings with i.
        if (!used) continue;
        if (rows[i].label) rows[i].label->setText(p.settings[i].label);
        if (rows[i].value) rows[i].value->setText(p.settings[i].value());
    }
}

}  // namespace quellix
