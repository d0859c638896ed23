/*
 * Simulates a store whose answers arrive later, as a real one's do. Calls that have something to
 * report put a closure in due_, and Tick runs those closures, so the listener hears nothing from
 * inside its own request. A purchase goes from InitiatePurchase through Confirm, which saves it,
 * to Deliver, which drops it once the listener answers Complete. unfinished_ mirrors the
 * transactions file, and Load fills it before Initialize can deliver from it.
 */
#include "platform/SimulatedStore.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FaultHook.h"

namespace platform {

SimulatedStore::SimulatedStore(std::filesystem::path dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / kFileName, "store"),
      rejected_(dataDir.empty() ? std::filesystem::path() : dataDir / kRejectedFileName, "store") {
    Load();
}

namespace {

// Why one stored entry is not a transaction the store can deliver; empty when it is.
std::string EntryFault(const nlohmann::json& e) {
    if (!e.is_object()) return "not an object";
    for (const char* key : {"transactionID", "productId"}) {
        auto it = e.find(key);
        if (it == e.end()) return std::string("no \"") + key + "\"";
        if (!it->is_string() || it->get<std::string>().empty())
            return std::string("\"") + key + "\" is not a non-empty string";
    }
    return {};
}

}  // namespace

// Runs from the constructor, so entries left by an earlier run are in unfinished_ before a
// listener exists.
void SimulatedStore::Load() {
    const std::optional<nlohmann::json> stored = file_.Read();
    if (!stored) return;
    const nlohmann::json& doc = *stored;
    if (!doc.is_array()) {
        file_.MoveAside("a list of transactions");
        return;
    }
    // A bad entry costs only itself: the others are paid for and still delivered.
    std::vector<Transaction> read;
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        if (std::string fault = EntryFault(e); !fault.empty()) {
            spdlog::warn("store: entry {} of {} is not a transaction ({}); set aside in {}", i, file_.path().string(),
                         fault, rejected_.path().string());
            rejectedNow_.push_back(e);
            continue;
        }
        read.push_back({e["transactionID"].get<std::string>(), e["productId"].get<std::string>()});
    }
    unfinished_ = std::move(read);
    // The rejected file is written first and the transactions file is rewritten without those
    // entries only afterwards. Ending between the two steps leaves an entry in both files, where
    // the reverse order could leave it in neither.
    if (!rejectedNow_.empty() && SetAsideRejected()) Save();
    if (!unfinished_.empty()) spdlog::info("store: {} unfinished transaction(s) to deliver", unfinished_.size());
}

bool SimulatedStore::SetAsideRejected() {
    nlohmann::json kept = nlohmann::json::array();
    // Starts from what earlier runs set aside, since Write replaces the whole file.
    if (std::optional<nlohmann::json> before = rejected_.Read()) {
        if (before->is_array())
            kept = std::move(*before);
        else
            rejected_.MoveAside("a list of set-aside entries");
    }
    for (const auto& e : rejectedNow_) kept.push_back(e);
    if (!rejected_.Write(kept)) return false;  // kept in the transactions file until they can move
    rejectedNow_.clear();
    return true;
}

bool SimulatedStore::Save() const {
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& t : unfinished_) doc.push_back({{"transactionID", t.transactionID}, {"productId", t.productId}});
    for (const auto& e : rejectedNow_) doc.push_back(e);
    return file_.Write(doc);
}

void SimulatedStore::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    listener_ = listener;
    // The builder is captured by copy because the closure runs in a later Tick, after the caller's
    // object may be gone. The listener is tested again there because Detach can come in between.
    due_.push_back([this, builder] {
        if (!listener_) return;
        products_.clear();
        for (const auto& def : builder.products)
            products_.push_back({def, true, def.storeTitle.empty() ? def.id : def.storeTitle, def.storePrice});
        if (products_.empty()) {
            listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // The listener gets its controller here, before any old transaction reaches it.
        listener_->OnInitialized(this, this);
        // Paid but never finished: delivered again.
        const auto again = unfinished_;
        // Loops over a copy because Deliver erases from unfinished_, which would break a loop over
        // that vector itself.
        for (const auto& t : again) Deliver(t);
    });
}

