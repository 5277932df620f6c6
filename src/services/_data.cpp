/*
 * Splits a JSON answer into its elements' texts and doubles the characters that would end or alter
 * a quoted SQL value.
 */
#include "services/_data.h"

#include <nlohmann/json.hpp>

namespace quellix {

std::vector<std::string> _data::_json_array(std::string_view answer, std::string_view key) {
    std::vector<std::string> out;
    const nlohmann::json doc = nlohmann::json::parse(answer, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return out;
    // dump gives JSON text, so a string element keeps its quotes and an object can go straight to
    // Analitika::fill.
    for (const auto& element : *it) out.push_back(element.dump());
    return out;
}

std::string _data::quote(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        // One pass over the input, so an added character is not doubled again: it's becomes it''s.
        if (c == '\\' || c == '\'') out += c;
        out += c;
    }
    return out;
}

}  // namespace quellix
