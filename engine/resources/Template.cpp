/*
 * Keeps a parsed template and settles its root name once, so later readers needn't look into the
 * JSON.
 */
#include "engine/resources/Template.h"

namespace engine {

Template::Template(std::string path, std::string file, nlohmann::json root)
    : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {
    auto it = root_.is_object() ? root_.find("name") : root_.end();
    if (root_.is_object() && it != root_.end() && it->is_string()) {
        rootName_ = it->get<std::string>();
    } else {
        // Also used when "name" isn't a string. A path without a slash is taken whole.
        size_t slash = path_.find_last_of('/');
        rootName_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    }
}

}  // namespace engine
