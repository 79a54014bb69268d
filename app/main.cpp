#include <cstdio>
#include <cstdlib>

#include "app/veltrane_app.h"

namespace {

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs(
            "veltrane: no display to open the calculator window on "
            "(DISPLAY and WAYLAND_DISPLAY are not set)\n",
            stderr);
        return 1;
    }
    CVeltraneApp app(argc, argv);
    return app.InitInstance() ? CVeltraneApp::exec() : 0;
}
