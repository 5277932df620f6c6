#pragma once
// Where the remote table client sends its requests, shared by all of them: the database
// name, the script address, the upload address and the pass phrase, all read from the
// services configuration (services.cfg). With no script address, or with statistics
// turned off there, no request leaves the machine: every request ends in its fail
// callback, and one line at start says so. The pass phrase is never written anywhere.
#include <string>

#include "model/GameSettings.h"
#include "platform/core/Routine.h"
#include "platform/services/WebClient.h"

namespace quellix {

namespace platform {
class Component;
class Log;
class ServiceConfig;
}  // namespace platform

class _server {
public:
    static inline std::string _db_name = "GameDB";
    static inline std::string server_php;
    static inline std::string _upload_image_php_path;
    static inline std::string _encryption_password;
    // Statistics on in the configuration (a player may turn them off there).
    static inline bool enabled = false;

    // Takes the "stats.*" keys and writes the one line that says whether requests leave.
    static void configure(const platform::ServiceConfig& config, platform::Log& log);
    // The player can turn statistics off in the settings screen as well, at any time.
    static bool sending() { return enabled && GameSettings::current.statistics && !server_php.empty(); }

    // The shared part of every request: posts PROC, DB and SQL to the script and waits,
    // a frame at a time, for the answer (or returns at once with an error when nothing
    // is to be sent). `id` is kept up to date so the owner can drop the post if it goes.
    static platform::Routine post(platform::Component& owner, std::string proc, std::string sql,
                                  platform::WebClient::Result& result, platform::WebClient::Id& id);
    static constexpr const char* kOffError = "statistics are off";
};

}  // namespace quellix
