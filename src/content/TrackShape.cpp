/*
 * Reads a track's shape from JSON and measures it. TrackShape::load fetches the file's text and
 * leaves the checking to parse, which reports the first problem it meets as a message.
 */
#include "content/TrackShape.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quellix {

bool TrackShape::parse(const std::string& text, TrackShape& out, std::string& error) {
    // The false turns exceptions off: broken text yields a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    TrackShape shape;
    if (j.contains("capacity")) {
        // 12.0 is refused here, as JSON reads it as a float; "speed" takes both kinds. A key left
        // out keeps the default of TrackShape.
        if (!j["capacity"].is_number_integer()) {
            error = "\"capacity\" is not a whole number";
            return false;
        }
        shape.capacity = j["capacity"].get<int>();
    }
    if (j.contains("speed")) {
        if (!j["speed"].is_number()) {
            error = "\"speed\" is not a number";
            return false;
        }
        shape.speed = j["speed"].get<float>();
    }
    if (!j.contains("points") || !j["points"].is_array()) {
        error = "\"points\" is missing or not a list";
        return false;
    }
    for (const auto& p : j["points"]) {
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
            // Counts from zero: a bad third point is reported as point 2.
            error = "point " + std::to_string(shape.points.size()) + " is not [x, y, z]";
            return false;
        }
        shape.points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    }
    if (shape.points.size() < 2) {
        error = "fewer than two points";
        return false;
    }
    if (shape.capacity < 0) {
        error = "\"capacity\" is negative";
        return false;
    }
    // Written only after every check, so a failed parse leaves out untouched.
    out = std::move(shape);
    return true;
}

bool TrackShape::load(const std::string& file, TrackShape& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!parse(ss.str(), out, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

float TrackShape::length() const {
    float total = 0.f;
    // Writing k + 1 < size() keeps an empty list from wrapping below zero. Points (0,0,0),
    // (3,4,0), (3,4,2) give 5 + 2 = 7.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) total += glm::length(points[k + 1] - points[k]);
    return total;
}

}  // namespace quellix
