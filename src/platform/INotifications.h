#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    int id = 0;
    std::string title;
    std::string body;
    double due = 0.0;  // seconds since 1970-01-01 UTC
};

// Local notifications: scheduled entries that survive the program and are delivered when due.
class INotifications {
public:
    virtual ~INotifications() = default;
    // Returns the entry's id.
    virtual int Schedule(std::string title, std::string body, double delaySeconds) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    virtual std::vector<Notification> Pending() const = 0;
    // Called with each entry as it comes due while the program runs.
    virtual void SetOnDelivered(std::function<void(const Notification&)> handler) = 0;
    virtual void Tick(double /*dt*/) {}
};

}  // namespace platform
