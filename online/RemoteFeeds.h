#pragma once
// The game's remote feeds and its network flag, run by the dialog manager for the whole run.
// Once a second the network is sampled; while it is up, the version document and the maker's app
// list are fetched once a second until each has been taken. A newer published version leads to
// the update notice, opened by the manager (Dialog_UpdateApp). The dialog manager is a
// RemoteFeeds, so every field and repeating call here is reached through DialogLoader::_instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/ImageDecoder.h"
#include "online/AppInfo.h"

class RemoteFeeds : public engine::Component {
public:
    static constexpr const char* kPackageName = "com.kestrune.quiverfall";  // this app's identifier
    // The feeds server the game was started with (--feeds-base); empty: the maker's server.
    static std::string feedsBase;

    std::string responseCode;                 // of the last app list taken
    std::vector<AppInfo> arrlstOurApps;       // the app list taken, this app's own entry removed
    std::string shopPriceAndroidJson_URL;     // the version document; empty: on the feeds server
    std::string ourAppJson_URL;               // the app list; empty: on the feeds server
    std::string appUrl_android;               // this app's store page; empty: the built-in one
    // The outward links' addresses: settings of the scene set-up.
    std::string privacyPolicy_URL;            // the privacy policy page; empty: on the feeds server
    std::string feedbackMail = "support@kestrune.com";
    // One picture per entry of arrlstOurApps, same index; null until its download ends.
    std::vector<std::shared_ptr<const engine::DecodedImage>> appSprites;
    std::string jsonVersionCode;              // vCode of the version document taken
    bool isInternetAvailbale = false;         // the network was reachable at the last sample
    bool isOurAppJsonDone = false;
    bool isPriceJsonDone = false;
    float feedTimeoutSeconds = 10;            // each feed or picture transfer, from start to end

    // The feeds server: feedsBase, else the maker's server.
    static std::string FeedsBase();

    void fields(engine::Fields& f) override;

    // Repeating calls and routines of the feeds.
    void checkInternetConnection();
    void InvokeForjsonRequest();
    void InvokeForShopPriceJson();
    engine::Routine OurAppJsonRequest();
    engine::Routine shopPriseJsonRequest();
    engine::Routine getImage(std::string imgUrl, int index);
    // The part of a store address after its first "=" up to the next "=" (or the end); "" when
    // it has no "=".
    static std::string PackageOf(const std::string& redirectUrl);

    // The update notice, opened where the dialogs are opened.
    virtual void Dialog_UpdateApp() = 0;

protected:
    // Fills the empty addresses from the feeds server, clears both feeds' flags and starts the
    // once-a-second network check.
    void startFeeds();

private:
    // Waits for the home screen with neither the settings nor the apps list open, then shows the
    // update notice unless it was shown less than a day ago.
    engine::Routine updateNoticeRule();
};
