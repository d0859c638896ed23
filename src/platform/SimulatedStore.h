#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "platform/IStore.h"

namespace platform {

// The desktop store. A purchase opens its confirmation (product, price, Buy / Cancel, drawn by
// StoreView); Buy takes the "payment": the transaction is written to <data dir>/store_transactions.json
// before the listener hears of it, and removed only when the listener answers Complete. Every
// transaction still there is delivered again after the next Initialize, as real stores do.
class SimulatedStore final : public IStore, public IStoreController, public IExtensionProvider {
public:
    static constexpr const char* kFileName = "store_transactions.json";
    // Entries of kFileName that are not transactions, moved here one by one (a JSON list).
    static constexpr const char* kRejectedFileName = "store_transactions.rejected.json";

    struct Transaction {
        std::string transactionID;
        std::string productId;
    };

    explicit SimulatedStore(std::filesystem::path dataDir);

    void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) override;
    void Detach(IStoreListener* listener) override;
    void Tick(double dt) override;

    const Product* WithID(const std::string& id) const override;
    void InitiatePurchase(const Product* product) override;

    // ---- the confirmation dialog ----
    // The product waiting for the player's answer, or null.
    const Product* Confirming() const;
    void Confirm();
    void Cancel();

    const std::vector<Transaction>& unfinished() const { return unfinished_; }
    // Ends the program's use of a product: unavailable for purchase (tests).
    void SetAvailable(const std::string& id, bool available);

private:
    void Load();
    bool Save() const;
    // Appends rejectedNow_ to the rejected file; false when it cannot be written.
    bool SetAsideRejected();
    void Deliver(const Transaction& t);
    std::string NewTransactionId();

    DataFile file_;
    DataFile rejected_;
    // Bad entries not yet set aside: written back with the transactions, so none is lost.
    std::vector<nlohmann::json> rejectedNow_;
    IStoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    std::vector<Transaction> unfinished_;
    std::optional<size_t> confirming_;
    std::vector<std::function<void()>> due_;
    int counter_ = 0;
};

}  // namespace platform
