// The score server: takes signed runs, has each re-run by the game before it ranks, and serves the
// boards and the kept replays.
#pragma once

#include <memory>
#include <string>

#include "server/RateLimit.h"
#include "server/Requests.h"
#include "server/Store.h"
#include "server/Verifier.h"

namespace httplib {
class Server;
}

namespace server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    VerifierOptions verify;
    int httpThreads = 64;
    int rateBurst = 20;
    double rateEvery = 3;  // seconds per submission once the burst is spent
    int keepRuns = 100;    // replays kept per board
    std::string gameVersion, dataVersion;  // what a replay must have been recorded with
};

struct Answer {
    int status = 200;
    std::string body;
    std::string type = "application/json";
    int retryAfter = 0;  // seconds, for 429 and 503
};

class ScoreServer {
public:
    explicit ScoreServer(ServerOptions options);
    ~ScoreServer();

    // One request, from its method, target (path and query) and body.
    Answer Handle(const std::string& method, const std::string& target, const std::string& body);

    // Binds the address; the port bound (the chosen one when asked for 0), or -1.
    int Bind();
    // Serves until Stop().
    bool Listen();
    void Stop();

private:
    Answer Submit(const std::string& body);
    Answer Boards(const Route& r);

    ServerOptions options_;
    Store store_;
    Verifier verifier_;
    RateLimit rate_;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace server
