/*
 * Turns requests to the score server into plain HttpAnswer values, so callers meet neither httplib
 * nor its error type. Post and Get put the URL's prefix before the path and pass the result
 * through From, while retryAfter and Why read the answer's body afterwards.
 */
#include "platform/OnlineHttp.h"

#include <nlohmann/json.hpp>

#include <httplib.h>

namespace platform {

std::optional<double> HttpAnswer::retryAfter() const {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    // A body that is not JSON parses to a discarded value instead of throwing, so it ends here
    // too.
    if (!doc.is_object() || !doc.contains("retry_after") || !doc["retry_after"].is_number()) return std::nullopt;
    return doc["retry_after"].get<double>();
}

std::string HttpAnswer::Why() const {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_object() && doc.contains("error") && doc["error"].is_string()) return doc["error"].get<std::string>();
    if (status == 0) return error;
    return "HTTP " + std::to_string(status);
}

// url_ must stay declared before client_, which reads url_.origin after the move.
ScoreHttp::ScoreHttp(engine::ServerUrl url) : url_(std::move(url)), client_(std::make_unique<httplib::Client>(url_.origin)) {
    client_->set_connection_timeout(kConnectSeconds, 0);
    client_->set_read_timeout(kReadSeconds, 0);
    client_->set_write_timeout(kReadSeconds, 0);
    client_->set_keep_alive(true);
}

ScoreHttp::~ScoreHttp() = default;

namespace {

HttpAnswer From(const httplib::Result& r) {
    if (!r) return {0, {}, httplib::to_string(r.error())};
    return {r->status, r->body, {}};
}

}  // namespace

HttpAnswer ScoreHttp::Post(const std::string& path, const std::string& json) {
    return From(client_->Post((url_.prefix + path).c_str(), json, "application/json"));
}

HttpAnswer ScoreHttp::Get(const std::string& path) { return From(client_->Get((url_.prefix + path).c_str())); }

void ScoreHttp::Cancel() { client_->stop(); }

}  // namespace platform
