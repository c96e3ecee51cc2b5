// GameData's side of persistence and the game server: the request form, the wait for a reply, the
// three commands of the profile ("GetUserData", "SaveUserData", "GetUserRank"), the settings, and the
// download of social profile pictures.
#include <algorithm>

#include "game_state/game_data.h"
#include "game_state/profile.h"
#include "platform/image/image_decode.h"
#include "platform/store/key_value_store.h"

namespace {
// Must stay equal to the constant of the same name in game_data.cpp: SaveUserData writes under
// this key and LoadUserData reads it.
constexpr const char* kProfileKey = "userDataLocal";

// A social id goes into a picture address only as a plain positive decimal number.
bool IsUsableSocialId(const std::string& id) {
    // The id is joined into the address unescaped, so only digits may pass. "1024" is accepted;
    // "0", "000", "12a" and an empty id are not, nor is one longer than 32 characters.
    return !id.empty() && id != "0" && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           id.find_first_not_of('0') != std::string::npos;
}
}  // namespace

bool IsGoodReply(const std::string& reply) { return !reply.empty() && reply.find("error") == std::string::npos; }

std::shared_ptr<engine::WebRequest> GameData::PostCommand(const ServerCommand& command) {
    auto* web = engine().Get<engine::WebClient>();
    // Callers need no check of their own: they hand the null to WaitForRequest, which treats it as
    // a failed request.
    if (!web) return nullptr;
    std::vector<std::pair<std::string, std::string>> headers(Header.begin(), Header.end());
    return web->Post(serverURL, engine::json::Write(command), std::move(headers));
}

engine::Routine GameData::WaitForRequest(std::shared_ptr<engine::WebRequest> request,
                                         std::function<void(std::string)> callback,
                                         std::function<void()> onFailure) {
    // The start-up generation this wait belongs to: connect-again starts a new one.
    const uint64_t generation = generation_;
    if (!request) {
        if (onFailure) onFailure();
        co_return;
    }
    // The lambda keeps a bare pointer; the request parameter, held by the coroutine for its whole
    // run, keeps the object alive.
    co_await engine::WaitUntil([r = request.get()] { return r->isDone; });
    // Tested before either callback, so an old request can neither replace the new profile nor
    // open the connection dialog by failing late.
    if (generation != generation_) {
        engine().log().Write("Dropped a reply to a request sent before the restart");
        co_return;
    }
    // Only the transfer is judged here. A server's error text still reaches the callback, which
    // checks it with IsGoodReply.
    if (request->error.empty()) {
        if (callback) callback(request->text);
    } else if (onFailure) {
        onFailure();
    }
}

void GameData::OnUserDataReceived(std::string reply) {
    std::optional<UserDataModel> profile;
    // The ball count is passed along for reading the profile. A bad reply and an unreadable
    // profile both leave `profile` empty and share the retry path below.
    if (IsGoodReply(reply)) profile = ReadProfile(reply, static_cast<int>(Balls.size()), engine().log());
    if (!profile) {
        // An error reply, or a reply that is not a profile: try again, within the bound.
        OnUserDataAttemptFailed(false);
        return;
    }
    UserData = std::move(*profile);
    engine::Ref<GameData> self = this;
    // Must follow the assignment above, since the id comes from the new profile. The picture loads
    // while the menu opens; GameData survives the scene change and stores it when it arrives.
    LoadUserImage(UserData.UserFBID, [self](engine::SpritePtr picture) {
        if (self) self->SetUserPhoto(std::move(picture));
    });
    engine().LoadScene("MenuScene");
}

void GameData::SaveUserData() {
    // Written out once, so the server and the local store receive the same text.
    const std::string json = ProfileToJson(UserData);
    if (isOnline && isFBConnected) {
        auto request = PostCommand({"SaveUserData", UserData.UserFBID, json});
        engine::Ref<GameData> self = this;
        // No failure callback is given: a failed upload changes nothing here, and the local copy
        // below is written without waiting for the reply.
        StartCoroutine(WaitForRequest(request, [self](std::string reply) {
            if (self) self->OnUserDataSaved(std::move(reply));
        }));
    }
    if (auto* store = engine().Get<engine::KeyValueStore>()) {
        store->SetString(kProfileKey, json);
        store->Save();
    }
}

