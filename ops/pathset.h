// A path set: the file chosen for each image kind, for one model
// configuration of the settings file. Paths are UTF-8 and use "/".
#pragma once

#include <array>
#include <string>

namespace ops {

class PathSet {
public:
    // The path of the kind, or an empty text for an unknown id.
    const std::string& path(int id) const;

    // Stores the path when the kind may be chosen during a run; other ids are
    // ignored (false).
    bool setPath(int id, const std::string& path);

    // Stores the path of any kind; used while the settings file is read.
    void assign(int id, const std::string& path);

    void clear();

    // Whether the settings file has this model's configuration element.
    bool configured() const { return m_configured; }
    void setConfigured(bool configured) { m_configured = configured; }

private:
    std::array<std::string, 17> m_paths;
    bool m_configured = false;
};

// The path rule for a file name from the settings file: "\" becomes "/", and a
// name without any folder is taken inside baseDir.
std::string resolveSettingsPath(std::string path, std::string baseDir);

} // namespace ops
