#pragma once
// A throwaway PostgreSQL cluster in a temporary directory, reached over its Unix socket
// only (no TCP port is opened). PostgreSQL will not run as root, so as root it runs as
// the "postgres" user that Debian's package makes. installed() is false when the server
// is not installed; started() says whether it came up.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace quellix::testing {

class TempPostgres {
public:
    TempPostgres() {
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string b = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (std::filesystem::exists(b + "/initdb")) {
                bin_ = b;
                break;
            }
        }
        if (bin_.empty()) return;
        dir_ = dir.path().string();
        const bool root = ::geteuid() == 0;
        as_ = root ? "runuser -u postgres -- " : "";
        if (root && std::system(("chown postgres " + dir_).c_str()) != 0) return;
        port_ = 20000 + static_cast<int>(::getpid() % 20000);
        const std::string data = dir_ + "/data";
        if (std::system((as_ + bin_ + "/initdb -A trust -U quellix -D " + data + " > " + dir_ + "/initdb.log 2>&1").c_str()) != 0)
            return;
        const std::string start = as_ + bin_ + "/pg_ctl -w -D " + data + " -l " + dir_ + "/pg.log -o \"-k " + dir_ +
                                  " -p " + std::to_string(port_) + " -c listen_addresses=''\" start > /dev/null 2>&1";
        started_ = std::system(start.c_str()) == 0;
    }
    ~TempPostgres() {
        if (started_)
            (void)std::system((as_ + bin_ + "/pg_ctl -w -D " + dir_ + "/data -m immediate stop > /dev/null 2>&1").c_str());
    }
    bool started() const { return started_; }
    bool installed() const { return !bin_.empty(); }
    std::string conninfo() const {
        return "host=" + dir_ + " port=" + std::to_string(port_) + " dbname=postgres user=quellix";
    }

private:
    TempDir dir;
    std::string bin_, dir_, as_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace quellix::testing
