#include "platform/window/gl_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// Mesa's drivers: the classic DRI modules and, from Mesa 23, the one gallium library they wrap.
bool IsGlDriver(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.ends_with("_dri.so") || name.starts_with("libgallium");
}

int Collect(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && IsGlDriver(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
    return 0;
}

}  // namespace

void KeepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(Collect, &drivers);
    for (const std::string& path : drivers) {
        // Only libraries already loaded (NOLOAD); NODELETE stays with the library after the handle
        // taken here is given back.
        if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}

}  // namespace engine
