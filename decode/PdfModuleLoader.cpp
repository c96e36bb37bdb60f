// SPDX-License-Identifier: Apache-2.0
// The PDF module loaded on demand with dlopen: the folders it is looked for
// in, worked out from where the reader's own code was loaded from.
#include "PdfModuleLoader.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "Drawing.h"

namespace VandrelBarcodeLib {
namespace Drawing {
namespace detail {

namespace {

struct Loaded {
    const BarcodePdfModule* module = nullptr;
    std::string error;  // why module is null
};

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// folder/relative with its leading "../" steps taken: /usr/bin and ../lib
// give /usr/lib.
std::string Beneath(std::string folder, std::string relative) {
    while (folder.size() > 1 && (relative == ".." || relative.compare(0, 3, "../") == 0)) {
        folder = Folder(folder);
        relative.erase(0, relative.size() == 2 ? 2 : 3);
    }
    return relative.empty() ? folder : folder + "/" + relative;
}

// The absolute path of the executable or library holding this function: the
// main program has no name of its own in the loader's list.
std::string HolderPath() {
    Dl_info info{};
    link_map* map = nullptr;
    std::string path;
    if (dladdr1(reinterpret_cast<void*>(&HolderPath), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        path = map->l_name;
    } else {
        char exe[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0) return "";
        path.assign(exe, static_cast<size_t>(length));
    }
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Candidate files, first choice first.
std::vector<std::string> Candidates() {
    if (const char* named = std::getenv("BARCODE_PDF_MODULE"); named != nullptr && named[0] != '\0') return {named};
    std::vector<std::string> folders;
    const std::string holder = HolderPath();
    if (!holder.empty()) {
        const std::string here = Folder(holder);
        folders.push_back(here);
        // An installed program or shared reader finds the module folder of
        // its own tree, wherever the tree was installed or moved to.
        folders.push_back(Beneath(here, BARCODE_PDF_BIN_TO_MODULE));
        folders.push_back(here + "/" BARCODE_PDF_LIB_TO_MODULE);
    }
    folders.push_back(BARCODE_PDF_INSTALLED_DIR);
    std::vector<std::string> files;
    for (const std::string& folder : folders) files.push_back(folder + "/" BARCODE_PDF_MODULE_FILE);
    return files;
}

Loaded Load() {
    Loaded loaded;
    const std::vector<std::string> files = Candidates();
    for (const std::string& file : files) {
        if (access(file.c_str(), F_OK) != 0) continue;
        // Kept loaded for the process: the renderer holds global state.
        // Symbols are bound on first use, as for a linked library.
        void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            loaded.error = why != nullptr ? why : file + " cannot be loaded";
            return loaded;
        }
        auto entry = reinterpret_cast<BarcodePdfModuleEntry>(dlsym(handle, BARCODE_PDF_MODULE_ENTRY));
        loaded.module = entry != nullptr ? entry(BARCODE_PDF_MODULE_VERSION) : nullptr;
        if (loaded.module == nullptr) loaded.error = file + " is not a PDF module of this version";
        return loaded;
    }
    std::string tried;
    for (const std::string& file : files) tried += (tried.empty() ? "" : ", ") + file;
    loaded.error = std::string("no ") + BARCODE_PDF_MODULE_FILE + " (looked for " + tried + ")";
    return loaded;
}

}  // namespace

const BarcodePdfModule& PdfModule() {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (loaded.module == nullptr) throw ArgumentException("PDF support is not installed: " + loaded.error);
    return *loaded.module;
}

}  // namespace detail
}  // namespace Drawing
}  // namespace VandrelBarcodeLib
