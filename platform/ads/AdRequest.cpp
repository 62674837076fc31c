/*
 * Builds an ad request step by step. Each builder call stores its typed value and also appends a
 * readable line to items_, so a setter called twice keeps the last value but leaves both lines.
 * Build returns a copy, so later builder calls do not alter a request already handed out.
 */
#include "platform/ads/AdRequest.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace platform::ads {

// Lower-case hexadecimal digits fail too, as does an id with separators.
bool AdRequest::IsTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

AdRequest::Builder& AdRequest::Builder::AddKeyword(const std::string& keyword) {
    request_.keywords_.push_back(keyword);
    request_.items_.push_back("keyword " + keyword);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(const std::string& deviceId) {
    if (!IsTestDeviceId(deviceId))
        engine::Log::Warning("Ads: test device id '" + deviceId + "' is not 32 upper-case hexadecimal digits");
    request_.testDevices_.push_back(deviceId);
    request_.items_.push_back("test device " + deviceId);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::SetGender(Gender gender) {
    request_.gender_ = gender;
    request_.items_.push_back(std::string("gender ") +
                              (gender == Gender::Male ? "male" : gender == Gender::Female ? "female" : "unknown"));
    return *this;
}

AdRequest::Builder& AdRequest::Builder::SetBirthday(Date birthday) {
    request_.birthday_ = birthday;
    char buf[32];
    // Zero padded, so 2001, 2, 3 reads "2001-02-03"; snprintf stops at the buffer's end whatever
    // the numbers are.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", birthday.year, birthday.month, birthday.day);
    request_.items_.push_back(std::string("birthday ") + buf);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool tag) {
    request_.childDirected_ = tag;
    // Tells an explicit false from a request that was never tagged, since childDirected_ is false
    // in both.
    request_.childDirectedSet_ = true;
    request_.items_.push_back(std::string("child-directed ") + (tag ? "true" : "false"));
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, const std::string& value) {
    request_.extras_.emplace_back(key, value);
    request_.items_.push_back("extra " + key + "=" + value);
    return *this;
}

}  // namespace platform::ads
