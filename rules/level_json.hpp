#pragma once
// The JSON form of an exam record: authored exams in content, and saved exams in the store.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/records.hpp"

nlohmann::json CustomLevelToJson(const CustomLevel& level);
// Nothing when the JSON is not a complete exam record; `error` then says what is wrong.
std::optional<CustomLevel> CustomLevelFromJson(const nlohmann::json& j, std::string* error = nullptr);
// The same read, adding every problem as "path.field: problem" (paths start with `path`).
std::optional<CustomLevel> ReadCustomLevel(const nlohmann::json& j, const std::string& path,
                                           std::vector<std::string>& errors);
