#pragma once
// The privacy policy screen ("Dialog/pravicypolicyDialog"): a bar with the back button, and the
// policy page in a web view below it. Without a network it shows the no-connection panel
// instead and makes no web view.
#include <string>

#include "engine/core/Component.h"

namespace platform {
class WebViewObject;
}

class PrivacyPolicyWebView : public engine::Component {
public:
    static constexpr const char* kWebViewName = "WebViewObject";
    static constexpr const char* kCustomHeaderName = "privacy";
    static constexpr const char* kCustomHeaderValue = "Custom Header";

    std::string Url;                                  // copied from the dialog manager at start
    engine::GameObject* connectionPanel = nullptr;    // image = backdrop, first child = message box
    platform::WebViewObject* webView = nullptr;       // made at run time, beside this screen

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    void back();   // the back button: the screen and its web view go
    void close();  // the no-connection panel's close: the message goes, the screen stays

private:
    engine::Routine loadPage();
    engine::Routine hidePanel();
    void showConnectionPanel();
    engine::Ref<platform::WebViewObject> view_;  // webView, as long as it lives
    bool closingPanel_ = false;
};
