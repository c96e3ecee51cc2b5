/*
 * Converts between named game values and text: a typed Value comes out of a member, and a script
 * word goes back into one. ToValue and FromText pick the conversion at compile time from the
 * member's type and serve both kinds of lookup. Profile members are found by walking the JSON
 * field list of UserDataModel, while GameData and Modules members go through a table of read and
 * write functions built on first use. FormatValue turns a Value into text, and ValueMatches
 * compares one with a script word. The writers return an empty optional on success and a message
 * otherwise.
 */
#include "driver/fields.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <system_error>
#include <tuple>
#include <type_traits>

#include "driver/script.h"
#include "game_state/game_data.h"
#include "game_state/modules.h"
#include "platform/json/json_record.h"
#include "platform/store/key_value_store.h"

namespace driver {

// ---- text forms

std::string FormatFloat(float value) {
    // Without a precision, to_chars gives the shortest digits that read back as this exact float.
    // The value must not be widened first: 0.8f prints as 0.8, but as a double it would print as
    // 0.800000011920929.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string FormatDouble(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string FormatText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A backslash already in the text is copied unchanged, so the printed form cannot be turned
    // back with certainty. ValueMatches therefore compares the raw text, not this form.
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string FormatValue(const Value& value) {
    switch (value.type) {
        case Value::Type::Int: return std::to_string(value.integer);
        // The double holds a widened float, so the cast back loses nothing and selects the shorter
        // float form.
        case Value::Type::Float: return FormatFloat(static_cast<float>(value.number));
        case Value::Type::Double: return FormatDouble(value.number);
        case Value::Type::Bool: return value.flag ? "true" : "false";
        case Value::Type::Text: return FormatText(value.text);
        case Value::Type::Json: return value.text;
    }
    return {};
}

namespace {

// Reads straight into a float, so the text is rounded once, to the width of the field. Leading
// spaces, a leading plus sign, leftovers as in "1.5x" and values beyond the float range give
// nothing; "nan" and "inf" are accepted, unlike in ReadNumber.
std::optional<float> ReadFloat(std::string_view text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<bool> ReadBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

}  // namespace

bool ValueMatches(const Value& actual, std::string_view expected) {
    // The type of the actual value decides how the word is read: 1 matches an integer 1 or a text
    // "1", but not a bool that is true.
    switch (actual.type) {
        case Value::Type::Text: return actual.text == expected;
        case Value::Type::Json: return actual.text == expected;
        case Value::Type::Bool: return FormatValue(actual) == expected;
        case Value::Type::Int: {
            // Compared as numbers, so 007 matches 7.
            auto v = ReadInteger(expected);
            return v && *v == actual.integer;
        }
        case Value::Type::Float: {
            // The text comparison has to come first because NaN is unequal to itself.
            if (FormatValue(actual) == expected) return true;  // "nan", "inf"
            // Read at float width, 0.80 gives the same float as 0.8. Read as a double it would
            // differ from the widened float and the match would fail.
            auto v = ReadFloat(expected);
            return v && *v == static_cast<float>(actual.number);
        }
        case Value::Type::Double: {
            if (FormatValue(actual) == expected) return true;
            // ReadNumber refuses nan and inf, so for those the text comparison above is the one
            // way to match.
            auto v = ReadNumber(expected);
            return v && *v == actual.number;
        }
    }
    return false;
}

// ---- the profile, through its JSON field list

namespace {

template <class T>
Value ToValue(const T& member) {
    if constexpr (std::is_same_v<T, std::string>) {
        return Value::Text(member);
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool counts as an integral type in C++, so this branch must stand before the integral
        // one, or true would print as 1.
        return Value::Bool(member);
    } else if constexpr (std::is_same_v<T, float>) {
        return Value::Float(member);
    } else if constexpr (std::is_same_v<T, double>) {
        return Value::Double(member);
    } else if constexpr (std::is_integral_v<T>) {
        return Value::Int(static_cast<int64_t>(member));
    } else {
        // Lists and records: their JSON, as the stored profile writes them.
        std::string text;
        engine::json::detail::Writer writer(text);
        engine::json::detail::WriteValue(writer, member);
        return Value::Json(std::move(text));
    }
}

// Assigns the member only after the word has been read and checked, so a refused word leaves the
// old value in place. The name serves the messages and, for lists, the lookup in the profile's
// field list.
template <class T>
std::optional<std::string> FromText(T& member, std::string_view name, std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        member = std::string(text);
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        auto v = ReadBool(text);
        if (!v) return std::string(name) + " takes true or false, not \"" + std::string(text) + "\"";
        member = *v;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, float>) {
        auto v = ReadFloat(text);
        if (!v) return std::string(name) + " takes a number, not \"" + std::string(text) + "\"";
        member = *v;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, double>) {
        auto v = ReadNumber(text);
        if (!v) return std::string(name) + " takes a number, not \"" + std::string(text) + "\"";
        member = *v;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        auto v = ReadInteger(text);
        // The range is checked before the narrowing cast: for a 32-bit member, 3000000000 reads as
        // a long long but is refused here instead of wrapping to a negative number.
        if (!v || *v < static_cast<long long>(std::numeric_limits<T>::min()) ||
            *v > static_cast<long long>(std::numeric_limits<T>::max()))
            return std::string(name) + " takes a whole number in range, not \"" + std::string(text) + "\"";
        member = static_cast<T>(*v);
        return std::nullopt;
    } else {
        // A list: its JSON, read by the profile's own reader, which must find nothing wrong with it.
        std::string wrapped = "{\"";
        // The name becomes the key of a one-field object, so the name abc and the word [0,1,0]
        // give {"abc":[0,1,0]}.
        wrapped += name;
        wrapped += "\":";
        wrapped += text;
        wrapped += "}";
        UserDataModel scratch;
        auto result = engine::json::Read(wrapped, scratch, engine::json::ReadMode::Lenient);
        // A result marked ok that still lists issues is refused too. Since the read went into a
        // scratch profile, the live one is untouched at this point.
        if (!result.ok || !result.issues.empty())
            return std::string(name) + " takes its JSON (as print profile shows it), not \"" + std::string(text) + "\"";
        bool copied = false;
        std::apply(
            [&](const auto&... field) {
                (([&] {
                     // The fields have different types, and the assignment compiles only where the
                     // field's type is T. The constexpr test drops it for the others before the
                     // names are compared at run time.
                     if constexpr (std::is_same_v<std::remove_cvref_t<decltype(scratch.*(field.member))>, T>) {
                         if (!copied && field.name == name) {
                             member = scratch.*(field.member);
                             copied = true;
                         }
                     }
                 }()),
                 ...);
            },
            engine::json::Fields<UserDataModel>::list);
        return std::nullopt;
    }
}

}  // namespace

bool IsProfileField(std::string_view name) {
    bool found = false;
    // The fold visits the fields in list order; once one name has matched, the || skips the
    // remaining comparisons.
    std::apply([&](const auto&... field) { ((found = found || field.name == name), ...); },
               engine::json::Fields<UserDataModel>::list);
    return found;
}

std::vector<std::string> ProfileFieldNames() {
    std::vector<std::string> names;
    std::apply([&](const auto&... field) { (names.emplace_back(field.name), ...); },
               engine::json::Fields<UserDataModel>::list);
    return names;
}

std::optional<Value> ReadProfileField(const UserDataModel& profile, std::string_view name) {
    std::optional<Value> out;
    // Testing !out first keeps the first match. The 0 after the assignment gives both arms of the
    // conditional the type int.
    std::apply(
        [&](const auto&... field) {
            ((!out && field.name == name ? (out = ToValue(profile.*(field.member)), 0) : 0), ...);
        },
        engine::json::Fields<UserDataModel>::list);
    return out;
}

std::optional<std::string> WriteProfileField(UserDataModel& profile, std::string_view name, std::string_view text) {
    bool found = false;
    std::optional<std::string> error;
    std::apply(
        [&](const auto&... field) {
            (([&] {
                 // This return leaves the lambda of one field, not the walk; after a match the
                 // later fields come through here and do nothing.
                 if (found || field.name != name) return;
                 found = true;
                 error = FromText(profile.*(field.member), field.name, text);
             }()),
             ...);
        },
        engine::json::Fields<UserDataModel>::list);
    // The found flag separates an unknown name from a successful write, since both leave error
    // empty.
    if (!found) return "the profile has no field " + std::string(name);
    return error;
}

// ---- named fields of GameData and Modules

namespace {

// An entry whose functions use the GameData pointer must set needsGameData, because ReadField and
// WriteField pass a null pointer to the other entries when no GameData exists.
struct NamedField {
    const char* name;
    bool needsGameData;
    std::function<Value(GameData*)> read;
    std::function<std::optional<std::string>(GameData*, std::string_view)> write;
};

// Captures the pointer to member, not an object, so the entry works on whichever GameData is
// passed at the time of the call.
template <class T>
NamedField MemberField(const char* name, T GameData::*member) {
    return {name, true, [member](GameData* gd) { return ToValue(gd->*member); },
            [name, member](GameData* gd, std::string_view text) { return FromText(gd->*member, name, text); }};
}

// Captures the variable's address, so the variable must outlive the table. The GameData argument
// is ignored, which lets these fields be used before a GameData exists.
template <class T>
NamedField StaticField(const char* name, T* variable) {
    return {name, false, [variable](GameData*) { return ToValue(*variable); },
            [name, variable](GameData*, std::string_view text) { return FromText(*variable, name, text); }};
}

const std::vector<NamedField>& Fields() {
    static const std::vector<NamedField> fields = [] {
        std::vector<NamedField> f;
        f.push_back(MemberField("PlayerScore", &GameData::PlayerScore));
        f.push_back(MemberField("RivalScore", &GameData::RivalScore));
        f.push_back(MemberField("RivalName", &GameData::RivalName));
        // An enumeration is not an integral type, so ToValue and FromText would treat it as JSON;
        // this entry converts it by hand. The check of 0 to 2 comes before the cast, so no other
        // number reaches the enumeration.
        f.push_back({"GameMode", true, [](GameData* gd) { return Value::Int(static_cast<int32_t>(gd->GameMode)); },
                     [](GameData* gd, std::string_view text) -> std::optional<std::string> {
                         auto v = ReadInteger(text);
                         if (!v || *v < 0 || *v > 2)
                             return "GameMode takes 0 (offline), 1 (race) or 2 (career), not \"" + std::string(text) + "\"";
                         gd->GameMode = static_cast<PlayMode>(*v);
                         return std::nullopt;
                     }});
        f.push_back(MemberField("SelectedScene", &GameData::SelectedScene));
        f.push_back(MemberField("UpdateGui", &GameData::UpdateGui));
        f.push_back(MemberField("isOnline", &GameData::isOnline));
        f.push_back(MemberField("Music", &GameData::Music));
        f.push_back(MemberField("Sounds", &GameData::Sounds));
        f.push_back(MemberField("SpecialEfects", &GameData::SpecialEfects));
        // The command word other scenes leave for GameData; "none" when there is none.
        f.push_back({"OutsideCommand", false,
                     [](GameData*) { return Value::Text(GameData::OutsideCommand.value_or("none")); },
                     [](GameData*, std::string_view text) -> std::optional<std::string> {
                         // The word none clears the command, so it cannot itself be stored as one.
                         if (text == "none")
                             GameData::OutsideCommand.reset();
                         else
                             GameData::OutsideCommand = std::string(text);
                         return std::nullopt;
                     }});
        // The prefix is part of the name, as FindField compares whole names.
        f.push_back(StaticField("Modules.myFBId", &Modules::myFBId));
        f.push_back(StaticField("Modules.myFBName", &Modules::myFBName));
        f.push_back(StaticField("Modules.myFBAvatarLink", &Modules::myFBAvatarLink));
        f.push_back(StaticField("Modules.indexFakePlayer", &Modules::indexFakePlayer));
        f.push_back(StaticField("Modules.isInTournament", &Modules::isInTournament));
        f.push_back(StaticField("Modules.tempRound", &Modules::tempRound));
        f.push_back(StaticField("Modules.autoShowTournament", &Modules::autoShowTournament));
        f.push_back(StaticField("Modules.getRewardBag", &Modules::getRewardBag));
        f.push_back(StaticField("Modules.idBagReward", &Modules::idBagReward));
        return f;
    }();
    return fields;
}

// Returns a pointer into the static table, which stays valid because the table is not changed once
// built.
const NamedField* FindField(std::string_view name) {
    for (const auto& f : Fields())
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

// Each entry has both a reader and a writer, so one lookup answers both questions. It needs no
// GameData, so scripts can be checked before the game starts.
bool IsReadableField(std::string_view name) { return FindField(name) != nullptr; }
bool IsSettableField(std::string_view name) { return FindField(name) != nullptr; }

std::variant<Value, std::string> ReadField(std::string_view name) {
    const NamedField* f = FindField(name);
    if (!f) return "no field " + std::string(name);
    // Fetched anew on each call, so the pointer is not kept beyond the instance it came from.
    GameData* gd = GameData::instance.get();
    if (f->needsGameData && !gd) return std::string("no GameData (the start-up scene has not run)");
    return f->read(gd);
}

std::optional<std::string> WriteField(std::string_view name, std::string_view text) {
    const NamedField* f = FindField(name);
    if (!f) return "no field " + std::string(name);
    GameData* gd = GameData::instance.get();
    // Tested before the writer runs, since a member entry would dereference the null pointer.
    if (f->needsGameData && !gd) return std::string("no GameData (the start-up scene has not run)");
    return f->write(gd, text);
}

// ---- the key-value store

std::optional<Value> ReadStored(const engine::KeyValueStore& store, const std::string& key) {
    auto kind = store.KindOf(key);
    // Asking for the kind first tells an absent key from a stored zero or empty text, and picks
    // the getter that fits.
    if (!kind) return std::nullopt;
    switch (*kind) {
        case engine::KeyValueStore::Kind::Text: return Value::Text(store.GetString(key));
        case engine::KeyValueStore::Kind::Int: return Value::Int(store.GetInt(key));
        case engine::KeyValueStore::Kind::Float: return Value::Float(store.GetFloat(key));
    }
    return std::nullopt;
}

}  // namespace driver
