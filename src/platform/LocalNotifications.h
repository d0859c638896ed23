#pragma once
#include "platform/DataFile.h"
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/INotifications.h"

namespace platform {

// Local notifications kept in <data dir>/notifications.json, so they outlive the program. Each is
// logged when scheduled and delivered (logged, handed to the handler, removed) at the first Tick
// at or after its time, by engine::Clock. An unreadable file is kept aside as .corrupt with a
// warning and a fresh list started.
class LocalNotifications final : public INotifications {
public:
    static constexpr const char* kFileName = "notifications.json";

    explicit LocalNotifications(std::filesystem::path file);

    int Schedule(std::string title, std::string body, double delaySeconds) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<Notification> Pending() const override { return entries_; }
    void SetOnDelivered(std::function<void(const Notification&)> handler) override { onDelivered_ = std::move(handler); }
    void Tick(double dt) override;

    static double Now();

private:
    void Load();
    void Save() const;

    DataFile file_;
    std::vector<Notification> entries_;
    int nextId_ = 1;
    std::function<void(const Notification&)> onDelivered_;
};

}  // namespace platform
