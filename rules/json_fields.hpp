/*
 * Wraps one JSON object and turns its fields into optionals, so that a caller can read a whole
 * record before judging it. A read by key goes through Field, which reports an absent key, and
 * then through a type check, which reports a wrong value. Messages collect in the caller's list,
 * which readers of nested objects can share, and an empty result means that its message is already
 * there.
 */
#pragma once
// Typed reads of JSON object fields that never throw: each wrong or missing field becomes a
// message "path: problem" and the read gives nothing.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Holds references to the object and the error list, so both must outlive the reader; only the
// path is its own.
class JsonFields {
 public:
  JsonFields(const nlohmann::json& object, std::string path, std::vector<std::string>& errors)
      : object_(object), path_(std::move(path)), errors_(errors) {}

  // The top level has an empty path and gets no leading dot: "" and "score" give "score", while
  // "firstRow" and "tabelas" give "firstRow.tabelas".
  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
  std::string PathOf(const std::string& key) const { return Join(path_, key); }
  void Fail(const std::string& key, const std::string& problem) const { errors_.push_back(PathOf(key) + ": " + problem); }
  bool Has(const char* key) const { return object_.contains(key); }

  // Required fields: missing is an error.
  const nlohmann::json* Field(const char* key) const {
    auto it = object_.find(key);
    if (it == object_.end()) {
      Fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  std::optional<int32_t> Int(const char* key) const {
    const nlohmann::json* j = Field(key);
    // A null pointer was already reported by Field, so nothing is added here.
    return j ? AsInt(*j, PathOf(key)) : std::nullopt;
  }
  std::optional<bool> Bool(const char* key) const {
    const nlohmann::json* j = Field(key);
    return j ? AsBool(*j, PathOf(key)) : std::nullopt;
  }
  std::optional<std::string> String(const char* key) const {
    const nlohmann::json* j = Field(key);
    return j ? AsString(*j, PathOf(key)) : std::nullopt;
  }
  const nlohmann::json* Array(const char* key) const { return Typed(key, nlohmann::json::value_t::array, "an array"); }
  const nlohmann::json* Object(const char* key) const {
    return Typed(key, nlohmann::json::value_t::object, "an object");
  }
  std::optional<std::vector<int32_t>> IntArray(const char* key) const { return ArrayOf(key, &JsonFields::AsInt); }
  std::optional<std::vector<bool>> BoolArray(const char* key) const { return ArrayOf(key, &JsonFields::AsBool); }

  // Optional fields: missing gives the fallback.
  std::optional<int32_t> IntOr(const char* key, int32_t fallback) const { return Has(key) ? Int(key) : fallback; }
  // The fallback stands in only for an absent key. A key that is present with a wrong type, null
  // included, fails just as a required field does.
  std::optional<bool> BoolOr(const char* key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }
  std::optional<std::string> StringOr(const char* key, std::string fallback) const {
    return Has(key) ? String(key) : std::optional<std::string>(std::move(fallback));
  }

  // Misspelt fields would otherwise be ignored without a word.
  void RejectUnknown(std::initializer_list<const char*> known) const {
    // Only adds messages and returns nothing, so the caller has to look at the error list to
    // notice a refusal.
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      bool isKnown = false;
      for (const char* k : known) isKnown = isKnown || it.key() == k;
      if (!isKnown) Fail(it.key(), "unknown field");
    }
  }

  std::optional<int32_t> AsInt(const nlohmann::json& j, const std::string& path) const {
    // Unsigned values are compared as uint64_t, because one above the int64_t range would turn
    // negative when read as signed: 18446744073709551615 would become -1 and pass. A number stored
    // as floating point, such as 3.0, is refused too.
    bool fits = (j.is_number_integer() && j.is_number_unsigned())
                    ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                    : j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          j.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    // The comma runs Wrong for its message and then returns the empty optional.
    if (!fits) return Wrong(path, "an integer"), std::nullopt;
    return static_cast<int32_t>(j.get<int64_t>());
  }
  // A float holds fewer numbers than the document: reading a larger one is undefined behaviour.
  static bool FitsFloat(const nlohmann::json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= double(std::numeric_limits<float>::max());
  }
  std::optional<bool> AsBool(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_boolean()) return Wrong(path, "true or false"), std::nullopt;
    return j.get<bool>();
  }
  std::optional<std::string> AsString(const nlohmann::json& j, const std::string& path) const {
    if (!j.is_string()) return Wrong(path, "a string"), std::nullopt;
    return j.get<std::string>();
  }

 private:
  // Every element read with `read`; the first wrong one fails the whole array.
  template <typename T>
  std::optional<std::vector<T>> ArrayOf(const char* key,
                                        std::optional<T> (JsonFields::*read)(const nlohmann::json&,
                                                                             const std::string&) const) const {
    const nlohmann::json* j = Array(key);
    if (!j) return std::nullopt;
    std::vector<T> values;
    for (size_t i = 0; i < j->size(); ++i) {
      // The index goes into the path, so a bad third entry is reported as "usedNumbers[2]".
      std::optional<T> v = (this->*read)((*j)[i], PathOf(key) + "[" + std::to_string(i) + "]");
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
    return values;
  }
  const nlohmann::json* Typed(const char* key, nlohmann::json::value_t type, const char* what) const {
    const nlohmann::json* j = Field(key);
    // An absent field falls through as null with Field's message; only a present one of another
    // type gets the second kind.
    if (j && j->type() != type) {
      Wrong(PathOf(key), what);
      return nullptr;
    }
    return j;
  }
  void Wrong(const std::string& path, const char* what) const { errors_.push_back(path + ": expected " + what); }

  const nlohmann::json& object_;
  std::string path_;
  std::vector<std::string>& errors_;
};
