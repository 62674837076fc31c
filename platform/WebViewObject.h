#pragma once
// A web page shown inside the game window, as a phone's web-view plug-in shows one: a panel on
// a canvas above everything else the game draws, placed by margins in screen pixels. This
// desktop web view is a reader, not a browser: it fetches the page with engine::Http (time-out,
// size cap, http and https only, plus file: for pages the app itself wrote), shows the page's
// text with paragraphs in a scroll view, and never runs the page's scripts. EvaluateJS reports
// that in the log and does nothing.
//
//   auto* view = GameObject::Create("WebViewObject")->AddComponent<platform::WebViewObject>();
//   view->AddCustomHeader("privacy", "Custom Header");
//   view->Init({.onError = ..., .onStarted = ..., .onLoaded = ...});
//   view->SetMargins(10, 100, 10, 0);
//   view->SetVisibility(true);
//   view->LoadURL(url);
//
// Callbacks run on the main thread with the address (started, loaded) or the error text; none
// runs once the view's object is destroyed.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Config.h"

namespace engine {
class Canvas;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine

namespace platform {

class WebViewObject : public engine::Component {
public:
    using Callback = std::function<void(const std::string&)>;
    struct Callbacks {
        Callback onMessage;    // a message from the page's script bridge (never, here: no script runs)
        Callback onError;      // the page could not be loaded: the error text
        Callback onHttpError;  // a status outside 2xx: "status: error"; unset, onError has it
        Callback onStarted;    // a load began: the address
        Callback onLoaded;     // the page is shown: the address
    };

    static constexpr int kSortOrder = 20000;        // above the game's canvases, below ad overlays
    static constexpr const char* kDefaultUserAgent = "Quiverfall-WebView/1.0 (desktop reader)";
    static constexpr size_t kMaxPageBytes = 2u << 20;

    // Fetch limits (a test may shorten them).
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 20000;

    void Awake() override;
    void Update() override;

    void Init(Callbacks callbacks, bool transparent = false, const std::string& userAgent = {});
    void AddCustomHeader(const std::string& name, const std::string& value);
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible);
    // Starts loading; a load still under way is dropped. Other schemes than http, https and file
    // are refused through onError.
    void LoadURL(const std::string& url);
    // Page scripts never run in this web view: logged as unsupported.
    void EvaluateJS(const std::string& js);
    // Shows an error in the page's place and reports it through onError, as a failed load does
    // (for a page its owner could not put together).
    void ShowError(const std::string& error) { Fail(error, false); }

    bool visible() const { return visible_; }
    bool loading() const { return loading_; }
    const std::string& url() const { return url_; }
    const std::string& userAgent() const { return userAgent_; }
    const std::vector<std::pair<std::string, std::string>>& customHeaders() const { return headers_; }
    // The text on show (the page's readable text, or the error shown in its place).
    const std::string& pageText() const;
    engine::ScrollView* scrollView() const { return scroll_; }

private:
    void ShowText(const std::string& text, bool isError);
    void Place();
    void FitContent();
    void Fail(const std::string& error, bool httpStatus);

    Callbacks callbacks_;
    std::string userAgent_ = kDefaultUserAgent;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string url_;
    int margins_[4] = {0, 0, 0, 0};  // left, top, right, bottom: screen pixels
    bool visible_ = false;
    bool loading_ = false;
    bool transparent_ = false;
    unsigned generation_ = 0;        // which load a finished fetch belongs to
    int placedW_ = 0, placedH_ = 0;  // screen size and safe area the margins were last applied for
    engine::SafeAreaInsets placedSafe_;
    float fittedWidth_ = -1;

    engine::Canvas* canvas_ = nullptr;
    engine::GameObject* page_ = nullptr;
    engine::RectTransform* pageRect_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::RectTransform* content_ = nullptr;
    engine::Text* text_ = nullptr;
};

}  // namespace platform
