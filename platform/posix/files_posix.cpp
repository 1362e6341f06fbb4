#include "platform/files.h"

namespace platform {

struct FileSystem::Cursor {};

FileSystem::FileSystem() : cursor_(std::make_unique<Cursor>()) {}
FileSystem::~FileSystem() = default;

}  // namespace platform
