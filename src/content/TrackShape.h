#pragma once
// A track's shape as stored in assets/paths/<name>.json:
//   { "capacity": 30, "speed": 3.0, "points": [[x, y, z], ...] }
// The points are world positions (the level makes its track at the origin); capacity is
// the size of a randomly colored wave and speed the chain's starting speed.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace quellix {

class TrackShape {
public:
    int capacity = 5;
    float speed = 3.f;
    std::vector<platform::Vec3> points;

    // Reads a shape text. False with a plain reason in `error` (and the shape untouched)
    // when the text is not such an object, a value has the wrong type, or it has fewer
    // than two points.
    static bool parse(const std::string& text, TrackShape& out, std::string& error);
    // Reads a shape file; a missing or unreadable file is an error like a bad text.
    static bool load(const std::string& file, TrackShape& out, std::string& error);
    float length() const;
};

}  // namespace quellix
