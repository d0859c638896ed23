/*
 * Converts the saved records to JSON text and back. Each Write builds an object whose fields keep
 * the order they are assigned in. Each Read parses the text, fills a local record through Reader,
 * checks it and only then assigns it to the caller's, so a failed read leaves that one untouched.
 * Missing fields keep the record's defaults, unknown keys are ignored, and the optional error
 * string receives the path and reason of the first fault.
 */
#include "data/RecordJson.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// A float as the shortest decimal that reads back as the same float (1.2f is written 1.2,
// not 1.2000000476837158).
using engine::platform::ShortestDouble;

// Serves both Power and Max, which share the fields id, price and value.
template <class Step>
Json StepJson(const Step& s) {
    Json j = Json::object();
    j["id"] = s.id;
    j["price"] = s.price;
    j["value"] = ShortestDouble(s.value);
    return j;
}

// The lists are set to arrays before filling so that an empty one is written as [] rather than
// null. ReadSpace refuses a ship with an empty list, so such a record would not read back.
Json SpaceJson(const Space& s) {
    Json j = Json::object();
    j["id"] = s.id;
    j["levelPower"] = s.levelPower;
    j["levelMax"] = s.levelMax;
    j["power"] = Json::array();
    for (const Power& p : s.power) j["power"].push_back(StepJson(p));
    j["max"] = Json::array();
    for (const Max& m : s.max) j["max"].push_back(StepJson(m));
    Json buy = Json::object();
    buy["isUnlock"] = s.buy.isUnlock;
    buy["price"] = s.buy.price;
    j["buy"] = std::move(buy);
    return j;
}

// Walks one JSON object, remembering where it is for error messages.
class Reader {
public:
    // Keeps a reference to the object and the bare error pointer, so both must outlive the reader.
    Reader(const Json& obj, std::string where, std::string* error)
        : obj_(obj), where_(std::move(where)), error_(error) {}

    bool ok() const { return ok_; }

    // A missing key leaves out unchanged and is no failure. The same holds for the other typed
    // getters.
    void Int(const char* key, int& out) {
        const Json* v = Field(key);
        if (!v) return;
        // A number spelled with a fraction, such as 3.0, is parsed as floating point and refused
        // here.
        if (!v->is_number_integer()) return Fail(key, "expected an integer");
        // The parser stores non-negative integers as unsigned, so each kind is compared in its own
        // type before narrowing. 3000000000 is refused instead of wrapping to a negative int.
        const bool fits = v->is_number_unsigned()
                              ? v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : v->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    v->get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return Fail(key, "integer out of 32-bit range");
        out = v->get<int>();
    }
    void Int64(const char* key, int64_t& out) {
        const Json* v = Field(key);
        if (!v) return;
        // There is no range test as in Int: an integer too large for 64 bits is parsed as floating
        // point and fails here.
        if (!v->is_number_integer()) return Fail(key, "expected an integer");
        // The unsigned spelling of the same 64 bits is accepted too.
        out = v->is_number_unsigned() ? static_cast<int64_t>(v->get<uint64_t>()) : v->get<int64_t>();
    }
    void Float(const char* key, float& out) {
        const Json* v = Field(key);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "expected a number");
        // A number beyond a float's range would become infinity, which the writer cannot spell.
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return Fail(key, "number out of range");
        out = static_cast<float>(d);
    }
    void Bool(const char* key, bool& out) {
        const Json* v = Field(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "expected true or false");
        out = v->get<bool>();
    }
    // An array field; nullptr when absent or (after failing) not an array.
    const Json* Array(const char* key) {
        // A null result means a missing key, a wrong type or an earlier failure, so callers must
        // look at ok() to tell them apart.
        const Json* v = Field(key);
        if (v && !v->is_array()) {
            Fail(key, "expected an array");
            return nullptr;
        }
        return v;
    }
    const Json* Object(const char* key) {
        const Json* v = Field(key);
        if (v && !v->is_object()) {
            Fail(key, "expected an object");
            return nullptr;
        }
        return v;
    }
    // Nested readers build on this, giving paths such as lstUpgrade[0].buy.price; at the top level
    // the key stands alone.
    std::string Path(const char* key) const { return where_.empty() ? key : where_ + "." + key; }
    void Fail(const std::string& what) {
        // Only the first failure is written, so a later one cannot hide the cause.
        if (ok_ && error_) *error_ = what;
        ok_ = false;
    }
    // Failed with the message already written by a nested reader.
    void MarkFailed() { ok_ = false; }
    std::string* error() const { return error_; }

