/*
 * Sells six consumable products and adds either coins or save-mes to the player's data for a paid
 * one. Start settles a leftover purchase note, then registers the products; the store answers
 * through OnInitialized with the two handles that BuyProductID needs. A finished payment comes
 * back through ProcessPurchase, which writes the note and lets Grant swap it for the goods. One
 * index from 0 to 5 ties a product id to its entry in DataManager's iapShopData, so both lists
 * must keep the same order.
 */
#include "services/IAPManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "platform/FaultHook.h"
#include "platform/Platform.h"
#include "services/AnalyticsManager.h"

namespace game {

using platform::Platform;
using platform::PurchaseProcessingResult;

namespace {

engine::PlayerPrefs& Store() { return engine::Prefs::Get(); }

// Reverse of Product(). An id that matches none of the six gives -1, which callers must test
// before using the result as an array index.
int IndexOf(const std::string& id) {
    for (int i = 0; i < 6; ++i)
        if (id == IAPManager::Product(i)) return i;
    return -1;
}

}  // namespace

// An index out of range gives the nearest product instead of failing: 9 becomes 5 and returns
// PRODUCT_6, and -3 returns PRODUCT_1.
const std::string& IAPManager::Product(int index) {
    static const std::string* ids[] = {&PRODUCT_1, &PRODUCT_2, &PRODUCT_3, &PRODUCT_4, &PRODUCT_5, &PRODUCT_6};
    return *ids[std::clamp(index, 0, 5)];
}

void IAPManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    // The handles of a previous program start are gone with its store.
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
}

void IAPManager::OnDestroy() {
    // A duplicate destroyed by Awake stops here, so it neither detaches the registered manager
    // from the store nor clears the shared static handles.
    if (instance_.raw() != this) return;
    instance_.reset();
    Platform::store().Detach(this);
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
}

void IAPManager::Start() {
    // The leftover note is settled before the store is contacted, so a redelivery of the same
    // transaction already finds it in the granted list.
    FinishPending();
    if (!m_StoreController) InitializePurchasing();
}

bool IAPManager::IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

void IAPManager::InitializePurchasing() {
    if (IsInitialized()) return;
    platform::ConfigurationBuilder builder;
    const DataManager* dm = DataManager::Instance();
    for (int i = 0; i < 6; ++i) {
        // The simulated store's own listing shows the shop's names and price labels.
        std::string title, price;
        // Without player data the product is still registered, with an empty title and price.
        if (dm) {
            title = dm->iapShopData[static_cast<size_t>(i)].name;
            price = dm->iapShopData[static_cast<size_t>(i)].price;
        }
        builder.AddProduct(Product(i), platform::ProductType::Consumable, title, price);
    }
    Platform::store().Initialize(this, builder);
}

void IAPManager::BuyProduct(const std::string& a_ProductName) { BuyProductID(a_ProductName); }

void IAPManager::BuyProductID(const std::string& productId) {
    // Until OnInitialized has delivered both handles, a request is dropped here and not queued.
    if (!IsInitialized()) {
        spdlog::info("BuyProductID FAIL. Not initialized.");
        return;
    }
    const platform::Product* product = m_StoreController->WithID(productId);
    if (product && product->availableToPurchase) {
        spdlog::info("Purchasing product asychronously: '{}'", product->definition.id);
        m_StoreController->InitiatePurchase(product);
    } else {
        spdlog::info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    }
}

void IAPManager::OnInitialized(platform::IStoreController* controller, platform::IExtensionProvider* extensions) {
    spdlog::debug("OnInitialized: PASS");
    m_StoreController = controller;
    m_StoreExtensionProvider = extensions;
}

void IAPManager::OnInitializeFailed(platform::InitializationFailureReason reason) {
    spdlog::info("OnInitializeFailed InitializationFailureReason:{}", platform::ToString(reason));
}

