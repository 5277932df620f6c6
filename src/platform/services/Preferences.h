#pragma once
// User preferences that are not game progress (volumes, window mode, hand, subtitles):
// a small "key=value" text file, "preferences.cfg" in the configuration directory, that a
// person can read and edit.
//
// Every set rewrites the whole file atomically (a temporary file, synced, renamed over the
// old one), so the file on disk is always either the old or the new version. A file that
// cannot be understood is reported with its line number and ignored as a whole: the game
// runs on defaults and the file stays on disk untouched until the next successful save,
// which first keeps a copy of it as "preferences.cfg.bad".
//
// Values are kept as text; the typed reads parse it. A value that does not parse as the
// type asked for reads as the default, with a log line. Keys are letters, digits and
// "_", "-", ".". Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quellix::platform {

class Log;

class Preferences {
public:
    // Loads dir/"preferences.cfg" if it exists. False (with a log line) when the file
    // exists but cannot be read or understood; the preferences then start from defaults.
    // The log must outlive the object.
    bool open(const std::filesystem::path& dir, Log& log);
    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    bool getBool(std::string_view key, bool def = false) const;
    std::string getString(std::string_view key, std::string def = "") const;
    bool hasKey(std::string_view key) const;

    // The new value applies at once, for this run at least. True when it also reached the
    // file (or when no file was opened); false with a log line when the save failed or the
    // key or value cannot be stored.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setBool(std::string_view key, bool value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

private:
    bool set(std::string_view key, std::string value);
    bool load(const std::string& text);
    bool save();
    void logLine(std::string_view a, std::string_view b = {}, std::string_view c = {}) const;
    void logUnparsable(std::string_view key, const std::string& text, const char* wanted) const;

    Log* log_ = nullptr;
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool keepDamagedCopy_ = false;
};

}  // namespace quellix::platform
