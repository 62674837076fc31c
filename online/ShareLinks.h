#pragma once
// The texts of the game's outward links: what the share sheet offers, the feedback mail link and
// the page addresses the web view loads. Everything put into a link is percent-encoded here.
#include <string>
#include <string_view>

class ShareLinks {
public:
    // Followed directly by the store page's address.
    static constexpr const char* kShareText =
        "Quiverfall\nMake you concentration power strong by playing Quiverfall game with different types of "
        "challenge.\nAvailable at ";
    static constexpr const char* kFeedbackSubject = "Feedback For Quiverfall";

    // Every byte outside the unreserved set (letters, digits, "-._~") and `keep` as %XX.
    static std::string PercentEncode(std::string_view text, std::string_view keep = {});
    static std::string ShareMessage(const std::string& appUrl) { return kShareText + appUrl; }
    // "mailto:" + the address + " ?subject=Feedback For Quiverfall", the texts encoded:
    // "mailto:help@example.org%20?subject=Feedback%20For%20Quiverfall".
    static std::string FeedbackLink(const std::string& mailAddress);
    // The address with every space as "%20" (the rest as given).
    static std::string SpacesEncoded(const std::string& url);
};
