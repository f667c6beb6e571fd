/*
 * Refuses option combinations and output paths that cannot work, so that a run can fail before it
 * starts rather than when it writes its results.
 */
#include "platform/app/AppOptions.h"

#include <utility>

#include "platform/services/FileWriting.h"

namespace rt {

bool CheckRunOptions(const AppOptions& options, std::string& error) {
    if (options.headless && !options.screenshotFile.empty()) {
        error = "--screenshot needs a window; it cannot be used with --headless";
        return false;
    }
    // Checked in this order, and the first unusable path is the one reported.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--report", &options.reportFile},
        {"--screenshot", &options.screenshotFile},
        {"--record", &options.recordFile},
        {"--audio-out", &options.audioOutFile},
    };
    for (const auto& [flag, path] : outputs) {
        std::string reason;
        // An empty path means the flag was not given and is skipped.
        if (!path->empty() && !CanWriteFile(*path, reason)) {
            error = std::string(flag) + " " + *path + ": " + reason;
            return false;
        }
    }
    return true;
}

} // namespace rt
