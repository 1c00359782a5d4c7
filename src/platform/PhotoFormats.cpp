#include "platform/PhotoFormats.h"

#include "core/photo_extensions.h"
#include "platform/Wic.h"

namespace lf {

std::vector<std::string> PhotoExtensions() { return MergePhotoExtensions(WicDecoderExtensions()); }

std::string AllPhotosFilterEntry() { return AllPhotosFilter(PhotoExtensions()); }

}  // namespace lf
