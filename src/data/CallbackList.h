#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace game {

// A list of parameterless callbacks that subscribers add and remove by token. Invoke runs the
// callbacks subscribed when it starts, skipping any removed by an earlier one.
class CallbackList {
public:
    using Token = int;

    Token Add(std::function<void()> fn) {
        const Token t = ++lastToken_;
        entries_.push_back({t, std::move(fn)});
        return t;
    }
    void Remove(Token token) {
        std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    void Invoke() {
        std::vector<Token> order;
        order.reserve(entries_.size());
        for (const Entry& e : entries_) order.push_back(e.token);
        for (Token t : order) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; });
            if (it == entries_.end()) continue;
            auto fn = it->fn;  // the callback may remove itself
            if (fn) fn();
        }
    }

private:
    struct Entry {
        Token token;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace game
