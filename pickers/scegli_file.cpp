#include "pickers/scegli_file.h"

namespace pickers {

std::string Scegli_File(platform::Toolkit&, std::string&, const std::string&, const std::string&) { return {}; }

}  // namespace pickers
