#pragma once
// The settings screen, the same in the menu and over a level's pause screen: pages of
// settings (sound, subtitles, controls, display, comfort and assists, the rest, and the
// list of bindings), each row a name, its value and two arrows. Every change applies at
// once and is written to the preferences file (model/GameSettings.h).
//
// It opens on a click of any button named "btn_Settings" and closes with its own Back
// button or the back input. With the mouse or the headset's pointer the arrows and the
// page arrows are clicked; with the keyboard (or a gamepad's directions, which arrive as
// the arrow keys: its directional pad and right stick) Up and Down choose a row, Left and
// Right change it, Tab turns the page; held, they repeat when the player has held buttons
// repeat. The Controls page has a recenter row in the headset and wherever the desktop
// view can be turned.
// While it is open, LevelShared::settingsOpen tells the level and the menu that the back
// input is the screen's.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/scene/UIText.h"

namespace quellix {

class mobile_fps_camera;

class csSettingsScreen : public platform::Component {
public:
    static constexpr int kRows = 5;
    // Where the notes stand on the panel: under four rows, or (one line) under five; a
    // page of notes alone (the bindings) has the rows' room for them, so that its list
    // is drawn at the notes' own size.
    static constexpr float kNotesY = -215.f, kNotesFullY = -282.f, kNotesOnlyY = -20.f;
    static constexpr float kNotesHeight = 200.f, kNotesOnlyHeight = 500.f;

    // Scene wiring (content builds these).
    platform::Handle<platform::GameObject> window;  // shown while open
    platform::Handle<platform::UIText> pageTitle, notes;
    struct RowParts {
        platform::Handle<platform::GameObject> row;  // hidden when a page has fewer rows
        platform::Handle<platform::UIText> label, value;
        platform::Handle<platform::GameObject> focus;  // the keyboard's highlight
    };
    std::vector<RowParts> rows;

    struct Setting {
        std::string label;
        std::function<std::string()> value;
        std::function<void(int step)> change;  // step -1 or +1
    };
    struct Page {
        std::string title;
        std::vector<Setting> settings;
        std::string notes;  // text below the rows (the bindings page is only this)
    };
    const std::vector<Page>& pages() const { return pages_; }

    bool isOpen() const { return open_; }
    int page() const { return page_; }
    int focusedRow() const { return focus_; }
    void open();
    void close();
    void turnPage(int step);
    // Changes a row of the current page as its arrows do.
    void changeRow(int row, int step);

    // Handler of events::dClick (connected while enabled).
    void dClick(platform::GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The back input closes the screen after every Update has seen it still open.
    void LateUpdate() override;

private:
    void buildPages();
    std::vector<Setting> controlRows();
    std::string controlNotes() const;
    bool inHeadset() const;
    mobile_fps_camera* turnableView() const;
    void recenter();
    void refresh();
    void changed();

    std::vector<Page> pages_;
    bool open_ = false;
    int page_ = 0;
    int focus_ = 0;
    bool recentered_ = false;  // the recenter row says "Done" until another change
};

}  // namespace quellix
