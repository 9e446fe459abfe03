// Where the tests find the committed asset files.
#pragma once

#include <string>

// A file under the assets folder of the source tree, e.g. AssetPath("wav/ok.wav").
inline std::string AssetPath(const std::string& relative) {
    return std::string(QUELLAN_SOURCE_DIR) + "/assets/" + relative;
}
