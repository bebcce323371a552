// QueryMaterials: the Maya shading engines behind the crowd characters' shading groups, handed to
// the plug-in as materials and remembered per context for Create.

// Entry points: their first declaration, before any renderer header
#include "mvkCrowdRedShiftMayaExtensionEntryPoints.h"

// Maya
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MObject.h>
#include <maya/MObjectArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

// Renderer
#include <redshift/RSExtensionInterface.h>

// Crowd core
#include <mvkCore/Character.h>
#include <mvkCore/MemoryAllocator.h>
#include <mvkCore/MvkString.h>
#include <mvkCore/PODArray.h>

// Project
#include "ExtensionLog.h"
#include "SceneQueries.h"
#include "ShadingEngineMap.h"
#include "mvkCrowdRedShiftMayaExtension.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace mvk::redshiftplugin {

namespace {

constexpr const char* kFunctionName = "QueryMaterials";
constexpr int kEngineAddedLine = 471;

// The character array's storage belongs to us; the characters themselves to the crowd core.
struct CharacterArray {
    mvk::PODArray<mvk::MirvakCharacter*> characters;

    CharacterArray() = default;
    CharacterArray(const CharacterArray&) = delete;
    CharacterArray& operator=(const CharacterArray&) = delete;
    ~CharacterArray() {
        if (characters.storage != nullptr) {
            characters.release();
        }
    }
};

// The shading engines behind each shading group name, in the order the scene yields them. The
// scene does not change during one call, so a name resolves the same way for every context that
// reaches it: resolving it once keeps a crowd of many proxies sharing characters linear in time.
class EngineResolver {
  public:
    const std::vector<MObject>& enginesFor(const char* groupName) {
        auto found = m_resolved.find(groupName);
        if (found != m_resolved.end()) {
            return found->second;
        }
        std::vector<MObject>& engines = m_resolved[groupName];
        resolve(groupName, engines);
        return engines;
    }

  private:
    static void resolve(const char* groupName, std::vector<MObject>& engines) {
        MObject holder;
        MSelectionList list;
        // Characters name their groups without the namespace a reference put them under.
        list.add(MString(groupName), true);
        if (list.isEmpty() || list.length() == 0) {
            return;
        }
        for (unsigned int k = 0; k < list.length(); ++k) {
            list.getDependNode(k, holder);
            ConnectedNodeArray connected;
            collectConnectedNodes(holder, MFn::kShadingEngine, connected);
            for (uint64_t e = 0; e < connected.count; ++e) {
                engines.push_back(connected[e]);
            }
            connected.release();
        }
    }

    std::unordered_map<std::string, std::vector<MObject>> m_resolved;
};

void offerEngine(const MObject& engine, MFnDependencyNode& engineFn, MObjectArray& materials,
                 ShadingEngineMap& shadingEngines) {
    engineFn.setObject(engine);
    materials.append(engine);

    const mvk::MvkString key = makeShadingEngineString(engineFn.name().asChar());
    auto entry = shadingEngines.find(key);
    if (entry == shadingEngines.end()) {
        entry = shadingEngines.emplace(key, mvk::MvkString(mvk::getStringAllocator())).first;
    }
    entry->second = uniqueShadingEngineName(engine).asUTF8();

    logMessage(kLogProgress, kEngineAddedLine, kFunctionName, [&](std::ostream& s) {
        s << "Adding shading engine " << engineFn.name().asChar()
          << " to available materials for Redshift.";
    });
}

void queryContext(RedShiftContext& context, EngineResolver& resolver, MFnDependencyNode& engineFn,
                  MObjectArray& materials) {
    CharacterArray loaded;
    {
        const mvk::MvkString characterFiles(context.params.characterFiles,
                                            mvk::getDefaultAllocator());
        const mvk::MvkString shadingNamespaces(context.params.shadingNamespaces,
                                               mvk::getDefaultAllocator());
        mvk::loadCharacterFiles(loaded.characters, characterFiles, shadingNamespaces);
    }
    for (uint64_t c = 0; c < loaded.characters.count; ++c) {
        const mvk::MirvakCharacter* character = loaded.characters[c];
        if (character == nullptr) {
            continue;
        }
        for (uint64_t g = 0; g < character->shadingGroups.count; ++g) {
            const char* groupName = character->shadingGroups[g].name.c_str();
            for (const MObject& engine : resolver.enginesFor(groupName)) {
                offerEngine(engine, engineFn, materials, context.shadingEngines);
            }
        }
    }
}

}  // namespace

}  // namespace mvk::redshiftplugin

extern "C" MVK_EXTENSION_API void QueryMaterials(const ProxyNodeEntry* /*entries*/, uint64_t count,
                                                 MObjectArray& materials) {
    using namespace mvk::redshiftplugin;
    runEntryPoint("QueryMaterials", [&] {
        if (!RedShiftContextContainer::hasInstance()) {
            return;
        }
        RedShiftContextContainer& container = RedShiftContextContainer::getInstance();
        // The plug-in passes the count Eval sized the container to; anything beyond the
        // container has no context to fill.
        const uint64_t visited = count < container.count() ? count : container.count();
        EngineResolver resolver;
        MFnDependencyNode engineFn;
        for (uint64_t i = 0; i < visited; ++i) {
            queryContext(container[i], resolver, engineFn, materials);
        }
    });
}
