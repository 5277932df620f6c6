#pragma once
// Where the game keeps its files when the command line names no other place: progress
// under the user's data directory, preferences under the user's configuration directory
// (the XDG base directory convention). Relative XDG values are ignored, as the
// convention asks. Empty when neither the XDG variable nor a home directory is known.
#include <filesystem>

namespace quellix::platform {

// $XDG_DATA_HOME/quellix, or ~/.local/share/quellix.
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/quellix, or ~/.config/quellix.
std::filesystem::path defaultConfigDir();

}  // namespace quellix::platform
