/*
 * Turns three JSON files in one data folder into the ball, court and fake player tables the game
 * runs on. LoadTables reads the files in turn and hands each text to its parser; the parser has
 * ReadRows fill plain row structs through the Fields lists, checks the values, then copies them
 * into game records and has the pictures drawn. Courts also yield a second list, their setups,
 * matched to the court records by index. A failure at any stage travels up as the string
 * alternative of a variant, and the first one ends the whole load.
 */
#include "content/tables.h"

#include "content/file_text.h"
#include "content/pictures.h"
#include "platform/json/json_document.h"
#include "platform/json/json_record.h"

namespace {

// The rows as the files hold them: pictures by name.
struct BallRow {
    float Precision = 0, Bounce = 0, Spin = 0, Accuracy = 0;
    int32_t Price = 0;
    std::string Image, Texture;
    int32_t id = 0, league = 0, rarity = 0;
    std::string title;
    int32_t cards = 0;
    bool tournament = false;
};

struct PositionRow {
    int32_t xPos = 0, zPos = 0;
    float power = 0;
};

struct CourtRow {
    int32_t SceneId = 0;
    std::string SceneName, SceneImage, TitleImage, StageName;
    int32_t SceneEntryFee = 0, SceneCashPrize = 0, ScenePointsPrize = 0, SceneTime = 0, Difficulty = 0;
    std::string title;
    int32_t league = 0, trophyMax = 0, trophyOpen = 0, trophyWin = 0, trophyLose = 0, entryFee = 0;
    // Starts at 1, a value ParseCourts accepts, since 0 is not a valid track there. SceneTime and
    // league start at 0, which ParseCourts refuses.
    int32_t music = 1;
    std::vector<PositionRow> shootingPositions;
};

struct FakePlayerRow {
    std::string namePlayer, avatarPlayer;
};

}  // namespace

// The unnamed namespace is closed for these specialisations because one of engine::json::Fields
// must stand in a namespace that encloses it. They also have to come before the parsers below,
// whose calls instantiate ReadRows for each row type.
template <>
struct engine::json::Fields<BallRow> {
    using R = BallRow;
    // The quoted names are the keys in the data file, so changing one changes the file format. A
    // new column needs its member in the row, its entry here and its copy in the parser.
    static constexpr auto list = std::make_tuple(
        engine::json::Field("Precision", &R::Precision), engine::json::Field("Bounce", &R::Bounce),
        engine::json::Field("Spin", &R::Spin), engine::json::Field("Accuracy", &R::Accuracy),
        engine::json::Field("Price", &R::Price), engine::json::Field("Image", &R::Image),
        engine::json::Field("Texture", &R::Texture), engine::json::Field("id", &R::id),
        engine::json::Field("league", &R::league), engine::json::Field("rarity", &R::rarity),
        engine::json::Field("title", &R::title), engine::json::Field("cards", &R::cards),
        engine::json::Field("tournament", &R::tournament));
};

template <>
struct engine::json::Fields<PositionRow> {
    static constexpr auto list = std::make_tuple(engine::json::Field("xPos", &PositionRow::xPos),
                                                 engine::json::Field("zPos", &PositionRow::zPos),
                                                 engine::json::Field("power", &PositionRow::power));
};

template <>
struct engine::json::Fields<CourtRow> {
    using R = CourtRow;
    static constexpr auto list = std::make_tuple(
        engine::json::Field("SceneId", &R::SceneId), engine::json::Field("SceneName", &R::SceneName),
        engine::json::Field("SceneImage", &R::SceneImage), engine::json::Field("TitleImage", &R::TitleImage),
        engine::json::Field("StageName", &R::StageName), engine::json::Field("SceneEntryFee", &R::SceneEntryFee),
        engine::json::Field("SceneCashPrize", &R::SceneCashPrize),
        engine::json::Field("ScenePointsPrize", &R::ScenePointsPrize),
        engine::json::Field("SceneTime", &R::SceneTime), engine::json::Field("Difficulty", &R::Difficulty),
        engine::json::Field("title", &R::title), engine::json::Field("league", &R::league),
        engine::json::Field("trophyMax", &R::trophyMax), engine::json::Field("trophyOpen", &R::trophyOpen),
        engine::json::Field("trophyWin", &R::trophyWin), engine::json::Field("trophyLose", &R::trophyLose),
        engine::json::Field("entryFee", &R::entryFee), engine::json::Field("music", &R::music),
        engine::json::Field("shootingPositions", &R::shootingPositions));
};

template <>
struct engine::json::Fields<FakePlayerRow> {
    static constexpr auto list = std::make_tuple(engine::json::Field("namePlayer", &FakePlayerRow::namePlayer),
                                                 engine::json::Field("avatarPlayer", &FakePlayerRow::avatarPlayer));
};

