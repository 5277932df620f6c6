/*
 * Keeps preferences as a map of text values, mirrored in a file with one key=value pair per line.
 * open() picks the file and reads all of it or nothing, so it comes before any change that should
 * last. The typed getters parse the text on each call and fall back to the caller's default; the
 * setters turn their value into text and go through set(), which checks the key, changes the map
 * and has save() rewrite the file. A file that open() could not read is copied aside before the
 * first save replaces it.
 */
#include "platform/services/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

// Keeps out the characters that have a meaning in the file: "=" ends a key, "#" starts a comment
// line and a line break ends the entry.
bool validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Line breaks and backslashes are escaped so that every value stays on its own line.
std::string escape(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        switch (c) {
            // The backslash is escaped too, or a value holding a real backslash followed by the
            // letter n would read back as a line break.
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescape(std::string_view v, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text counts as broken.
        if (++i == v.size()) return false;
        switch (v[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

std::string formatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    return std::string(buf, ec == std::errc() ? end : buf);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write() may take only part of the data, so the loop offers the rest again; a call
        // interrupted by a signal before it wrote anything is repeated.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

// Returns true if the file was read or does not exist yet. After false the map is empty but can
// still be used. The log's address is kept, so the log must outlive this object.
bool Preferences::open(const std::filesystem::path& dir, Log& log) {
    log_ = &log;
    values_.clear();
    keepDamagedCopy_ = false;
    file_ = dir.empty() ? std::filesystem::path() : dir / "preferences.cfg";
    if (file_.empty()) {
        logLine("preferences: no configuration directory; preferences are kept for this run only");
        return false;
    }
    std::error_code ec;
    // If exists() itself fails, the file is not taken for a new one; the read below decides, and a
    // failure there makes save() keep a copy first.
    if (!std::filesystem::exists(file_, ec) && !ec) return true;  // first run
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad() || std::filesystem::is_directory(file_, ec)) {
        logLine("preferences: cannot read ", file_.string(), "; using defaults");
        keepDamagedCopy_ = true;
        return false;
    }
    if (!load(text)) {
        // load() stops at the first bad line with the earlier pairs already stored, so they are
        // dropped to avoid a half-read set.
        values_.clear();
        keepDamagedCopy_ = true;
        return false;
    }
    return true;
}

bool Preferences::load(const std::string& text) {
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    std::string value;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // A value that really ends in a carriage return is not harmed, since escape() wrote it as
        // a backslash and an r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on another system
        if (line.empty() || line.front() == '#') continue;
        const char* problem = nullptr;
        // The first "=" splits the line, so "a=b=c" is the key a with the value "b=c".
        const std::size_t eq = line.find('=');
        if (line.find('\0') != std::string_view::npos) problem = "binary data";
        else if (eq == std::string_view::npos) problem = "no \"=\"";
        else if (!validKey(line.substr(0, eq))) problem = "not a valid key";
        else if (!unescape(line.substr(eq + 1), value)) problem = "a broken \"\\\" escape";
        if (problem) {
            logLine("preferences: ", file_.string(),
                    " line " + std::to_string(lineNo) + " has " + problem +
                        "; using defaults (the file is kept until preferences are saved again)");
            return false;
        }
        // A key that appears twice keeps its last value.
        values_.insert_or_assign(std::string(line.substr(0, eq)), value);
    }
    return true;
}

int Preferences::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string& t = it->second;
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text has to be the number: "12" gives 12, while "12x", "2.5" and a number too
    // large for an int are logged and give the default. The stored text stays as it is.
    if (ec != std::errc() || end != t.data() + t.size()) {
        logUnparsable(key, t, "an integer");
        return def;
    }
    return v;
}

float Preferences::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string& t = it->second;
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts "inf" and "nan". setFloat() refuses such values, but a file edited
    // by hand may hold them.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
        logUnparsable(key, t, "a finite number");
        return def;
    }
    return v;
}

bool Preferences::getBool(std::string_view key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    logUnparsable(key, it->second, "true or false");
    return def;
}

std::string Preferences::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::setInt(std::string_view key, int value) { return set(key, std::to_string(value)); }

bool Preferences::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        logLine("preferences: \"", key, "\" cannot be set to a value that is not a finite number");
        return false;
    }
    return set(key, formatFloat(value));
}

bool Preferences::setBool(std::string_view key, bool value) { return set(key, value ? "true" : "false"); }

bool Preferences::setString(std::string_view key, std::string_view value) {
    // load() takes a NUL for binary data and refuses the whole file, so storing one would cost
    // every preference at the next open().
    if (value.find('\0') != std::string_view::npos) {
        logLine("preferences: the value of \"", key, "\" contains a NUL character and is not stored");
        return false;
    }
    return set(key, std::string(value));
}

bool Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // The key is already absent, so this is a success and the file is not rewritten.
    if (it == values_.end()) return true;
    values_.erase(it);
    return save();
}

bool Preferences::set(std::string_view key, std::string value) {
    if (!validKey(key)) {
        logLine("preferences: \"", key, "\" is not a valid key (letters, digits, \"_\", \"-\", \".\")");
        return false;
    }
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    // The map has changed by now. If save() fails the caller gets false, yet the getters return
    // the new value, and the next save that succeeds writes it.
    return save();
}

// Writes the whole map to a temporary file and renames it over the real one, so a crash leaves the
// old file or the new one, not half of either. Without a file the values live in memory only, and
// that counts as success.
bool Preferences::save() {
    if (file_.empty()) return true;
    std::string text = "# Quellix preferences: one key=value per line.\n";
    for (const auto& [k, v] : values_) text += k + "=" + escape(v) + "\n";

    const std::filesystem::path dir = file_.parent_path();
    std::error_code ec;
    // An error here is not looked at, because opening the temporary file then fails and is
    // reported.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path tmp = file_.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The data has to be on disk before the rename, or a power cut could leave the real name on an
    // incomplete file.
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // Read at once, as close() and unlink() may change errno.
    const int err = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        logLine("preferences: cannot save ", file_.string(), ": " + std::string(std::strerror(err)));
        return false;
    }
    if (keepDamagedCopy_) {
        // Copied and not moved, so the damaged file stays in place until the rename. If the copy
        // fails the save is refused and the flag stays set, so the next save tries again.
        const std::filesystem::path bad = file_.string() + ".bad";
        std::filesystem::copy_file(file_, bad, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            ::unlink(tmp.c_str());
            logLine("preferences: cannot keep a copy of the damaged ", file_.string(), " as " + bad.string() +
                                                                                  "; it is not replaced");
            return false;
        }
        logLine("preferences: the damaged file is kept as ", bad.string());
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(tmp.c_str());
        logLine("preferences: cannot save ", file_.string(), ": " + std::string(std::strerror(renameErr)));
        return false;
    }
    keepDamagedCopy_ = false;
    // The rename is durable only once the directory entry is on disk too.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here does not change the result, since the new file is already in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void Preferences::logLine(std::string_view a, std::string_view b, std::string_view c) const {
    if (log_) log_->writeParts(a, b, c);
}

void Preferences::logUnparsable(std::string_view key, const std::string& text, const char* wanted) const {
    logLine("preferences: \"", key, "\" is \"" + text + "\", not " + wanted + "; the default is used");
}

}  // namespace quellix::platform
