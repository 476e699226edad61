#pragma once
// The JSON form of an exam record: authored exams in content, and saved exams in the store.
#include <optional>
#include <string_view>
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

// Whether play can finish the exam: at least one board and one still to solve, each row's boards
// with the row's number of operations, and every formula built from the exam's own buttons as
// play builds it. Adds each problem as "path.field: problem" (the content loader and the
// saved-exam reader share it).
void CheckPlayable(const CustomLevel& level, const std::string& path, std::vector<std::string>& problems);

// A stored unfinished exam, read and checked as above; nothing when it cannot be resumed, and
// `problem` then says why.
std::optional<CustomLevel> ReadSavedLevel(std::string_view text, std::string& problem);
