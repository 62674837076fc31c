/*
 * Shows a web page as plain scrolling text on a canvas of its own. Awake builds the hidden object
 * tree, SetVisibility shows it, and LoadURL gets the page over HTTP or from a local file, turns it
 * into text with HtmlText and hands it to ShowText, while errors go through Fail. Init and
 * AddCustomHeader belong before LoadURL, which copies the headers and the agent into its request.
 * generation_ tells the latest load from earlier ones; fittedWidth_ and the placed values tell
 * when the layout must be worked out again.
 */
#include "platform/WebViewObject.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "platform/HtmlText.h"
#include "platform/UrlOpener.h"

using namespace engine;

namespace platform {

namespace {
constexpr float kPadding = 24;    // canvas units between the page's edge and its text
constexpr float kFontSize = 22;

RectTransform* Stretch(GameObject* go, glm::vec2 inset = {0, 0}) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
    // size, so an inset of 12 on both sides gives -24.
    rt->sizeDelta = -2.0f * inset;
    return rt;
}

// A local page the app wrote itself: the bytes of a regular file, at most kMaxPageBytes.
bool ReadLocal(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such page: " + path;
        return false;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > WebViewObject::kMaxPageBytes) {
        error = ec ? "cannot read " + path : "the page is larger than the web view takes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened has failbit but not eofbit; an empty page is no error.
    if (!in && !in.eof()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// "file:///a/b%20c.html" -> "/a/b c.html" (only the spaces the caller encoded come back).
std::string LocalPath(const std::string& url) {
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest.compare(i, 3, "%20") == 0) {
            out += ' ';
            // Together with the loop's own step this passes over all three characters of "%20".
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}
}  // namespace

void WebViewObject::Awake() {
    GameObject& root = gameObject();
    if (!root.GetComponent<RectTransform>()) Stretch(&root);
    canvas_ = root.AddComponent<Canvas>();
    canvas_->sortOrder = kSortOrder;
    canvas_->screenMatchMode = Canvas::kExpand;  // scaled as the game's own screens are

    page_ = GameObject::Create("WebViewPage", &root.transform());
    pageRect_ = Stretch(page_);
    auto* back = page_->AddComponent<Image>();
    back->color = Color(0.97f, 0.97f, 0.95f, 1);  // takes the presses that would fall through
    scroll_ = page_->AddComponent<ScrollView>();
    scroll_->horizontal = false;
    scroll_->vertical = true;

    GameObject* viewport = GameObject::Create("WebViewViewport", &page_->transform());
    auto* viewRect = Stretch(viewport, {kPadding * 0.5f, kPadding * 0.5f});

    GameObject* content = GameObject::Create("WebViewContent", &viewport->transform());
    content_ = content->AddComponent<RectTransform>();
    // Anchored and pivoted at the viewport's top edge, so the content grows downward when
    // FitContent changes its height. The 100 below only holds until then.
    content_->anchorMin = {0, 1};
    content_->anchorMax = {1, 1};
    content_->pivot = {0.5f, 1};
    content_->anchoredPosition = {0, 0};
    content_->sizeDelta = {0, 100};

    GameObject* label = GameObject::Create("WebViewText", &content->transform());
    // This 12 and the viewport's 12 add up to kPadding at the left and right of the text.
    Stretch(label, {kPadding * 0.5f, 0});
    text_ = label->AddComponent<Text>();
    text_->richText = false;  // a page's "<b>" stays text
    text_->wrap = true;
    text_->fontSize = kFontSize;
    text_->lineSpacing = 1.15f;
    text_->alignment = TextAnchor::UpperLeft;
    text_->color = Color(0.1f, 0.1f, 0.12f, 1);

    scroll_->viewport = viewRect;
    scroll_->content = content_;
    // Hidden only once the tree is complete; SetVisibility(true) brings it up.
    page_->SetActive(false);
}

void WebViewObject::Init(Callbacks callbacks, bool transparent, const std::string& userAgent) {
    callbacks_ = std::move(callbacks);
    transparent_ = transparent;
    userAgent_ = userAgent.empty() ? kDefaultUserAgent : userAgent;
    if (auto* img = page_ ? page_->GetComponent<Image>() : nullptr)
        img->color = transparent_ ? Color(0, 0, 0, 0) : Color(0.97f, 0.97f, 0.95f, 1);
}

void WebViewObject::AddCustomHeader(const std::string& name, const std::string& value) {
    // A name is held once, so setting it again replaces the value. A load already under way keeps
    // the headers it was given.
    for (auto& h : headers_)
        if (h.first == name) {
            h.second = value;
            return;
        }
    headers_.emplace_back(name, value);
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    margins_[0] = std::max(0, left);
    margins_[1] = std::max(0, top);
    margins_[2] = std::max(0, right);
    margins_[3] = std::max(0, bottom);
    // Forgets the last placement; otherwise Place would see an unchanged screen and return before
    // using the new margins.
    placedW_ = placedH_ = 0;
    Place();
}

void WebViewObject::SetVisibility(bool visible) {
    visible_ = visible;
    if (page_) page_->SetActive(visible);
    if (visible) Place();
}

// Margins are screen pixels counted from the screen's safe area (a notch or a rounded corner
// never covers the page); the canvas lays out in canvas units.
void WebViewObject::Place() {
    Engine* engine = Engine::Current();
    if (!engine || !pageRect_) return;
    const int w = engine->screenWidth, h = engine->screenHeight;
    // Runs every frame through Update, so it goes on only when the screen size or the safe area
    // has changed.
    if (w == placedW_ && h == placedH_ && engine->safeArea == placedSafe_) return;
    placedW_ = w;
    placedH_ = h;
    placedSafe_ = engine->safeArea;
    float lo[2], hi[2];
    engine->safeArea.SafeCorners(float(w), float(h), lo, hi);
    float scale = canvas_->ScaleFor(float(w), float(h));
    // Keeps the divisions below from dividing by zero.
    if (scale <= 0) scale = 1;
    // The y axis runs upward, so the gap at the top is the height minus the upper safe corner.
    // Each side adds its margin and is then turned from pixels into canvas units.
    const float l = (lo[0] + margins_[0]) / scale, t = (float(h) - hi[1] + margins_[1]) / scale;
    const float r = (float(w) - hi[0] + margins_[2]) / scale, b = (lo[1] + margins_[3]) / scale;
    // The page shrinks by both gaps and its centre moves by half their difference. With a top
    // margin of 200 pixels, a scale of 2 and no other gaps, t is 100: the page is 100 units
    // shorter and sits 50 lower, so its bottom edge stays put.
    pageRect_->sizeDelta = {-(l + r), -(t + b)};
    pageRect_->anchoredPosition = {(l - r) * 0.5f, (b - t) * 0.5f};
    // The page's width may have changed, so the text has to be measured again.
    fittedWidth_ = -1;
}

void WebViewObject::Update() {
    // Place comes first because it may reset fittedWidth_, which FitContent then acts on in the
    // same frame.
    Place();
    FitContent();
}

// The content is as tall as the text at the width it has now (a resized window rewraps it).
void WebViewObject::FitContent() {
    if (!content_ || !text_ || !visible_) return;
    float width = content_->rect().width;
    // A width of zero or less means there is no layout yet; fittedWidth_ is left alone so that a
    // later frame tries again. An unchanged width saves measuring the text each frame.
    if (width <= 0 || width == fittedWidth_) return;
    fittedWidth_ = width;
    float height = text_->preferredHeight() + kPadding;
    content_->sizeDelta = {0, height};
}

void WebViewObject::ShowText(const std::string& text, bool isError) {
    if (!text_) return;
    text_->text = text;
    text_->color = isError ? Color(0.6f, 0.15f, 0.1f, 1) : Color(0.1f, 0.1f, 0.12f, 1);
    // New text at the same width still needs a new height. The canvases are updated first so that
    // FitContent reads a current width, and the scroll to the top comes last, when the height is
    // known. While the view is hidden, FitContent returns early and the -1 stays for a later
    // Update.
    fittedWidth_ = -1;
    Canvas::ForceUpdateCanvases();
    FitContent();
    if (scroll_) scroll_->SetVerticalNormalizedPosition(1.0f);
}

const std::string& WebViewObject::pageText() const {
    // A reference is returned, so the empty case needs a string that outlives the call.
    static const std::string none;
    return text_ ? text_->text : none;
}

void WebViewObject::Fail(const std::string& error, bool httpStatus) {
    // Cleared before the callbacks, so one that starts another load does not have its loading
    // state overwritten.
    loading_ = false;
    Log::Warning("WebView: " + error);
    ShowText("This page could not be loaded.\n\n" + error, true);
    // An HTTP status error falls back to onError when no onHttpError was given.
    if (httpStatus && callbacks_.onHttpError)
        callbacks_.onHttpError(error);
    else if (callbacks_.onError)
        callbacks_.onError(error);
}

void WebViewObject::LoadURL(const std::string& url) {
    // Counted up before the address is checked, so even a refused address makes the reply to an
    // earlier request out of date.
    const unsigned gen = ++generation_;
    url_ = url;
    const std::string scheme = UrlOpener::SchemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        // The address is cut to 120 characters, as it may be of any length and is both logged and
        // shown.
        Fail("refused to load an address that is not http, https or file: " + url.substr(0, 120), false);
        return;
    }
    loading_ = true;
    if (callbacks_.onStarted) callbacks_.onStarted(url);
    // The start callback may have loaded another page or closed the view.
    if (gen != generation_ || gameObject().IsMarkedForDestroy()) return;

    if (scheme == "file") {
        std::string body, error;
        // A local page is read on the spot, so onLoaded or the error callback runs before LoadURL
        // returns.
        if (!ReadLocal(LocalPath(url), body, error)) return Fail(error, false);
        loading_ = false;
        ShowText(HtmlText::ToText(body), false);
        if (callbacks_.onLoaded) callbacks_.onLoaded(url);
        return;
    }

    HttpOptions options;
    options.headers = headers_;
    options.headers.emplace_back("User-Agent", userAgent_);
    options.connectTimeoutMs = connectTimeoutMs;
    options.totalTimeoutMs = totalTimeoutMs;
    options.maxBytes = kMaxPageBytes;
    options.maxRedirects = 3;
    Http::Get(url, std::move(options), [this, gen](const HttpResult& r) {
        if (gen != generation_) return;  // a later LoadURL replaced this one
        if (!r.ok()) {
            // A status of 300 or more counts as an HTTP error and is put before the message, as in
            // "404: ...". Other failures are reported by their message alone.
            bool status = r.status >= 300;
            return Fail(status ? std::to_string(r.status) + ": " + r.error : r.error, status);
        }
        loading_ = false;
        ShowText(HtmlText::ToText(r.text()), false);
        if (callbacks_.onLoaded) callbacks_.onLoaded(url_);
    }, this);
}

void WebViewObject::EvaluateJS(const std::string& js) {
    std::string shown = js.substr(0, 80);
    // Control characters become spaces to keep the log entry on one line; the cast leaves UTF-8
    // bytes above 0x7f as they are.
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    Log::Info("WebView: script evaluation is not supported in this web view; not run: " + shown);
}

}  // namespace platform