namespace {

// Reads a JSON array of row objects strictly: the first problem becomes the message.
template <class Row>
std::variant<std::vector<Row>, std::string> ReadRows(std::string_view text, const std::string& source) {
    std::string error;
    auto doc = engine::json::Document::Parse(text, &error);
    if (!doc) return source + ": not readable as JSON (" + error + ")";
    // An empty array passes here and gives an empty vector; each parser decides for itself whether
    // that is an error.
    if (!doc->IsArray()) return source + ": must hold a JSON array of rows";
    std::vector<Row> rows;
    for (size_t i = 0; i < doc->Size(); ++i) {
        Row row;
        auto item = doc->At(i);
        auto result = item.ReadInto(row, engine::json::ReadMode::Strict);
        // A failed read means the item as a whole was no object. Faults in single fields arrive in
        // issues instead, and just the first of them is reported.
        if (!result.ok) return source + ": row " + std::to_string(i) + " is not an object";
        if (!result.issues.empty())
            return source + ": row " + std::to_string(i) + ", field \"" + result.issues.front().field + "\" " +
                   result.issues.front().problem;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Row numbers count from 0, as in the messages of ReadRows. With source "data/balls.json", row 3
// and field "id", the text begins: data/balls.json: row 3, field "id".
std::string RowFault(const std::string& source, size_t row, const std::string& field, const std::string& what) {
    return source + ": row " + std::to_string(row) + ", field \"" + field + "\" " + what;
}

}  // namespace

std::variant<std::vector<game_records::Ball>, std::string> ParseBalls(std::string_view text, const std::string& source) {
    auto rows = ReadRows<BallRow>(text, source);
    // The message has to be unwrapped and returned anew, because the variant of rows and the
    // variant of finished records are different types.
    if (auto* e = std::get_if<std::string>(&rows)) return *e;
    auto& list = std::get<std::vector<BallRow>>(rows);
    if (list.size() != kBallCount)
        return source + ": must hold " + std::to_string(kBallCount) + " balls, holds " + std::to_string(list.size());
    std::vector<game_records::Ball> balls;
    for (size_t i = 0; i < list.size(); ++i) {
        const BallRow& r = list[i];
        // Together with the count check this rules out gaps and duplicates, so a ball's position
        // in the table is also its id: a row 4 with id 5 is refused. The cast keeps the comparison
        // signed, so a negative id is compared as it is.
        if (r.id != static_cast<int32_t>(i)) return RowFault(source, i, "id", "must equal the row index " + std::to_string(i));
        if (r.rarity < 0 || r.rarity > 2) return RowFault(source, i, "rarity", "must be 0, 1 or 2");
        if (r.Price < 0) return RowFault(source, i, "Price", "must not be negative");
        if (r.cards < 0) return RowFault(source, i, "cards", "must not be negative");
        game_records::Ball b;
        b.Precision = r.Precision;
        b.Bounce = r.Bounce;
        b.Spin = r.Spin;
        b.Accuracy = r.Accuracy;
        b.Price = r.Price;
        // Drawn after the row's checks, so a refused row costs no drawing. The id picks the
        // design, which is why it must be right by now.
        b.Texture = BallTexture(r.Texture, r.id);
        b.Image = BallPicture(r.Image, r.id);
        b.id = r.id;
        b.league = r.league;
        b.rarity = r.rarity;
        b.title = r.title;
        b.cards = r.cards;
        b.tournament = r.tournament;
        balls.push_back(std::move(b));
    }
    return balls;
}

std::variant<std::vector<game_records::Scenes>, std::string> ParseCourts(std::string_view text, const std::string& source,
                                                                        std::vector<CourtSetup>* setups) {
    auto rows = ReadRows<CourtRow>(text, source);
    if (auto* e = std::get_if<std::string>(&rows)) return *e;
    auto& list = std::get<std::vector<CourtRow>>(rows);
    if (list.empty()) return source + ": must hold at least one court";
    std::vector<game_records::Scenes> courts;
    for (size_t i = 0; i < list.size(); ++i) {
        const CourtRow& r = list[i];
        if (r.SceneId != static_cast<int32_t>(i))
            return RowFault(source, i, "SceneId", "must equal the row index " + std::to_string(i));
        // Names may repeat: RegisterScenes builds a scene from the first row with a given name and
        // skips the later ones, so their music and positions go unused there.
        if (r.SceneName.empty()) return RowFault(source, i, "SceneName", "must not be empty");
        if (r.Difficulty < 0 || r.Difficulty > 4) return RowFault(source, i, "Difficulty", "must be 0 to 4");
        if (r.SceneTime <= 0) return RowFault(source, i, "SceneTime", "must be positive");
        if (r.league < 1) return RowFault(source, i, "league", "must be at least 1");
        if (r.entryFee < 0) return RowFault(source, i, "entryFee", "must not be negative");
        // RegisterScenes casts this number straight to MusicTrack, so the range has to be enforced
        // here.
        if (r.music != 1 && r.music != 2) return RowFault(source, i, "music", "must be 1 (city) or 2 (beach)");
        if (r.shootingPositions.size() < kMinShootingPositions)
            return RowFault(source, i, "shootingPositions",
                            "must hold at least " + std::to_string(kMinShootingPositions) + " positions");
        // Written as a negation so that NaN is refused too: a test for power <= 0 would be false
        // for NaN and let it through.
        for (const auto& p : r.shootingPositions)
            if (!(p.power > 0)) return RowFault(source, i, "shootingPositions", "needs a positive power in every position");
        // Setups are optional, and a null pointer skips them. They are appended without clearing,
        // so the caller must pass an empty list for setup i to belong to court i. After an error
        // the list may already hold the rows before the faulty one.
        if (setups) {
            CourtSetup setup;
            setup.music = r.music;
            for (const auto& p : r.shootingPositions) setup.shootingPositions.push_back({p.xPos, p.zPos, p.power});
            setups->push_back(std::move(setup));
        }
        game_records::Scenes s;
        s.SceneId = r.SceneId;
        s.SceneName = r.SceneName;
        s.SceneImage = CourtPicture(r.SceneImage, r.SceneId);
        // A court without a banner name gets a null TitleImage, so code that shows the banner must
        // allow for that.
        s.TitleImage = r.TitleImage.empty() ? nullptr : TitlePicture(r.TitleImage, r.SceneId);
        s.StageName = r.StageName;
        s.SceneEntryFee = r.SceneEntryFee;
        s.SceneCashPrize = r.SceneCashPrize;
        s.ScenePointsPrize = r.ScenePointsPrize;
        s.SceneTime = r.SceneTime;
        // The 0 to 4 check above runs before this cast, so no other number becomes a
        // SceneDifficulty.
        s.Difficulty = static_cast<SceneDifficulty>(r.Difficulty);
        s.title = r.title;
        s.league = r.league;
        s.trophyMax = r.trophyMax;
        s.trophyOpen = r.trophyOpen;
        s.trophyWin = r.trophyWin;
        s.trophyLose = r.trophyLose;
        s.entryFee = r.entryFee;
        courts.push_back(std::move(s));
    }
    // Checked after the loop, so a fault inside any row is reported before this one. The empty
    // list was turned away earlier, so there is a first court to look at.
    if (courts.front().SceneName != "StageB01")
        return RowFault(source, 0, "SceneName", "must be \"StageB01\", the tutorial court");
    return courts;
}

std::variant<std::vector<FakePlayer>, std::string> ParseFakePlayers(std::string_view text, const std::string& source) {
    auto rows = ReadRows<FakePlayerRow>(text, source);
    if (auto* e = std::get_if<std::string>(&rows)) return *e;
    auto& list = std::get<std::vector<FakePlayerRow>>(rows);
    if (list.empty()) return source + ": must hold at least one fake player";
    std::vector<FakePlayer> players;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].namePlayer.empty()) return RowFault(source, i, "namePlayer", "must not be empty");
        // The row index goes into the drawing along with the name, so reordering the file's rows
        // can change the players' faces.
        players.emplace_back(list[i].namePlayer, AvatarPicture(list[i].avatarPlayer, static_cast<int>(i)));
    }
    return players;
}