private:
    const Json* Field(const char* key) {
        // After a failure no field is found any more, so callers can make a run of reads and test
        // ok() once at the end.
        if (!ok_) return nullptr;
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const char* why) { Fail(fmt::format("{}: {}", Path(key), why)); }

    const Json& obj_;
    std::string where_;
    std::string* error_;
    bool ok_ = true;
};

bool ParseObject(std::string_view text, Json& out, std::string* error) {
    // With exceptions turned off, bad text comes back as a discarded value instead of throwing.
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        if (error) *error = "expected a JSON object";
        return false;
    }
    return true;
}

template <class Step>
bool ReadSteps(Reader& parent, const char* key, std::vector<Step>& out) {
    const Json* arr = parent.Array(key);
    // Tested before the null check, because a wrong type or an earlier failure also yields null,
    // while a merely missing list is accepted and leaves out as it was.
    if (!parent.ok()) return false;
    if (!arr) return true;
    out.clear();
    for (size_t i = 0; i < arr->size(); ++i) {
        const std::string where = fmt::format("{}[{}]", parent.Path(key), i);
        const Json& item = (*arr)[i];
        if (!item.is_object()) {
            parent.Fail(where + ": expected an object");
            return false;
        }
        // A fresh step for each item, so a missing field takes its default and not the previous
        // item's value.
        Step s;
        // Shares the parent's error string but has its own ok flag, which is why a failure must be
        // passed on with MarkFailed.
        Reader r(item, where, parent.error());
        r.Int("id", s.id);
        r.Int("price", s.price);
        r.Float("value", s.value);
        if (!r.ok()) {
            parent.MarkFailed();
            return false;
        }
        out.push_back(s);
    }
    return true;
}

bool ReadSpace(const Json& item, const std::string& where, std::string* error, Space& s) {
    Reader r(item, where, error);
    r.Int("id", s.id);
    r.Int("levelPower", s.levelPower);
    r.Int("levelMax", s.levelMax);
    // This also catches a failed Int above: the reader then finds no array, and ReadSteps returns
    // false because the parent is no longer ok.
    if (!ReadSteps(r, "power", s.power) || !ReadSteps(r, "max", s.max)) return false;
    if (const Json* buy = r.Object("buy")) {
        // A failure inside buy is recorded only in this reader, so it is tested here. A buy that
        // is not an object fails r instead and is caught by the test after this block.
        Reader b(*buy, r.Path("buy"), error);
        b.Int("isUnlock", s.buy.isUnlock);
        b.Int("price", s.buy.price);
        if (!b.ok()) return false;
    }
    if (!r.ok()) return false;
    auto fail = [&](const std::string& why) {
        if (error) *error = fmt::format("{}: {}", where, why);
        return false;
    };
    // The empty lists must be refused first: no level would fit them, and size() - 1 in the
    // messages below would wrap round.
    if (s.power.empty()) return fail("the power list is empty");
    if (s.max.empty()) return fail("the max list is empty");
    // A level is an index into its list, so a power list of five steps allows levelPower 0 to 4.
    if (s.levelPower < 0 || s.levelPower >= static_cast<int>(s.power.size()))
        return fail(fmt::format("levelPower {} is outside the power list (0..{})", s.levelPower, s.power.size() - 1));
    if (s.levelMax < 0 || s.levelMax >= static_cast<int>(s.max.size()))
        return fail(fmt::format("levelMax {} is outside the max list (0..{})", s.levelMax, s.max.size() - 1));
    return true;
}

}  // namespace

std::string RecordJson::Write(const UpgradeData& data) {
    Json j = Json::object();
    j["idSpace"] = data.idSpace;
    j["saveMe"] = data.saveMe;
    j["lstUpgrade"] = Json::array();
    for (const Space& s : data.lstUpgrade) j["lstUpgrade"].push_back(SpaceJson(s));
    return j.dump();
}

