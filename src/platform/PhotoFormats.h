#pragma once
// Which files are photos, by name, on this machine.
#include <string>
#include <vector>

namespace lf {

// Every extension a photo can have here, lower case, without the dot: "jpg",
// "jpeg", "bmp", then those of the installed WIC decoders, each once. Asked
// of WIC at every call, so a codec installed meanwhile counts.
std::vector<std::string> PhotoExtensions();

// The register dialog's first filter entry: "すべての画像ファイル|*.jpg;...".
std::string AllPhotosFilterEntry();

}  // namespace lf
