#pragma once
// A parsed template file ("Effects/goEffect" -> Effects/goEffect.json), shared through the
// Resources cache. It holds the JSON only; every Instantiate builds fresh objects from it.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Template {
public:
    Template(std::string path, std::string file, nlohmann::json root);

    const std::string& path() const { return path_; }  // "Effects/goEffect"
    const std::string& file() const { return file_; }  // "Effects/goEffect.json", for messages
    const nlohmann::json& root() const { return root_; }
    // The root object's name in the file (its "name", or the file's base name).
    const std::string& rootName() const { return rootName_; }

private:
    std::string path_;
    std::string file_;
    nlohmann::json root_;
    std::string rootName_;
};

}  // namespace engine
