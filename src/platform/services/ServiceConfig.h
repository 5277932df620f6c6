#pragma once
// The settings of the outside services (advertising, statistics, web requests): ids,
// placement names, addresses and the pass phrase, none of which belong in the code.
//
// "services.cfg" files of "key = value" lines ('#' starts a comment line) are read in
// order, each later one overriding keys of the earlier: the defaults shipped with the
// game (assets/config), the system-wide file (/etc/quellix), then the player's own file
// in the configuration directory. A missing file is skipped; a line that is not
// "key = value" is reported with its file and line number and skipped, the rest of the
// file still counts. Values named secret (see isSecret) are never written to the log.
// The game never writes these files.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::platform {

class Log;

class ServiceConfig {
public:
    static constexpr const char* kFileName = "services.cfg";

    // The files the game reads, in order: shipped defaults, system-wide, the player's.
    static std::vector<std::filesystem::path> standardFiles(const std::filesystem::path& userConfigDir);

    // Reads one file over what is there. False (with a log line) when it exists but
    // cannot be read or has bad lines; a missing file is true and changes nothing.
    bool readFile(const std::filesystem::path& file, Log& log);
    // The same from text (the name is used in messages).
    bool readText(std::string_view text, std::string_view name, Log& log);
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    std::string getString(std::string_view key, std::string def = "") const;
    int getInt(std::string_view key, int def, Log* log = nullptr) const;
    double getDouble(std::string_view key, double def, Log* log = nullptr) const;
    bool getBool(std::string_view key, bool def, Log* log = nullptr) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }

    // Keys whose values must stay out of logs and messages (pass phrases, keys, tokens).
    static bool isSecret(std::string_view key);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace quellix::platform
