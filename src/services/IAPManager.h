#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/IStore.h"

namespace game {

// Connects to the store at start, starts purchases and grants the goods when the store reports a
// completed purchase. A purchase is granted exactly once: the transaction to grant is noted in
// the preference store first, and the grant (the goods, the transaction marked granted, the
// note removed) is one change of the player's data; a note left by a stopped program is granted
// at the next start, and a transaction the store delivers again after its grant gives nothing.
class IAPManager : public engine::Behaviour, public platform::IStoreListener {
public:
    static constexpr const char* kProductPrefix = "com.vexarraid.game";
    static constexpr const char* kKeyPending = "IAPPending";
    static constexpr const char* kKeyGranted = "IAPGranted";
    static constexpr size_t kGrantedKept = 50;

    static IAPManager* Instance() { return instance_.get(); }

    static inline platform::IStoreController* m_StoreController = nullptr;
    static inline platform::IExtensionProvider* m_StoreExtensionProvider = nullptr;
    static inline const std::string PRODUCT_1 = std::string(kProductPrefix) + ".coin_5000";
    static inline const std::string PRODUCT_2 = std::string(kProductPrefix) + ".coin_20000";
    static inline const std::string PRODUCT_3 = std::string(kProductPrefix) + ".coin_50000";
    static inline const std::string PRODUCT_4 = std::string(kProductPrefix) + ".coin_100000";
    static inline const std::string PRODUCT_5 = std::string(kProductPrefix) + ".saveme_50";
    static inline const std::string PRODUCT_6 = std::string(kProductPrefix) + ".saveme_200";
    static const std::string& Product(int index);  // 0..5

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitializePurchasing();
    bool IsInitialized() const;
    void BuyProduct(const std::string& a_ProductName);
    void BuyProductID(const std::string& productId);

    void OnInitialized(platform::IStoreController* controller, platform::IExtensionProvider* extensions) override;
    void OnInitializeFailed(platform::InitializationFailureReason reason) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::PurchaseEventArgs& args) override;
    void OnPurchaseFailed(const platform::Product* product, platform::PurchaseFailureReason reason) override;

    // Grants a purchase noted by a program that stopped before its grant.
    void FinishPending();
    // Transactions already granted (newest last).
    static std::vector<std::string> Granted();

private:
    // The goods of product `index` for transaction `tx`, as one change; false when not stored.
    bool Grant(int index, const std::string& tx);

    static inline engine::Ref<IAPManager> instance_;
};

}  // namespace game
