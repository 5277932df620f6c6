#pragma once
// Helpers of the remote table client: the row values its requests take, the quoting of
// the values it writes between single quotes, and the reading of a select's answer.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quellix {

// One row per column of a database row: column name, value as text.
using RowValues = std::vector<std::array<std::string, 2>>;

class _data {
public:
    // The JSON texts of the elements of the array under `key` in the answer, in order;
    // none when the answer is not a JSON object or holds no such array.
    static std::vector<std::string> _json_array(std::string_view answer, std::string_view key);
    // A value as it goes between single quotes: backslashes and single quotes doubled.
    static std::string quote(std::string_view value);
};

}  // namespace quellix