std::vector<std::string> IAPManager::Granted() {
    // With exceptions turned off, unreadable text parses to a discarded value, which is no array,
    // so the result is an empty list and not a throw.
    const nlohmann::json doc = nlohmann::json::parse(Store().GetString(kKeyGranted, "[]"), nullptr, false);
    std::vector<std::string> out;
    if (doc.is_array())
        for (const auto& e : doc)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

bool IAPManager::Grant(int index, const std::string& tx) {
    DataManager* dm = DataManager::Instance();
    if (!dm) {
        spdlog::error("purchase {}: no player data to grant it to; left for the next start", tx);
        return false;
    }
    const IAPShopData& offer = dm->iapShopData[static_cast<size_t>(index)];
    const int amount = offer.value;
    return dm->Atomically([&] {
        if (offer.saveMe)
            dm->AddSaveMe(amount);
        else
            dm->AddCoin(amount);
        std::vector<std::string> granted = Granted();
        granted.push_back(tx);
        // Keeps the newest kGrantedKept ids: with 51 entries, end - 50 points at the second one,
        // so just the oldest is erased.
        if (granted.size() > kGrantedKept) granted.erase(granted.begin(), granted.end() - kGrantedKept);
        Store().SetString(kKeyGranted, nlohmann::json(granted).dump());
        Store().DeleteKey(kKeyPending);
    });
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const platform::PurchaseEventArgs& args) {
    if (!args.purchasedProduct) return PurchaseProcessingResult::Complete;
    const std::string& id = args.purchasedProduct->definition.id;
    const int index = IndexOf(id);
    // An unknown id has no goods to give; Complete ends the matter, whereas Pending would bring it
    // back.
    if (index < 0) return PurchaseProcessingResult::Complete;
    const auto granted = Granted();
    if (std::find(granted.begin(), granted.end(), args.transactionID) != granted.end()) {
        spdlog::info("purchase {} of {} was granted already", args.transactionID, id);
        return PurchaseProcessingResult::Complete;
    }
    // The note must be stored before the grant. A stop right after this line leaves it for
    // FinishPending; a stop after the grant leaves the id in the granted list, where a redelivery
    // meets the check above.
    Store().SetString(kKeyPending, nlohmann::json{{"transactionID", args.transactionID}, {"productId", id}}.dump());
    platform::KillPoint("pending");
    if (!Grant(index, args.transactionID)) {
        // Not stored: the store keeps the purchase and delivers it again.
        return PurchaseProcessingResult::Pending;
    }
    if (auto* am = AnalyticsManager::Instance()) am->LogBuyIAPComplete(id);
    platform::KillPoint("grant");
    return PurchaseProcessingResult::Complete;
}

void IAPManager::OnPurchaseFailed(const platform::Product* product, platform::PurchaseFailureReason reason) {
    const std::string id = product ? product->definition.id : std::string();
    spdlog::info("purchase of {} failed: {}", id, platform::ToString(reason));
    if (auto* am = AnalyticsManager::Instance()) am->LogBuyIAPFail(id);
}

void IAPManager::FinishPending() {
    if (!Store().HasKey(kKeyPending)) return;
    const std::string text = Store().GetString(kKeyPending);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // The contains tests come first because operator[] on a const json object must not be asked
    // for a missing key.
    if (!doc.is_object() || !doc.contains("transactionID") || !doc["transactionID"].is_string() ||
        !doc.contains("productId") || !doc["productId"].is_string()) {
        spdlog::error("purchase note \"{}\" = {} does not read; kept as {}.corrupt, the store delivers it again",
                      kKeyPending, text, kKeyPending);
        Store().SetString(std::string(kKeyPending) + ".corrupt", text);
        Store().DeleteKey(kKeyPending);
        return;
    }
    const std::string tx = doc["transactionID"].get<std::string>();
    const std::string id = doc["productId"].get<std::string>();
    const auto granted = Granted();
    if (std::find(granted.begin(), granted.end(), tx) != granted.end()) {
        Store().DeleteKey(kKeyPending);
        return;
    }
    const int index = IndexOf(id);
    if (index < 0) {
        // No product has this id, so the note could not be granted and would be looked at again on
        // every start.
        Store().DeleteKey(kKeyPending);
        return;
    }
    spdlog::info("purchase {} of {} was paid but not granted; granting it now", tx, id);
    // Without player data Grant returns false before touching the preferences, and the note stays
    // for another start.
    if (Grant(index, tx))
        if (auto* am = AnalyticsManager::Instance()) am->LogBuyIAPComplete(id);
}

}  // namespace game
