#pragma once
// A select request of the remote table client: posts SELECT `a`,`b` FROM `table`
// followed by the caller's condition (which begins with WHERE) and, with a sort column,
// " ORDER BY column order". The answer, a JSON array of rows, comes back wrapped as
// {"Items": [...]}. One object per request, destroyed after its callback; a scene load
// before the answer destroys it and no callback runs.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/WebClient.h"

namespace quellix {

namespace platform {
class Engine;
}

class _select : public platform::Component {
public:
    using Delegate = std::function<void(const std::string&)>;

    static _select* select(platform::Engine& e, const std::string& table, const std::vector<std::string>& columns,
                           const std::string& condition, const std::string& sortBy, const std::string& orderBy,
                           Delegate onComplete = {}, Delegate onFail = {});
    static std::string statement(const std::string& table, const std::vector<std::string>& columns,
                                 const std::string& condition, const std::string& sortBy, const std::string& orderBy);

    bool loading = false;
    Delegate _complete_delegat, _fail_delegat;
    std::string table;
    std::vector<std::string> items_ar;
    std::string condition, sort_by, order_by;
    std::string out_json;
    std::string sql;
    std::string query;  // a whole statement given by the caller; empty for a built one
    std::string select_items;
    std::string path;

protected:
    void OnDestroy() override;

private:
    platform::Routine crt_Select();
    platform::WebClient::Id post_ = 0;
};

}  // namespace quellix
