#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ServerUrl.h"

namespace httplib {
class Client;
}

namespace platform {

// One answer of the score server. status 0: no answer at all (`error` says why).
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string error;
    // The server's "retry_after" seconds, when it gave one.
    std::optional<double> retryAfter() const;
    // The server's "error" text, else the transport's.
    std::string Why() const;
};

// Blocking requests to the score server; used from the service's own thread only.
class ScoreHttp {
public:
    static constexpr int kConnectSeconds = 3;
    static constexpr int kReadSeconds = 30;  // the server re-runs a submitted replay before it answers

    explicit ScoreHttp(engine::ServerUrl url);
    ~ScoreHttp();

    HttpAnswer Post(const std::string& path, const std::string& json);
    HttpAnswer Get(const std::string& path);
    // Ends a request in progress on another thread (it answers as unreachable); safe at any time.
    void Cancel();

private:
    engine::ServerUrl url_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace platform
