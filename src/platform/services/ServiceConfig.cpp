/*
 * Turns "key = value" lines into a key-to-text map and parses that text again on each typed read.
 * readFile() loads a whole file into memory and hands it to readText(), which stores the lines in
 * values_. Merging files means reading them in the order standardFiles() gives, since a later
 * value simply replaces an earlier one. The numeric and bool getters fall back to the caller's
 * default and, given a log, name the key but not the stored text.
 */
#include "platform/services/ServiceConfig.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/AssetDirectory.h"
#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

// '\r' is in the set so that lines ending in CRLF parse like the others. The result is a view into
// the text of s.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool validKey(std::string_view k) {
    if (k.empty()) return false;
    for (char c : k)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

}  // namespace

std::vector<std::filesystem::path> ServiceConfig::standardFiles(const std::filesystem::path& userConfigDir) {
    std::vector<std::filesystem::path> files;
    if (!assetDirectory().empty()) files.emplace_back(assetDirectory() / "config" / kFileName);
    files.emplace_back(std::filesystem::path("/etc/quellix") / kFileName);
    if (!userConfigDir.empty()) files.emplace_back(userConfigDir / kFileName);
    return files;
}

bool ServiceConfig::isSecret(std::string_view key) {
    // Matches anywhere in the key, so "keyboard" counts as secret just as "api.token" does.
    for (std::string_view word : {"pass", "secret", "token", "key"})
        if (key.find(word) != std::string_view::npos) return true;
    return false;
}

bool ServiceConfig::readFile(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that exists but would not open has the fail bit set without end-of-file, which is the
    // case tested here.
    if (!in && !in.eof()) {
        log.writeParts("services: cannot read ", file.string(), "; its settings are not used");
        return false;
    }
    return readText(text.str(), file.string(), log);
}

bool ServiceConfig::readText(std::string_view text, std::string_view name, Log& log) {
    bool ok = true;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? line : trim(line.substr(0, eq));
        // The message gives the line number but not the text, as a mistyped line could hold a
        // secret.
        if (eq == std::string_view::npos || !validKey(key)) {
            log.writeParts("services: ", name, " line ", std::to_string(lineNo),
                           ": not a \"key = value\" line; skipped");
            ok = false;
            continue;
        }
        // Only the first '=' splits, so "a = b = c" stores "b = c" under "a". An empty value is
        // stored too: has() is then true, while the numeric and bool getters return the default.
        values_[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return ok;
}

std::string ServiceConfig::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

int ServiceConfig::getInt(std::string_view key, int def, Log* log) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return def;
    int v = 0;
    const auto& s = it->second;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12" is 12, but "12px", "1.5" and "+12" fail, as does a
    // number too large for int.
    if (ec != std::errc() || end != s.data() + s.size()) {
        if (log) log->writeParts("services: \"", key, "\" is not a whole number; ", std::to_string(def), " is used");
        return def;
    }
    return v;
}

double ServiceConfig::getDouble(std::string_view key, double def, Log* log) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return def;
    const auto& s = it->second;
    double v = 0;
    // from_chars ignores the locale, so the decimal sign is '.' on every system.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) {
        if (log) log->writeParts("services: \"", key, "\" is not a number; the default is used");
        return def;
    }
    return v;
}

bool ServiceConfig::getBool(std::string_view key, bool def, Log* log) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return def;
    const auto& s = it->second;
    if (s == "true" || s == "yes" || s == "on" || s == "1") return true;
    if (s == "false" || s == "no" || s == "off" || s == "0") return false;
    if (log) log->writeParts("services: \"", key, "\" is not true or false; ", def ? "true" : "false", " is used");
    return def;
}

}  // namespace quellix::platform