void GameData::OnUserDataSaved(std::string reply) {
    if (IsGoodReply(reply)) engine().log().Write("Data Saved on server");
}

void GameData::GetUserRank() {
    // The rank exists only on the server, so local play sends nothing and keeps the Rank it has.
    if (!(isOnline && isFBConnected)) return;
    auto request = PostCommand({"GetUserRank", UserData.UserFBID, ""});
    engine::Ref<GameData> self = this;
    StartCoroutine(WaitForRequest(request, [self](std::string reply) {
        if (self) self->OnUserRankReceived(std::move(reply));
    }));
}

void GameData::OnUserRankReceived(std::string reply) {
    if (!IsGoodReply(reply)) return;
    auto profile = ReadProfile(reply, static_cast<int>(Balls.size()), engine().log());
    // The reply is read as a whole profile but only Rank is taken, so cash, trophies and other
    // values changed since the request are kept.
    if (profile) UserData.Rank = profile->Rank;
}

void GameData::SaveSettings() {
    auto* store = engine().Get<engine::KeyValueStore>();
    if (!store) return;
    // These three keys are the ones RunStartSequence reads, so a renamed key must change in both
    // places.
    store->SetFloat("MusicVolume", Music);
    store->SetFloat("SoundsVolume", Sounds);
    store->SetInt("SpecialEffects", SpecialEfects);
    // Flushed at once: settings changed just before the game is closed must not be lost.
    store->Save();
}

void GameData::SetUserPhoto(engine::SpritePtr picture) { UserPhoto = std::move(picture); }

void GameData::LoadUserImage(std::string socialId, std::function<void(engine::SpritePtr)> callback) {
    // With an unusable id the callback is not called at all, and the caller's picture stays as it
    // was.
    if (!IsUsableSocialId(socialId)) return;
    StartCoroutine(LoadUserImageRoutine(graphURL + socialId + "/picture?type=square&width=100&height=100",
                                        std::move(callback)));
}

engine::Routine GameData::LoadUserImageRoutine(std::string url, std::function<void(engine::SpritePtr)> callback) {
    auto* web = engine().Get<engine::WebClient>();
    // Each failure in this routine, from a missing web client to a picture that can't be decoded,
    // ends it without calling back; a call therefore means a decoded picture.
    if (!web) co_return;
    auto request = web->Get(url);
    if (!request) co_return;
    co_await engine::WaitUntil([r = request.get()] { return r->isDone; });
    if (!request->error.empty()) co_return;
    std::string error;
    auto texture = engine::DecodePicture(request->bytes, "UserPicture", &error);
    if (!texture) {
        engine().log().Write("Profile picture not usable: " + error);
        co_return;
    }
    if (callback) callback(engine::MakeSprite(*texture));
}

void GameData::CheckInternet(float delay, std::function<void(bool)> callback) {
    StartCoroutine(CheckInternetRoutine(delay, std::move(callback)));
}

engine::Routine GameData::CheckInternetRoutine(float delay, std::function<void(bool)> callback) {
    auto* web = engine().Get<engine::WebClient>();
    auto request = web ? web->Get(serverURL) : nullptr;
    if (request) co_await engine::WaitUntil([r = request.get()] { return r->isDone; });
    // The delay starts after the request has finished, so the two add up: a 2 s request with a
    // delay of 3 answers after about 5 s. Without a web client the answer is false after the delay
    // alone.
    co_await engine::Wait(delay);
    bool ok = request && request->isDone && request->error.empty();
    // Also steers later saves and loads, since SaveUserData, GetUserRank and LoadUserData test
    // isOnline. It is set before the callback, which can already rely on it.
    isOnline = ok;
    if (callback) callback(ok);
}
