/*
 * Shows the privacy policy in a web view, or a no-connection panel when the dialog loader is
 * absent or reports no internet. Start makes that choice once. A web address is loaded directly,
 * while a shipped page is first copied to the game's own folder and opened from there. The web
 * view sits on an object of its own, so leaving the screen has to destroy it as well: back() does
 * so at once, and OnDestroy covers the other ways out.
 */
#include "online/PrivacyPolicyWebView.h"

#include <optional>
#include <string_view>

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "online/ShareLinks.h"
#include "platform/AppFolders.h"
#include "platform/WebViewObject.h"

using namespace engine;

namespace {
constexpr float kPanelTime = 0.3f;  // seconds of the no-connection panel's looks

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would match at every position
// and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

void PrivacyPolicyWebView::fields(Fields& f) {
    f("Url", Url);
    f("connectionPanel", connectionPanel);
}

void PrivacyPolicyWebView::Start() {
    if (connectionPanel) connectionPanel->SetActive(false);
    DialogLoader* dl = DialogLoader::_instance;
    // The loader's address replaces whatever the field held, and must be set before loadPage reads
    // it.
    if (dl) Url = dl->privacyPolicy_URL;
    if (dl && dl->isInternetAvailbale)
        StartRoutine(loadPage());
    else
        showConnectionPanel();
}

void PrivacyPolicyWebView::showConnectionPanel() {
    if (!connectionPanel) return;
    connectionPanel->SetActive(true);
    DialogLook::FadeBackdrop(connectionPanel, 0.0f, 0.7f, kPanelTime);
    if (GameObject* box = DialogLook::Panel(connectionPanel)) {
        box->transform().SetLocalScale(glm::vec3(0));
        DOScale(box->transform(), 1.0f, kPanelTime);
    }
}

Routine PrivacyPolicyWebView::loadPage() {
    GameObject* holder = GameObject::Create(kWebViewName);
    webView = holder->AddComponent<platform::WebViewObject>();
    view_ = webView;
    webView->AddCustomHeader(kCustomHeaderName, kCustomHeaderValue);
    Ref<platform::WebViewObject> view(webView);
    platform::WebViewObject::Callbacks callbacks;
    callbacks.onMessage = [](const std::string& msg) { Log::Info("CallFromJS[" + msg + "]"); };
    callbacks.onError = [](const std::string& msg) { Log::Info("CallOnError[" + msg + "]"); };
    callbacks.onStarted = [](const std::string& msg) { Log::Info("CallOnStarted[" + msg + "]"); };
    // The callback keeps a Ref and tests it before the script call, because it runs later than
    // this function.
    callbacks.onLoaded = [view](const std::string& msg) {
        Log::Info("CallOnLoaded[" + msg + "]");
        // The page would answer with its browser's name through the script bridge.
        if (view) view->EvaluateJS("gameBridge.call('ua=' + navigator.userAgent);");
    };
    webView->Init(std::move(callbacks), false, "");
    webView->SetMargins(10, 100, 10, 0);
    webView->SetVisibility(true);
    // Searching backwards from position 0 tests only the start of the text: "policy.html" fails
    // here and goes on to the copying below.
    if (Url.rfind("http", 0) == 0) {
        Log::Info("Go Here");
        webView->LoadURL(ShareLinks::SpacesEncoded(Url));
        co_return;
    }
    // A page shipped with the game: it and its picture and script are copied into the game's own
    // folder and the page is shown from there.
    const std::string from = platform::AppFolders::StreamingAssets();
    const std::string to = platform::AppFolders::PersistentData();
    // Url becomes part of both file paths, so its name is checked before either is built.
    if (!platform::AppFolders::IsSafeName(Url) || to.empty()) {
        const std::string why = to.empty() ? "the game has no folder of its own to copy \"" + Url + "\" into"
                                           : "\"" + Url + "\" does not name a page shipped with the game";
        Log::Warning("Privacy policy: " + why);
        webView->ShowError(why);
        co_return;
    }
    // The page comes last so that its picture and script are in place before it loads:
    // "policy.html" copies policy.jpg, policy.js, then policy.html.
    for (const char* extension : {".jpg", ".js", ".html"}) {
        const std::string name = ReplaceAll(Url, ".html", extension);
        const std::string src = from + "/" + name;
        const std::string dst = to + "/" + name;
        Log::Info("URL : " + name);
        Log::Info("SRC : " + src);
        Log::Info("dst : " + dst);
        const bool page = std::string_view(extension) == ".html";
        std::string why;
        std::optional<std::string> bytes = platform::AppFolders::ReadBytes(src, &why);
        // A failed write drops the bytes, so one test below handles both failures.
        if (bytes && !platform::AppFolders::WriteBytes(dst, *bytes, &why)) bytes.reset();
        if (!bytes) {
            // A page may come without a picture or a script; without the page there is nothing to show.
            const std::string failed = "cannot copy " + name + " (" + why + ")";
            Log::Warning("Privacy policy: " + failed);
            if (!page) continue;
            webView->ShowError(failed);
            co_return;
        }
        if (page) webView->LoadURL("file://" + ShareLinks::SpacesEncoded(dst));
    }
}

void PrivacyPolicyWebView::back() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (view_) Destroy(&view_->gameObject());
    webView = nullptr;
    Destroy(&gameObject());
}

// The screen's web view never outlives it, whichever way the screen goes (a scene change too).
void PrivacyPolicyWebView::OnDestroy() {
    // After back() the view's object is already marked, and is not destroyed a second time.
    if (view_ && !view_->gameObject().IsMarkedForDestroy()) Destroy(&view_->gameObject());
    webView = nullptr;
}

void PrivacyPolicyWebView::close() {
    if (!connectionPanel || !connectionPanel->activeSelf() || closingPanel_) return;
    StartRoutine(hidePanel());
}

Routine PrivacyPolicyWebView::hidePanel() {
    // Set before the wait, so that further taps on close() during the 0.3 seconds start no second
    // fade.
    closingPanel_ = true;
    DialogLook::Close(connectionPanel, kPanelTime);
    co_await Wait(kPanelTime);
    if (connectionPanel) connectionPanel->SetActive(false);
    closingPanel_ = false;
}
