/*
 * Stores one path per image kind, in the slot imageKindIndex gives, so the array follows the kind
 * table's order. setPath filters by the kind's settable flag, while assign does not.
 * resolveSettingsPath normalises file names read from the settings file.
 */
#include "ops/pathset.h"

#include <algorithm>

#include "ops/imagekind.h"

namespace ops {

const std::string& PathSet::path(int id) const
{
    // A static empty string lets a reference be returned for an unknown id.
    static const std::string kEmpty;
    const int i = imageKindIndex(id);
    return i < 0 ? kEmpty : m_paths[static_cast<std::size_t>(i)];
}

bool PathSet::setPath(int id, const std::string& path)
{
    const ImageKind* kind = findImageKind(id);
    if (!kind || !kind->settable)
        return false;
    assign(id, path);
    return true;
}

void PathSet::assign(int id, const std::string& path)
{
    const int i = imageKindIndex(id);
    if (i >= 0)
        m_paths[static_cast<std::size_t>(i)] = path;
}

void PathSet::clear()
{
    for (auto& p : m_paths)
        p.clear();
}

std::string resolveSettingsPath(std::string path, std::string baseDir)
{
    if (path.empty())
        return path;
    // Settings files written on Windows use "\"; both are read with "/".
    std::replace(path.begin(), path.end(), '\\', '/');
    // Any "/" left after the replacement means the name already has a folder, and it is returned
    // unchanged. For example, "fw\main.bin" becomes "fw/main.bin", while "main.bin" with baseDir
    // "C:\cfg" becomes "C:/cfg/main.bin".
    if (path.find('/') != std::string::npos)
        return path;
    std::replace(baseDir.begin(), baseDir.end(), '\\', '/');
    // A separator is added only when baseDir lacks one; an empty baseDir leaves the bare name.
    if (!baseDir.empty() && baseDir.back() != '/')
        baseDir += '/';
    return baseDir + path;
}

} // namespace ops
