/*
 * Decides whether a path may receive a screenshot and returns the first objection as text, or
 * nothing when there is none. Checks on the name come first, then those on whatever already stands
 * at the path, then those on its folder.
 */
#include "engine/app/ScreenshotTarget.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {
namespace fs = std::filesystem;

// True when `folder` is `dir` or lies under it, both compared with every link resolved.
bool Inside(const fs::path& folder, const fs::path& dir) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    const fs::path d = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    auto fi = f.begin();
    auto di = d.begin();
    for (; fi != f.end() && di != d.end() && *fi == *di; ++fi, ++di) {
    }
    // Inside means that all of dir's components were matched. Whole components are compared, so
    // "/a/data/shots" is inside "/a/data" but "/a/database" is not. An empty last component, left
    // by a trailing slash, is allowed.
    return di == d.end() || (di->empty() && std::next(di) == d.end());
}
}  // namespace

std::string ScreenshotTarget::Error(const std::string& file, const std::string& dataDir, Existing existing,
                                    const std::string& what) {
    if (file.empty()) return what + ": the file name must not be empty";
    const fs::path p(file);
    std::string ext = p.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which
    // non-ASCII bytes can give. ".PNG" passes as ".png".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string quoted = "\"" + file + "\"";
    if (ext != ".png") return what + ": " + quoted + " must name a .png file";
    std::error_code ec;
    // Looks at the link itself, so a link whose target is missing is still seen as a link, not as
    // a free name.
    const fs::file_type type = fs::symlink_status(p, ec).type();
    if (type == fs::file_type::symlink)
        return what + ": " + quoted + " is a symbolic link; screenshots are never written through one";
    if (type != fs::file_type::not_found) {
        if (existing == Existing::Refuse) return what + ": " + quoted + " already exists; screenshots never overwrite a file";
        if (type != fs::file_type::regular) return what + ": " + quoted + " exists and is not a file";
    }
    // A bare "shot.png" has no parent part and means the current folder.
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) return what + ": folder \"" + parent.string() + "\" does not exist";
    if (!dataDir.empty() && Inside(parent, dataDir))
        return what + ": " + quoted + " is inside the data directory " + dataDir + "; choose another folder";
    return {};
}

}  // namespace engine
