#pragma once
// An insert request of the remote table client: one object per request, which posts
// INSERT INTO `table`(a,b) VALUES ('x','y') and calls back in a later frame, then goes.
// The object belongs to the scene that was active when it started: a load before the
// answer destroys it, and then neither callback runs (the post has left all the same).
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/WebClient.h"
#include "services/_data.h"

namespace quellix {

namespace platform {
class Engine;
}

class _insert : public platform::Component {
public:
    using Delegate = std::function<void(const std::string&)>;

    static _insert* insert(platform::Engine& e, const std::string& table, const RowValues& items,
                           Delegate onComplete = {}, Delegate onFail = {});
    static std::string statement(const std::string& table, const RowValues& items);

    bool loading = false;
    Delegate _complete_delegat, _fail_delegat;
    std::string table;
    RowValues items;
    std::string _out_json;
    std::string sql;
    std::string insert_items, value_items;
    std::string path;

protected:
    void OnDestroy() override;

private:
    platform::Routine crt_Insert();
    platform::WebClient::Id post_ = 0;
};

}  // namespace quellix
