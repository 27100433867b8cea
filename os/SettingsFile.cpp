/*
 * Looks at the new path first, then at the former names in order, and returns the path where the
 * settings are after any move.
 */
#include "SettingsFile.h"

namespace shp {

std::string ConfigFolder(Env &env)
{
    const std::string home = env.ConfigHome();
    return home.empty() ? std::string() : home + "/marquill";
}

std::string SettingsFile(
    Env &env, const std::string &name, const std::vector<std::string> &formerNames)
{
    const std::string folder = ConfigFolder(env);
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + name;
    FileInfo info;
    if (env.Stat(path, &info) != 0 || info.kind != FileKind::Missing)
        return path; // there already (or unknown: never moved over)
    for (const std::string &formerName : formerNames) {
        const std::string former = env.ConfigHome() + "/" + formerName;
        // A failed Stat, or a folder of that name, passes on to the next name.
        if (env.Stat(former, &info) != 0 || info.kind != FileKind::Regular)
            continue;
        // Made only once there is a file to move, so a start without former settings creates no
        // folder.
        if (env.CreateFolders(folder) != 0)
            return former;
        if (env.RenameNew(former, path) == 0)
            return path;
        // Another program may have moved it, or made the new one, meanwhile.
        if (env.Stat(path, &info) == 0 && info.kind != FileKind::Missing)
            return path;
        return former;
    }
    return path;
}

} // namespace shp
