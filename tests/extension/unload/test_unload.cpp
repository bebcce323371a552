// The extension loaded and unloaded at run time, as a host that reloads its plug-ins does: after
// every entry point has run and composed messages, closing it must unload it.

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MObjectArray.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>
#include <maya/MUintArray.h>
#include <mayastub/PlugBuilder.h>
#include <mayastub/Scene.h>
#include <mvkCore/Log.h>
#include <redshift/RSExtensionInterface.h>
#include <redshift/RSProceduralRegistry.h>
#include <redshift/RSTestObjects.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
using Library = HMODULE;
Library openLibrary(const char* path) {
    return LoadLibraryA(path);
}
void* symbol(Library library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}
void closeLibrary(Library library) {
    FreeLibrary(library);
}
bool stillLoaded(const char* path) {
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, path, &module) != 0;
}
#else
using Library = void*;
Library openLibrary(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void* symbol(Library library, const char* name) {
    return dlsym(library, name);
}
void closeLibrary(Library library) {
    dlclose(library);
}
bool stillLoaded(const char* path) {
    Library library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}
#endif

template <class Fn>
Fn entryPoint(Library library, const char* name) {
    return reinterpret_cast<Fn>(symbol(library, name));
}

// Swallows what the extension logs; only composing it matters here.
class QuietLog : public mvk::LogSink {
  public:
    void write(const mvk::LogRecord&) override {}
};

TEST(ExtensionUnload, ClosingTheLibraryAfterEveryEntryPointUnloadsIt) {
    const char* path = MVK_EXTENSION_LIBRARY;
    ASSERT_FALSE(stillLoaded(path)) << "loaded before the test opened it";
    Library library = openLibrary(path);
    ASSERT_NE(library, nullptr) << path;
    const auto registerFn = entryPoint<RSExtensionRegisterFn>(library, kRSExtensionRegisterName);
    const auto evalFn = entryPoint<RSExtensionEvalFn>(library, kRSExtensionEvalName);
    const auto queryFn =
        entryPoint<RSExtensionQueryMaterialsFn>(library, kRSExtensionQueryMaterialsName);
    const auto createFn = entryPoint<RSExtensionCreateFn>(library, kRSExtensionCreateName);
    const auto purgeFn = entryPoint<RSExtensionPurgeAllFn>(library, kRSExtensionPurgeAllName);
    ASSERT_TRUE(registerFn && evalFn && queryFn && createFn && purgeFn);

    QuietLog quiet;
    mvk::getLog().setSink(&quiet);
    mvk::getLog().setThreshold(2);
    RS_SetAPIVersion(2612);  // a warning to compose
    MStringArray names;
    MUintArray values;
    registerFn(names, values);
    RS_ResetAPIVersion();
    // A proxy without attributes, under no camera: a message from each of the other three.
    mayastub::resetScene();
    MObject transform = mayastub::createNode("transform", "crowd1");
    MObject shape = mayastub::createNode("CrowdRenderProxy", "proxy1", transform);
    const std::vector<MDagPath> paths = mayastub::dagPaths(shape);
    ASSERT_EQ(paths.size(), 1u);
    const ProxyNodeEntry entry{paths[0], {}};
    evalFn(&entry, 1, MTime(1.0, MTime::kFilm), 0);
    MObjectArray materials;
    queryFn(&entry, 1, materials);
    RecordingReceiver receiver;
    RecordingCamera camera;
    RS_SetRefuseProceduralNew(true);
    createFn(&entry, 1, nullptr, MDagPath(), &receiver, &camera);
    RS_SetRefuseProceduralNew(false);
    purgeFn();
    mvk::getLog().setSink(nullptr);
    EXPECT_EQ(names.length(), 1u);

    closeLibrary(library);
    EXPECT_FALSE(stillLoaded(path));
}

}  // namespace
