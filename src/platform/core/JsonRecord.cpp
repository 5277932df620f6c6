/*
 * Reads one flat JSON object into staged field values and supplies the pieces from which a record
 * is written back as text. parse() feeds the text through nlohmann's SAX parser to a FlatReader,
 * which looks each top-level key up in the FieldIndex, checks the value against the declared kind
 * and appends it to the staged list. The caller copies staged values into the record only after
 * parse() returns true, so a refusal halfway leaves nothing to undo. The index must be built
 * before parsing, and the field list behind it has to outlive it. The append functions only add to
 * the end of the given string and return false where a value had to be replaced.
 */
#include "platform/core/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace quellix::platform::json_detail {

namespace {

constexpr std::string_view kRefused = "JSON text refused (the record is unchanged): ";

// Bytes are taken as unsigned char because a signed char above 0x7F would sign-extend and disturb
// the high bits. The multiplication wraps modulo 2^32, which unsigned arithmetic permits.
std::uint32_t hashKey(std::string_view s) {
    std::uint32_t h = 2166136261u;  // FNV-1a: short keys, no need for more
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

const char* kindWanted(JsonFieldKind k) {
    switch (k) {
        case JsonFieldKind::Int: return "an integer";
        case JsonFieldKind::Float: return "a number";
        case JsonFieldKind::Bool: return "true or false";
        default: return "a string";
    }
}

// Walks the parser's events without building a tree. Only the top level counts; a
// nested value can only belong to an unknown key (a known key with one is an error),
// and is skipped by depth.
class FlatReader {
public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    FlatReader(std::span<const FieldSpec> specs, const FieldIndex& index, std::vector<Staged>& staged)
        : specs_(specs), index_(index), staged_(staged) {}

    const std::string& error() const { return error_; }

    bool null() { return scalar(nullptr, "null"); }
    bool boolean(bool v) {
        // The test shared by the scalar handlers: at depth 0 the whole text is a bare value and is
        // refused, above 1 the value is nested and skipped by returning true, and at 1 it belongs
        // to the key just read.
        if (!atTopValue()) return depth_ > 1 || notObject();
        if (current_ < 0) return true;
        if (kind() != JsonFieldKind::Bool) return wrongType(v ? "true" : "false");
        stage().b = v;
        return true;
    }
    bool number_integer(number_integer_t v) { return integral(v); }
    bool number_unsigned(number_unsigned_t v) { return integral(v); }
    bool number_float(number_float_t v, const string_t& text) {
        if (!atTopValue()) return depth_ > 1 || notObject();
        if (current_ < 0) return true;
        switch (kind()) {
            case JsonFieldKind::Float: {
                float f = 0;
                // Going straight from text to float rounds once; going through the double could
                // round twice and land on a neighbouring float.
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
                // from_chars refuses to round a tiny value to a subnormal or zero; the
                // double the parser made rounds it the usual way.
                if (ec != std::errc() || end != text.data() + text.size()) f = static_cast<float>(v);
                // 1e39 fits a double but not a float, so it ends here as infinity and is refused.
                if (!std::isfinite(f)) return wrongType("the number " + text + ", too large for a float");
                stage().f = f;
                return true;
            }
            case JsonFieldKind::Int:
                // The range is compared in double, which holds both int limits exactly, so the
                // cast below cannot overflow. 3e9 is integral but fails the upper limit; 1.5 fails
                // the trunc test.
                if (std::isfinite(v) && std::trunc(v) == v && v >= std::numeric_limits<int>::min() &&
                    v <= std::numeric_limits<int>::max()) {
                    stage().i = static_cast<int>(v);
                    return true;
                }
                return wrongType("the number " + text);
            default: return wrongType("the number " + text);
        }
    }
    bool string(string_t& v) {
        if (!atTopValue()) return depth_ > 1 || notObject();
        if (current_ < 0) return true;
        if (kind() != JsonFieldKind::String) return wrongType("a string");
        // The parser hands over its string as non-const, so the text can be moved out instead of
        // copied.
        stage().s = std::move(v);
        return true;
    }
    bool binary(binary_t&) { return scalar(nullptr, "binary data"); }

    bool start_object(std::size_t) {
        // At depth 0 current_ is still -1, so the outer object passes. At depth 1 a known key has
        // no use for an object, while an unknown one lets it through to be skipped.
        if (depth_ == 1 && current_ >= 0) return wrongType("an object");
        ++depth_;
        return true;
    }
    bool end_object() {
        --depth_;
        current_ = -1;
        return true;
    }
    bool start_array(std::size_t) {
        // A top-level array has to stop here: once depth_ reached 1, its elements would look like
        // values of top-level keys.
        if (depth_ == 0) return notObject();
        if (depth_ == 1 && current_ >= 0) return wrongType("an array");
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        if (depth_ == 1) current_ = -1;
        return true;
    }
    bool key(string_t& k) {
        // Keys inside nested objects are not looked up, so a nested key that shares a field's name
        // cannot set that field.
        if (depth_ == 1) current_ = index_.find(k);
        return true;
    }
    // Called for errors the parser finds itself. Returning false from another handler also ends
    // the parse, but leaves the message that handler stored.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        std::string_view what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 4: …"
        if (const std::size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
        error_ = std::string(what);
        return false;
    }

private:
    bool atTopValue() const { return depth_ == 1; }
    JsonFieldKind kind() const { return specs_[static_cast<std::size_t>(current_)].kind; }

    // Clears current_ once the value is claimed, so kind() and wrongType() must not be called
    // after it for the same value. A repeated key adds a second entry, and applying them in order
    // lets the later one win.
    Staged& stage() {
        Staged& s = staged_.emplace_back();
        s.field = static_cast<std::uint32_t>(current_);
        current_ = -1;
        return s;
    }

    bool scalar(std::nullptr_t, std::string_view what) {
        if (!atTopValue()) return depth_ > 1 || notObject();
        if (current_ < 0) return true;
        return wrongType(what);
    }

    template <class N>
    bool integral(N v) {
        if (!atTopValue()) return depth_ > 1 || notObject();
        if (current_ < 0) return true;
        switch (kind()) {
            case JsonFieldKind::Int:
                // in_range compares correctly for both signed and unsigned N: 3000000000 arrives
                // unsigned and is refused rather than wrapping negative.
                if (!std::in_range<int>(v))
                    return wrongType("the number " + std::to_string(v) + ", outside the 32-bit range");
                stage().i = static_cast<int>(v);
                return true;
            case JsonFieldKind::Float: stage().f = static_cast<float>(v); return true;
            default: return wrongType("a number");
        }
    }

    // Needs current_ to name a known field, since it indexes specs_ with it.
    bool wrongType(std::string_view got) {
        const FieldSpec& f = specs_[static_cast<std::size_t>(current_)];
        error_ = "key \"" + std::string(f.name) + "\" expects " + kindWanted(f.kind) + ", not " + std::string(got);
        return false;
    }
    bool notObject() {
        error_ = "the text is not a JSON object";
        return false;
    }

    std::span<const FieldSpec> specs_;
    const FieldIndex& index_;
    std::vector<Staged>& staged_;
    std::string error_;
    int depth_ = 0;
    int current_ = -1;  // field of the key just read at the top level, -1 for none or unknown
};

}  // namespace

void FieldIndex::build(std::span<const FieldSpec> specs) {
    specs_ = specs;
    // A power of two allows masking instead of modulo, and at least twice the field count keeps
    // half the slots free: 4 fields get 8 slots, 5 get 16. Those free slots are what ends the
    // probing in find().
    std::size_t size = 8;
    while (size < specs.size() * 2) size *= 2;
    slots_.assign(size, -1);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // With 8 slots the key "a" hashes to 0xE40C292C and starts at slot 4; if that is taken by
        // another name, slot 5 is tried next, wrapping after 7.
        std::size_t slot = hashKey(specs[i].name) & (size - 1);
        while (slots_[slot] >= 0) {
            if (specs[static_cast<std::size_t>(slots_[slot])].name == specs[i].name) break;  // duplicate
            slot = (slot + 1) & (size - 1);
        }
        // A duplicate leaves the first field in place, so looking up the second one's name yields
        // the first index. The JsonFields constructor detects repeated keys by that mismatch.
        if (slots_[slot] < 0) slots_[slot] = static_cast<std::int32_t>(i);
    }
}

