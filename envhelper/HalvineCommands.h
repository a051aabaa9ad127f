// What Halvine does, apart from its entry so that tests run it on a sandboxed folder.
#pragma once

#include "platform/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace tessaly::halvine {

struct Words {
    bool rename = false;    // "rename_upexe"
    bool clear = false;     // "clear_autoupdate"
    bool fixRights = false; // "fixedrights"
    std::string rightsPath; // the parameter after the last "fixedrights"
};

// Scans the parameters (without the program name), first to last, comparing exactly.
Words ScanWords(const std::vector<std::string>& args);

struct Environment {
    std::string ownFolder;        // with trailing '/'
    std::string commonDataFolder; // the update marker's folder
    std::string today;            // "yyyymmdd"
    platform::Registry& registry;
    std::function<void(const std::string&)> show; // one message
};

// Re-creates the file so that it takes the rights of its folder: copy P to
// P.rename.right.<today>, delete P, copy back, copy P to P.ok. Silent; stops at the first failure.
void FixRights(const std::string& path, const std::string& today);

// Runs the words: the rights fix alone, or the updater's pending self-replacement followed by
// deleting ("clear_autoupdate") or writing (no word) the keeper daemon's autostart value.
void Run(const Words& words, Environment& env);

} // namespace tessaly::halvine
