#pragma once
// The text of a mine level's layout: mine descriptions separated by "#", each
// "<model>@<colors>". The model names the template "mines/Mine_<model>"; the colors are
// color ids (1 to 6) in chain order, or "0,<count>" for that many random colors of the
// level's range (entries after the count are ignored).
#include <string>
#include <string_view>
#include <vector>

namespace quellix {

class MineLayout {
public:
    // One mine description read: its model and either its color ids or a random count.
    struct Mine {
        std::string model;
        std::string colors;
        bool random = false;
        int count = 0;
        std::vector<int> ids;
        // Spheres the mine's chain starts with.
        int spheres() const { return random ? count : static_cast<int>(ids.size()); }
    };

    // The descriptions of a layout text, in visiting order (a text without "#" is one).
    static std::vector<std::string> split(std::string_view layout);
    // How many descriptions the text holds, without copying them.
    static std::size_t count(std::string_view layout);
    // False with a plain reason when the description is malformed. How many spheres fit
    // is a matter of the mine's track, checked when it is made.
    static bool parse(std::string_view description, Mine& out, std::string& error);
};

}  // namespace quellix
