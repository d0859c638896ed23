#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ProductType { Consumable, NonConsumable };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason { PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable,
                                   SignatureInvalid, UserCancelled, PaymentDeclined, DuplicateTransaction,
                                   Unknown };
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason r);
const char* ToString(PurchaseFailureReason r);

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    // What the store's own listing says (its console entry): the dialog's product and price.
    std::string storeTitle;
    std::string storePrice;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = true;
    std::string title;        // what the store's dialog names
    std::string priceString;  // the store's price label
};

struct PurchaseEventArgs {
    const Product* purchasedProduct = nullptr;
    std::string transactionID;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The product with that id, or null.
    virtual const Product* WithID(const std::string& id) const = 0;
    virtual void InitiatePurchase(const Product* product) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

struct ConfigurationBuilder {
    std::string module = "standard";
    std::vector<ProductDefinition> products;
    ConfigurationBuilder& AddProduct(std::string id, ProductType type, std::string title = {},
                                     std::string price = {}) {
        products.push_back({std::move(id), type, std::move(title), std::move(price)});
        return *this;
    }
};

// The store-purchasing service. Callbacks arrive on the main thread (from Tick). A purchase the
// listener has not answered Complete is delivered again after the next Initialize.
class IStore {
public:
    virtual ~IStore() = default;
    virtual void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) = 0;
    // The listener is going away: nothing more is delivered to it.
    virtual void Detach(IStoreListener* listener) = 0;
    virtual void Tick(double /*dt*/) {}
};

}  // namespace platform
