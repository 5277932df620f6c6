/*
 * Lists the registered template names sorted, because the unordered map yields them in no
 * dependable order.
 */
#include "platform/core/TemplateRegistry.h"

#include <algorithm>

namespace quellix::platform {

std::vector<std::string> TemplateRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(builders_.size());
    for (const auto& [name, _] : builders_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace quellix::platform
