#pragma once
// Flat records read from and written to one-object JSON texts. A record type declares its
// fields once, by JSON key and member pointer, and gets both directions from that list:
//
//     static const platform::JsonFields<Level> fields{
//         {"Passed", &Level::Passed}, {"Amo", &Level::Amo}, {"planet", &Level::planet}, …};
//     fields.read(text, level, log);
//     std::string text = fields.write(level);
//
// Field types are int, float, bool and std::string.
//
// Reading overwrites: keys present overwrite their field, absent keys leave the field as
// it was, keys that name no field are ignored whatever their value (nested ones too); if
// a key appears twice the last one counts. A read either applies the whole text or
// nothing: a text that is empty, not a JSON object, not valid JSON, or that gives a known
// key a value of the wrong type is refused with one log line naming the problem, read()
// returns false and the record keeps every value it had. Nothing throws.
//
// Type rules: an int field takes a JSON number with no fraction in the 32-bit range,
// including integral numbers written with a point or exponent ("2.0", "1e3"); "1.5" is
// refused. A float field takes any finite number, parsed straight to single precision
// so that every written float reads back bit for bit. A bool takes only true/false, a
// string only a JSON string. null is the wrong type for every field.
//
// Writing gives a compact object with every field in declared order. Floats come out in
// the shortest form that reads back exactly and always with a point or exponent ("120.0",
// "1.5", "1e+30"); flags as true/false; strings escaped.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::platform {

class Log;

enum class JsonFieldKind : std::uint8_t { Int, Float, Bool, String };

namespace json_detail {

struct FieldSpec {
    std::string_view name;
    JsonFieldKind kind;
};

// One value accepted from the text, held until the whole text has been checked.
struct Staged {
    std::uint32_t field;
    union {
        int i;
        float f;
        bool b;
    };
    std::string s;
};

// Key -> field index, built once per field list.
class FieldIndex {
public:
    void build(std::span<const FieldSpec> specs);
    // -1 for a key that names no field.
    int find(std::string_view key) const;

private:
    std::vector<std::int32_t> slots_;  // open addressing, power-of-two size
    std::span<const FieldSpec> specs_;
};

// Parses text against the fields, staging every accepted value in text order.
bool parse(std::string_view text, std::span<const FieldSpec> specs, const FieldIndex& index,
           std::vector<Staged>& staged, Log& log);

void appendInt(std::string& out, int v);
// False when the value is not finite; "null" is written in its place.
bool appendFloat(std::string& out, float v);
void appendBool(std::string& out, bool v);
// False when the text was not valid UTF-8; the bad bytes are written as U+FFFD.
bool appendString(std::string& out, std::string_view v);
void logWriteProblem(Log& log, std::string_view field, const char* problem);
[[noreturn]] void duplicateField(std::string_view name);

}  // namespace json_detail

// One field of a record R: its JSON key and where it lives.
template <class R>
class JsonField {
public:
    JsonField(std::string_view name, int R::* m) : name_(name), kind_(JsonFieldKind::Int) { member_.i = m; }
    JsonField(std::string_view name, float R::* m) : name_(name), kind_(JsonFieldKind::Float) { member_.f = m; }
    JsonField(std::string_view name, bool R::* m) : name_(name), kind_(JsonFieldKind::Bool) { member_.b = m; }
    JsonField(std::string_view name, std::string R::* m) : name_(name), kind_(JsonFieldKind::String) {
        member_.s = m;
    }

    const std::string& name() const { return name_; }
    JsonFieldKind kind() const { return kind_; }

private:
    template <class>
    friend class JsonFields;

    std::string name_;
    JsonFieldKind kind_;
    union {
        int R::* i;
        float R::* f;
        bool R::* b;
        std::string R::* s;
    } member_{};
};

// field("Amo", &Level::Amo): the record type is taken from the member pointer.
template <class R, class T>
JsonField<R> field(std::string_view name, T R::* member) {
    return JsonField<R>(name, member);
}

template <class R>
class JsonFields {
public:
    // A key declared twice is a programming error and stops the program with a message.
    JsonFields(std::initializer_list<JsonField<R>> fields) : fields_(fields) {
        specs_.reserve(fields_.size());
        quotedKeys_.reserve(fields_.size());
        for (const JsonField<R>& f : fields_) {
            specs_.push_back({f.name_, f.kind_});
            std::string key;
            json_detail::appendString(key, f.name_);
            key += ':';
            quotedKeys_.push_back(std::move(key));
        }
        index_.build(specs_);
        for (std::size_t i = 0; i < specs_.size(); ++i)
            if (index_.find(specs_[i].name) != static_cast<int>(i)) json_detail::duplicateField(specs_[i].name);
    }
    JsonFields(const JsonFields&) = delete;
    JsonFields& operator=(const JsonFields&) = delete;

    // True when the text was applied; false (one log line, record untouched) otherwise.
    bool read(std::string_view text, R& rec, Log& log) const {
        std::vector<json_detail::Staged> staged;
        staged.reserve(fields_.size());
        if (!json_detail::parse(text, specs_, index_, staged, log)) return false;
        for (json_detail::Staged& v : staged) {
            const JsonField<R>& f = fields_[v.field];
            switch (f.kind_) {
                case JsonFieldKind::Int: rec.*(f.member_.i) = v.i; break;
                case JsonFieldKind::Float: rec.*(f.member_.f) = v.f; break;
                case JsonFieldKind::Bool: rec.*(f.member_.b) = v.b; break;
                case JsonFieldKind::String: rec.*(f.member_.s) = std::move(v.s); break;
            }
        }
        return true;
    }

    // Every field in declared order. With a log, a value JSON cannot hold (a float that is
    // not finite, written as null; a string that is not UTF-8, repaired) gets a line.
    std::string write(const R& rec, Log* log = nullptr) const {
        std::string out;
        out.reserve(16 * fields_.size() + 2);
        out += '{';
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i) out += ',';
            out += quotedKeys_[i];
            const JsonField<R>& f = fields_[i];
            switch (f.kind_) {
                case JsonFieldKind::Int: json_detail::appendInt(out, rec.*(f.member_.i)); break;
                case JsonFieldKind::Float:
                    if (!json_detail::appendFloat(out, rec.*(f.member_.f)) && log)
                        json_detail::logWriteProblem(*log, f.name_, "is not a finite number; written as null");
                    break;
                case JsonFieldKind::Bool: json_detail::appendBool(out, rec.*(f.member_.b)); break;
                case JsonFieldKind::String:
                    if (!json_detail::appendString(out, rec.*(f.member_.s)) && log)
                        json_detail::logWriteProblem(*log, f.name_,
                                                     "is not valid UTF-8; bad bytes written as U+FFFD");
                    break;
            }
        }
        out += '}';
        return out;
    }

    std::size_t size() const { return fields_.size(); }
    const std::vector<JsonField<R>>& fields() const { return fields_; }

private:
    std::vector<JsonField<R>> fields_;
    std::vector<json_detail::FieldSpec> specs_;  // names point into fields_
    std::vector<std::string> quotedKeys_;        // "\"Amo\":"
    json_detail::FieldIndex index_;
};

}  // namespace quellix::platform
