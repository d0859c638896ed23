#include "platform/DataFile.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"

namespace platform {

std::optional<nlohmann::json> DataFile::Read() const {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "no file" instead of throwing.
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Empty text does not parse either, so an empty file yields a discarded value, not nullopt.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

void DataFile::MoveAside(const std::string& expected) const {
    const auto aside = std::filesystem::path(file_.string() + ".corrupt");
    std::error_code ec;
    // Replaces an earlier ".corrupt", so just the latest is kept.
    std::filesystem::rename(file_, aside, ec);
    if (ec)
        spdlog::error("{}: {} does not read as {} and cannot be moved aside: {}", what_, file_.string(), expected,
                      ec.message());
    else
        spdlog::warn("{}: {} does not read as {}; kept as {}, starting afresh", what_, file_.string(), expected,
                     aside.string());
}

bool DataFile::Write(const nlohmann::json& doc) const {
    if (file_.empty()) return true;
    const auto tmp = std::filesystem::path(file_.string() + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1) << '\n';
        out.flush();
        if (!out) {
            spdlog::error("{}: cannot write {}", what_, tmp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        spdlog::error("{}: cannot replace {}: {}", what_, file_.string(), ec.message());
        return false;
    }
    engine::platform::FlushStorage();
    return true;
}

}  // namespace platform