void SimulatedStore::Detach(IStoreListener* listener) {
    // Closures already in due_ stay queued; each tests listener_ when it runs and does nothing
    // without one.
    if (listener_ == listener) listener_ = nullptr;
    confirming_.reset();
}

void SimulatedStore::Tick(double) {
    // Takes the queue out before running it, so a callback that queues more work does not change
    // the vector being looped over. The new work waits for the next Tick.
    auto due = std::move(due_);
    due_.clear();
    for (auto& d : due) d();
}

const Product* SimulatedStore::WithID(const std::string& id) const {
    for (const auto& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void SimulatedStore::SetAvailable(const std::string& id, bool available) {
    for (auto& p : products_)
        if (p.definition.id == id) p.availableToPurchase = available;
}

void SimulatedStore::InitiatePurchase(const Product* product) {
    if (!product || !listener_) return;
    // Expects a pointer into products_, as WithID returns, and keeps its index instead of the
    // pointer.
    size_t index = static_cast<size_t>(product - products_.data());
    if (index >= products_.size()) return;
    // Only one confirmation can be open: a second request fails at the next Tick and leaves the
    // first one waiting.
    if (confirming_) {
        due_.push_back([this, index] {
            if (listener_) listener_->OnPurchaseFailed(&products_[index], PurchaseFailureReason::ExistingPurchasePending);
        });
        return;
    }
    confirming_ = index;
    spdlog::info("store: confirm \"{}\" for {}?", products_[index].title, products_[index].priceString);
}

const Product* SimulatedStore::Confirming() const { return confirming_ ? &products_[*confirming_] : nullptr; }

std::string SimulatedStore::NewTransactionId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The counter keeps ids apart within one run even when two fall in the same microsecond or the
    // clock steps back.
    return "SIM-" + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
           std::to_string(++counter_);
}

void SimulatedStore::Confirm() {
    if (!confirming_) return;
    const Product& p = products_[*confirming_];
    confirming_.reset();
    Transaction t{NewTransactionId(), p.definition.id};
    unfinished_.push_back(t);
    // Without a saved record there is no payment: the transaction is taken back out and the
    // listener is told of a failure at the next Tick.
    if (!Save()) {
        unfinished_.pop_back();
        const std::string id = p.definition.id;
        due_.push_back([this, id] {
            if (listener_) listener_->OnPurchaseFailed(WithID(id), PurchaseFailureReason::PurchasingUnavailable);
        });
        return;
    }
    spdlog::info("store: paid {} for \"{}\" (transaction {})", p.priceString, p.title, t.transactionID);
    // Here the transaction is on disk but not delivered. If the program ends now, the next start
    // loads it and delivers it after Initialize.
    KillPoint("payment");
    due_.push_back([this, t] { Deliver(t); });
}

void SimulatedStore::Cancel() {
    if (!confirming_) return;
    const size_t index = *confirming_;
    confirming_.reset();
    spdlog::info("store: \"{}\" cancelled", products_[index].title);
    due_.push_back([this, index] {
        if (listener_) listener_->OnPurchaseFailed(&products_[index], PurchaseFailureReason::UserCancelled);
    });
}

void SimulatedStore::Deliver(const Transaction& t) {
    if (!listener_) return;
    // A product the program no longer lists still reaches the listener, which decides.
    Product unknown{{t.productId, ProductType::Consumable, t.productId, ""}, false, t.productId, ""};
    const Product* p = WithID(t.productId);
    PurchaseEventArgs args{p ? p : &unknown, t.transactionID};
    // Any answer but Complete leaves the transaction in unfinished_ and in the file.
    if (listener_->ProcessPurchase(args) != PurchaseProcessingResult::Complete) {
        spdlog::warn("store: transaction {} left pending; delivered again at the next start", t.transactionID);
        return;
    }
    std::erase_if(unfinished_, [&](const Transaction& u) { return u.transactionID == t.transactionID; });
    Save();
}

}  // namespace platform
