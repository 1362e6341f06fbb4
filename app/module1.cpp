#include "app/module1.h"

namespace app {

std::unique_ptr<FrmAlbum> Main(platform::Toolkit& toolkit, platform::FileSystem& files) {
    auto window = std::make_unique<FrmAlbum>(toolkit, files);
    window->Show();
    return window;
}

}  // namespace app
