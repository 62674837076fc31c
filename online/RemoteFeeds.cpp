/*
 * Samples the network once a second and, while it is up, downloads two JSON documents: the app
 * list, whose pictures are then fetched too, and the version document, which may lead to the
 * update notice. startFeeds fills the addresses and starts the check; the check starts a repeating
 * request for each document whose done flag is still false, and the request starts a coroutine
 * that stores the result and sets the flag. A failed or malformed reply leaves the flag false, so
 * a later check tries again. The app list and its pictures share one index and are replaced
 * together.
 */
#include "online/RemoteFeeds.h"

#include <charconv>
#include <ctime>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/net/JsonRecord.h"
#include "engine/prefs/PlayerPrefs.h"
#include "online/FeedOptions.h"
#include "online/JsonDATA.h"
#include "online/ShopPrice.h"
#include "platform/Reachability.h"
#include "progression/GameClock.h"
#include "progression/PrefKeys.h"

using namespace engine;

std::string RemoteFeeds::feedsBase;

namespace {
constexpr const char* kMakerServer = "https://apps.kestrune.com";
constexpr const char* kVersionPath = "/android/version/com.kestrune.quiverfall.json";
constexpr const char* kAppListPath = "/android/app_list.json";
constexpr const char* kPrivacyPath = "/android/privacy/quiverfall/privacy_policy.php";
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.kestrune.quiverfall&hl=en";
constexpr size_t kLoggedDocumentChars = 2000;  // a longer document is cut in its log line

// A decimal whole number (an optional sign, digits, nothing else); nullopt otherwise.
std::optional<int> WholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be used up: "12a" stops at the letter and "99999999999" overflows int,
    // so both give nullopt, as does an empty text.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::string LocalText(GameClock::DateTime t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would return storage shared by
    // the whole process.
    localtime_r(&secs, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}
}  // namespace