int FieldIndex::find(std::string_view key) const {
    // Before build() there are no slots, and the mask below would underflow.
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::int32_t i = slots_[slot];
        if (i < 0) return -1;
        if (specs_[static_cast<std::size_t>(i)].name == key) return i;
    }
}

bool parse(std::string_view text, std::span<const FieldSpec> specs, const FieldIndex& index,
           std::vector<Staged>& staged, Log& log) {
    // Also true for a zero-length text. These four characters are the whitespace JSON allows.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        log.writeParts(kRefused, "the text is empty");
        return false;
    }
    FlatReader reader(specs, index, staged);
    bool ok = false;
    try {
        // The final true makes the parser insist on the end of input, so anything but whitespace
        // after the closing brace is refused.
        ok = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; this is only for what it cannot (memory).
        log.writeParts(kRefused, e.what());
        return false;
    }
    if (!ok) {
        log.writeParts(kRefused, reader.error().empty() ? std::string("not valid JSON") : reader.error());
        return false;
    }
    return true;
}

void appendInt(std::string& out, int v) {
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

bool appendFloat(std::string& out, float v) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(v)) {
        out += "null";
        return false;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    // The point added below also preserves negative zero: "-0" would be read as the integer 0 and
    // lose its sign, while "-0.0" takes the float path.
    out += s;
    // "120" would read back as an integer; a float keeps its point.
    if (s.find_first_of(".e") == std::string_view::npos) out += ".0";
    return true;
}

void appendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t left = s.size() - i;
    const auto cont = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII. Checking the
    // remaining length first keeps cont() from reading past the end.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
        // E0 80 80 would spell U+0000 in three bytes.
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
        // ED A0 80 would be the surrogate U+D800.
        if (c == 0xED && b(i + 1) > 0x9F) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (c == 0xF4 && b(i + 1) > 0x8F) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

bool appendString(std::string& out, std::string_view v) {
    static constexpr char kHex[] = "0123456789abcdef";
    bool valid = true;
    out += '"';
    for (std::size_t i = 0; i < v.size();) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(v, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                valid = false;
                // Only one byte is skipped, so each bad byte gets its own replacement and a valid
                // character right after it survives. ED A0 80 becomes three U+FFFD.
                ++i;
            } else {
                out.append(v.data() + i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return valid;
}

void logWriteProblem(Log& log, std::string_view field, const char* problem) {
    log.writeParts("JSON write: field \"", field, "\" ", problem);
}

void duplicateField(std::string_view name) {
    // A string_view need not be null-terminated, hence the explicit length.
    std::fprintf(stderr, "quellix: JSON field \"%.*s\" is declared twice in one record\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

}  // namespace quellix::platform::json_detail
