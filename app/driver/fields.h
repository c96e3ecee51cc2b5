// The values the driver reads and sets by name: fields of the shared store (GameData), of Modules, of
// the live profile, and the stored values of the key-value store, with the one text form `print`
// writes and `expect` compares against.
//
// Text forms: integers in decimal; floats in the shortest form that reads back as the same 32-bit
// float ("0.8", "12"); doubles likewise at their own width; bools true/false; enumerations as their
// number; texts raw, each line break written as the two characters \n; lists as their JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game_state/records.h"

namespace engine {
class KeyValueStore;
}

namespace driver {

struct Value {
    enum class Type { Int, Float, Double, Bool, Text, Json };
    Type type = Type::Int;
    int64_t integer = 0;
    double number = 0;   // Float (exactly a float) and Double
    bool flag = false;
    std::string text;    // Text, and Json (the JSON form of a list)

    static Value Int(int64_t v) { return {Type::Int, v, 0, false, {}}; }
    static Value Float(float v) { return {Type::Float, 0, v, false, {}}; }
    static Value Double(double v) { return {Type::Double, 0, v, false, {}}; }
    static Value Bool(bool v) { return {Type::Bool, 0, 0, v, {}}; }
    static Value Text(std::string v) { return {Type::Text, 0, 0, false, std::move(v)}; }
    static Value Json(std::string v) { return {Type::Json, 0, 0, false, std::move(v)}; }
};

std::string FormatFloat(float value);
std::string FormatDouble(double value);
// A text as printed: raw, with each line break as the two characters \n.
std::string FormatText(std::string_view text);
std::string FormatValue(const Value& value);

// Whether `expected` (a script word) stands for `actual`: the same text form, or, for numbers and
// bools, a text that reads as the same value of the field's own type ("0.80" for a float 0.8, "7.0"
// is not an integer). Texts compare raw, line breaks and all.
bool ValueMatches(const Value& actual, std::string_view expected);

// ---- the live profile (GameData.UserData), by its JSON field names

bool IsProfileField(std::string_view name);
std::vector<std::string> ProfileFieldNames();
std::optional<Value> ReadProfileField(const UserDataModel& profile, std::string_view name);
// Sets one field from a script word: a number, a text, true/false, or for a list its JSON
// ("[0,1,0]"). A message when the word does not read as a value of the field's type.
std::optional<std::string> WriteProfileField(UserDataModel& profile, std::string_view name, std::string_view text);

// ---- fields of the shared store and of Modules, by name ("isOnline", "Modules.isInTournament")

// Readable with `print field` / `expect field`.
bool IsReadableField(std::string_view name);
// Settable with `set`.
bool IsSettableField(std::string_view name);
// The value, or a message (no GameData yet, unknown name).
std::variant<Value, std::string> ReadField(std::string_view name);
// Sets the field; a message when the word does not read as its type or there is no GameData.
std::optional<std::string> WriteField(std::string_view name, std::string_view text);

// ---- the key-value store

// The stored value of `key`, or nothing when it is absent.
std::optional<Value> ReadStored(const engine::KeyValueStore& store, const std::string& key);

}  // namespace driver
