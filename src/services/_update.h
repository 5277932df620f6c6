#pragma once
// An update request of the remote table client: posts UPDATE `table` SET `a`='x',`b`='y'
// followed by a blank and the caller's condition. One object per request, destroyed
// after its callback; a scene load before the answer destroys it and no callback runs.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/WebClient.h"
#include "services/_data.h"

namespace quellix {

namespace platform {
class Engine;
}

class _update : public platform::Component {
public:
    using Delegate = std::function<void()>;

    static _update* update(platform::Engine& e, const std::string& table, const RowValues& items,
                           const std::string& condition, Delegate onComplete = {}, Delegate onFail = {});
    static std::string statement(const std::string& table, const RowValues& items, const std::string& condition);

    bool loading = false;
    Delegate _complete_delegat, _fail_delegat;
    std::string table;
    RowValues items;
    std::string condition;
    std::string _out_json;
    std::string sql;
    std::string path;

protected:
    void OnDestroy() override;

private:
    platform::Routine crt_Update();
    platform::WebClient::Id post_ = 0;
};

}  // namespace quellix