std::string RecordJson::Write(const Daily& data) {
    Json j = Json::object();
    j["coundDay"] = data.coundDay;
    j["time"] = data.time;
    j["isReceived"] = data.isReceived;
    return j.dump();
}

std::string RecordJson::Write(const Spin& data) {
    Json j = Json::object();
    j["rotateFree"] = data.rotateFree;
    return j.dump();
}

namespace {

// The records that hold one moment, {"time": ...}.
template <class Record>
std::string WriteTime(const Record& data) {
    Json j = Json::object();
    j["time"] = data.time;
    return j.dump();
}

}  // namespace

std::string RecordJson::Write(const NextDay& data) { return WriteTime(data); }
std::string RecordJson::Write(const ClockSeen& data) { return WriteTime(data); }

bool RecordJson::Read(std::string_view text, UpgradeData& out, std::string* error) {
    Json j;
    if (!ParseObject(text, j, error)) return false;
    UpgradeData d;
    Reader r(j, "", error);
    r.Int("idSpace", d.idSpace);
    r.Int("saveMe", d.saveMe);
    const Json* list = r.Array("lstUpgrade");
    // Must come before the list is used, since null alone does not tell a wrong type from a
    // missing list.
    if (!r.ok()) return false;
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string where = fmt::format("lstUpgrade[{}]", i);
            if (!(*list)[i].is_object()) {
                if (error) *error = where + ": expected an object";
                return false;
            }
            Space s;
            if (!ReadSpace((*list)[i], where, error, s)) return false;
            d.lstUpgrade.push_back(std::move(s));
        }
    }
    // A missing list and an empty one are refused alike, which also keeps size() - 1 below from
    // wrapping.
    if (d.lstUpgrade.empty()) {
        if (error) *error = "lstUpgrade: no ships";
        return false;
    }
    // idSpace is checked as a position in the list, not against the ships' own id fields: three
    // ships allow 0 to 2.
    if (d.idSpace < 0 || d.idSpace >= static_cast<int>(d.lstUpgrade.size())) {
        if (error) *error = fmt::format("idSpace: {} is not a ship (0..{})", d.idSpace, d.lstUpgrade.size() - 1);
        return false;
    }
    out = std::move(d);
    return true;
}

bool RecordJson::Read(std::string_view text, Daily& out, std::string* error) {
    Json j;
    if (!ParseObject(text, j, error)) return false;
    Daily d;
    Reader r(j, "", error);
    r.Int("coundDay", d.coundDay);
    r.Int64("time", d.time);
    r.Bool("isReceived", d.isReceived);
    if (!r.ok()) return false;
    // Only the lower bound is checked here; a large day count is accepted.
    if (d.coundDay < 0) {
        if (error) *error = fmt::format("coundDay: {} is below the first day (0)", d.coundDay);
        return false;
    }
    out = d;
    return true;
}

bool RecordJson::Read(std::string_view text, Spin& out, std::string* error) {
    Json j;
    if (!ParseObject(text, j, error)) return false;
    Spin d;
    Reader r(j, "", error);
    r.Bool("rotateFree", d.rotateFree);
    if (!r.ok()) return false;
    out = d;
    return true;
}

namespace {

// Any 64-bit time is accepted, zero and negative included; its meaning as a moment is not checked
// here.
template <class Record>
bool ReadTime(std::string_view text, Record& out, std::string* error) {
    Json j;
    if (!ParseObject(text, j, error)) return false;
    Record d;
    Reader r(j, "", error);
    r.Int64("time", d.time);
    if (!r.ok()) return false;
    out = d;
    return true;
}

}  // namespace

// Both moment records have the same layout, so the text of one also reads as the other; only the
// preference key keeps them apart.
bool RecordJson::Read(std::string_view text, NextDay& out, std::string* error) { return ReadTime(text, out, error); }
bool RecordJson::Read(std::string_view text, ClockSeen& out, std::string* error) { return ReadTime(text, out, error); }

}  // namespace game
