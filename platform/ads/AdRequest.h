#pragma once
// What an ad load asks for: keywords, test devices, targeting and extras. Built afresh for every
// load through AdRequest::Builder; the stand-in keeps the last one for inspection.
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

enum class Gender { Unknown, Male, Female };

struct Date {
    int year = 0, month = 0, day = 0;
};

class AdRequest {
public:
    class Builder;

    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::string>& testDevices() const { return testDevices_; }
    Gender gender() const { return gender_; }
    Date birthday() const { return birthday_; }
    bool childDirected() const { return childDirected_; }
    bool childDirectedSet() const { return childDirectedSet_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    // Every builder call in the order it was made, as readable text ("keyword game", ...).
    const std::vector<std::string>& items() const { return items_; }

    static bool IsTestDeviceId(const std::string& id);

private:
    friend class Builder;
    std::vector<std::string> keywords_;
    std::vector<std::string> testDevices_;
    Gender gender_ = Gender::Unknown;
    Date birthday_;
    bool childDirected_ = false;
    bool childDirectedSet_ = false;
    std::vector<std::pair<std::string, std::string>> extras_;
    std::vector<std::string> items_;
};

class AdRequest::Builder {
public:
    Builder& AddKeyword(const std::string& keyword);
    // A device id of 32 upper-case hexadecimal digits; others are kept but logged.
    Builder& AddTestDevice(const std::string& deviceId);
    Builder& SetGender(Gender gender);
    Builder& SetBirthday(Date birthday);
    Builder& TagForChildDirectedTreatment(bool tag);
    Builder& AddExtra(const std::string& key, const std::string& value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace platform::ads