std::variant<GameTables, std::string> LoadTables(const std::string& dataDir) {
    GameTables tables;
    // Returns an empty string on success, otherwise the message. The path doubles as the source
    // name, so parser messages start with the file at fault. Taking alternative 0 by position lets
    // one lambda serve all three record types, and out is assigned only after a successful parse.
    auto load = [&](const char* file, auto parse, auto& out) -> std::string {
        std::string path = dataDir + "/" + file;
        std::string error;
        auto text = ReadFileText(path, &error);
        if (!text) return path + ": " + error;
        auto parsed = parse(*text, path);
        if (auto* e = std::get_if<std::string>(&parsed)) return *e;
        out = std::move(std::get<0>(parsed));
        return {};
    };
    if (auto e = load("balls.json", ParseBalls, tables.balls); !e.empty()) return e;
    // Adapts the three-argument ParseCourts to the two arguments load passes. The setups go
    // directly into tables rather than through out; clearing them first keeps their indexes in
    // step with the courts.
    auto parseCourts = [&tables](std::string_view text, const std::string& source) {
        tables.courtSetups.clear();
        return ParseCourts(text, source, &tables.courtSetups);
    };
    if (auto e = load("courts.json", parseCourts, tables.courts); !e.empty()) return e;
    if (auto e = load("fake_players.json", ParseFakePlayers, tables.fakePlayers); !e.empty()) return e;
    // Reached only when all three files have loaded; an earlier return drops the partly filled
    // tables, so callers get a full set or a message.
    return tables;
}