std::string RemoteFeeds::FeedsBase() {
    // The paths above begin with a slash, so the base has to end without one: "host//" becomes
    // "host" before a path is appended.
    std::string base = feedsBase;
    if (base.empty()) base = kMakerServer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

void RemoteFeeds::fields(Fields& f) {
    f("shopPriceAndroidJson_URL", shopPriceAndroidJson_URL);
    f("ourAppJson_URL", ourAppJson_URL);
    f("appUrl_android", appUrl_android);
    f("privacyPolicy_URL", privacyPolicy_URL);
    f("feedbackMail", feedbackMail);
    f("jsonVersionCode", jsonVersionCode);
    f("feedTimeoutSeconds", feedTimeoutSeconds);
}

void RemoteFeeds::startFeeds() {
    const std::string base = FeedsBase();
    // Only empty addresses are filled, so one that was set beforehand stays as it is.
    if (shopPriceAndroidJson_URL.empty()) shopPriceAndroidJson_URL = base + kVersionPath;
    if (ourAppJson_URL.empty()) ourAppJson_URL = base + kAppListPath;
    if (privacyPolicy_URL.empty()) privacyPolicy_URL = base + kPrivacyPath;
    if (appUrl_android.empty()) appUrl_android = kStorePage;
    isOurAppJsonDone = false;
    isPriceJsonDone = false;
    // Cancelled first, so that a second call does not leave two checks running side by side.
    CancelInvoke("checkInternetConnection");
    InvokeRepeating("checkInternetConnection", 0.0f, 1.0f, [this] { checkInternetConnection(); });
}

void RemoteFeeds::checkInternetConnection() {
    if (!platform::Reachability::IsReachable()) {
        // The done flags are kept, so a document already taken is not asked for again when the
        // network returns.
        isInternetAvailbale = false;
        return;
    }
    isInternetAvailbale = true;
    if (!isOurAppJsonDone) {
        Log::Info("OurApp Jason Done");
        // The old repeat is dropped before a new one begins without delay; otherwise each check
        // that finds the flag false would add one more timer.
        CancelInvoke("InvokeForjsonRequest");
        InvokeRepeating("InvokeForjsonRequest", 0.0f, 1.0f, [this] { InvokeForjsonRequest(); });
    }
    if (!isPriceJsonDone) {
        Log::Info("Shop price jason Done");
        CancelInvoke("InvokeForShopPriceJson");
        InvokeRepeating("InvokeForShopPriceJson", 0.0f, 1.0f, [this] { InvokeForShopPriceJson(); });
    }
}

void RemoteFeeds::InvokeForjsonRequest() {
    // The repeat ends itself on the first tick that finds the list filled.
    if (!arrlstOurApps.empty()) {
        CancelInvoke("InvokeForjsonRequest");
        return;
    }
    StartRoutine(OurAppJsonRequest());
}

void RemoteFeeds::InvokeForShopPriceJson() {
    // Any non-empty code ends the repeat, even one that is not a number, because
    // shopPriseJsonRequest stores the text before it tries to read it as one.
    if (!jsonVersionCode.empty()) {
        CancelInvoke("InvokeForShopPriceJson");
        return;
    }
    StartRoutine(shopPriseJsonRequest());
}

std::string RemoteFeeds::PackageOf(const std::string& redirectUrl) {
    // With "details?id=com.example.game" there is no second "=", so everything after the first is
    // returned: "com.example.game".
    size_t eq = redirectUrl.find('=');
    if (eq == std::string::npos) return {};
    size_t next = redirectUrl.find('=', eq + 1);
    return redirectUrl.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
}

Routine RemoteFeeds::OurAppJsonRequest() {
    HttpResult r = co_await Http::Get(ourAppJson_URL, FeedOptions::Document(feedTimeoutSeconds));
    if (!r.ok()) {
        Log::Warning("There was an error getting the data: " + r.error);
        co_return;
    }
    JsonDATA data;
    JsonReadResult read = JsonRecord::Read(r.text(), data, "app list");
    if (!read.ok) co_return;  // the reader has logged why
    // Presence is tested separately, since a document without these fields would otherwise look
    // like a valid empty list.
    if (!read.Has("arrlstOurApps") || !read.Has("responseCode")) {
        Log::Warning("The app list has no responseCode or no arrlstOurApps: not taken");
        co_return;
    }
    std::vector<AppInfo> kept;
    for (AppInfo& app : data.arrlstOurApps) {
        // An address without "=" names no package to compare, so its entry is kept.
        if (app.redirect_url.find('=') != std::string::npos && PackageOf(app.redirect_url) == kPackageName) continue;
        kept.push_back(std::move(app));
    }
    // The members change only from here on, after the checks have passed, so a bad reply leaves
    // the former list whole.
    responseCode = data.responseCode;
    arrlstOurApps = std::move(kept);
    // The slots must exist before a download starts, because getImage drops a picture whose index
    // lies outside appSprites. This also clears the former list's pictures.
    appSprites.assign(arrlstOurApps.size(), nullptr);
    for (size_t i = 0; i < arrlstOurApps.size(); ++i) StartRoutine(getImage(arrlstOurApps[i].img_url, int(i)));
    isOurAppJsonDone = true;
}

// The address is taken by value because the coroutine needs it after the wait, when the list it
// came from may be gone. The index alone cannot tell old from new: if slot 2 was a.png when asked
// for and is b.png on return, the picture of a.png is discarded.
Routine RemoteFeeds::getImage(std::string imgUrl, int index) {
    if (imgUrl.empty()) co_return;  // an app without a picture
    HttpResult r = co_await Http::Get(imgUrl, FeedOptions::Picture(feedTimeoutSeconds));
    if (!r.ok()) {
        // The slot stays empty; the entry tries once more itself when the list is opened.
        Log::Warning("The picture " + imgUrl + " could not be downloaded: " + r.error);
        co_return;
    }
    // A later app list may have replaced the one this picture was asked for.
    if (index < 0 || size_t(index) >= appSprites.size() || arrlstOurApps[size_t(index)].img_url != imgUrl) co_return;
    appSprites[size_t(index)] = std::make_shared<DecodedImage>(std::move(r.image));
}

Routine RemoteFeeds::shopPriseJsonRequest() {
    Log::Info("Getting data getting data");
    HttpResult r = co_await Http::Get(shopPriceAndroidJson_URL, FeedOptions::Document(feedTimeoutSeconds));
    if (!r.ok()) {
        Log::Warning("There was an error getting the data: " + r.error);
        co_return;
    }
    ShopPrice price;
    JsonReadResult read = JsonRecord::Read(r.text(), price, "version document");
    if (!read.ok) co_return;
    jsonVersionCode = price.vCode;
    // Only the log line is shortened; the record was read from the full text.
    std::string shown = r.text().size() > kLoggedDocumentChars ? r.text().substr(0, kLoggedDocumentChars) + "..." : r.text();
    Log::Info("JSon String : " + shown);
    isPriceJsonDone = true;

    const int stored = PrefKeys::Read(PrefKeys::versioncode);
    std::optional<int> published = WholeNumber(price.vCode);
    Log::Info("Prefs Version : " + std::to_string(stored) + "  From json version : " +
              (published ? std::to_string(*published) : "\"" + price.vCode + "\" (not a number)"));
    // The codes are compared as numbers, since as text "9" would rank above "10". With 12 stored,
    // "13" goes on to the notice, while "12" or a code that is not a number ends here.
    if (!published || stored >= *published) co_return;
    Log::Info("Show update dialog");
    co_await updateNoticeRule();
}

Routine RemoteFeeds::updateNoticeRule() {
    co_await WaitUntil([] { return SceneManager::GetActiveScene().name == "Home"; });
    co_await WaitUntil([] { return GameObject::Find("Setting") == nullptr; });
    co_await WaitUntil([] { return GameObject::Find("OurApps") == nullptr; });
    // Nor over the privacy page, which covers the screen and would hide it (taps would fall on
    // the notice's backdrop with no way to see why).
    co_await WaitUntil([] { return GameObject::Find("pravicypolicyDialog") == nullptr; });
    // Read after the waits, which can last long, so that the stored time and the clock are both
    // current.
    const int next = PlayerPrefs::GetInt(PrefKeys::nextadsinUpdateDialog);
    Log::Info("ServerTime : " + LocalText(GameClock::UnixTimeStampToDateTime(PlayerPrefs::GetInt(PrefKeys::ServerDateTimeUpdateDialog))));
    Log::Info("CurrentTime : " + LocalText(GameClock::Now()));
    Log::Info("NextTime : " + LocalText(GameClock::UnixTimeStampToDateTime(next)));
    const int now = GameClock::NowUnix();
    // The key is missing until the first notice, which is therefore shown without looking at the
    // clock. Later ones compare with the time UpdateDialog::Start wrote: with next at 1086400, a
    // now of 1086399 is only logged and 1086400 shows the notice.
    if (PlayerPrefs::HasKey(PrefKeys::enableUpdateDialog)) {
        if (now >= next)
            Dialog_UpdateApp();
        else
            Log::Info("Update notice: shown less than a day ago");
        co_return;
    }
    PlayerPrefs::SetInt(PrefKeys::enableUpdateDialog, 1);
    PlayerPrefs::SetInt(PrefKeys::ServerDateTimeUpdateDialog, now);
    Dialog_UpdateApp();
}

