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

// One shading engine as the scene names it. The scene does not change during one call, so its
// names and its message are the same every time a context reaches it.
struct ResolvedEngine {
    MObject engine;
    std::string name;
    // Made with the string allocator like the map's values it is copied into.
    mvk::MvkString uniqueName = makeShadingEngineString("");
    std::string message;
};

// The shading engines behind each shading group name, in the order the scene yields them.
// Resolving a name once keeps a crowd of many proxies sharing characters linear in time.
class EngineResolver {
  public:
    std::vector<ResolvedEngine>& enginesFor(const char* groupName) {
        auto found = m_resolved.find(groupName);
        if (found != m_resolved.end()) {
            return found->second;
        }
        std::vector<ResolvedEngine>& engines = m_resolved[groupName];
        resolve(groupName, engines);
        return engines;
    }

    // The engines of each of the character's groups, in group order. Characters stay in the
    // crowd core's cache for the whole call, so contexts sharing one look its groups up once;
    // the group storage is compared too, so a character rebuilt at the same address is redone.
    const std::vector<const std::vector<ResolvedEngine>*>& groupsOf(
        const mvk::MirvakCharacter& character) {
        CharacterGroups& known = m_characters[&character];
        if (known.storage != character.shadingGroups.storage ||
            known.engines.size() != character.shadingGroups.count) {
            known.storage = character.shadingGroups.storage;
            known.engines.clear();
            known.engines.reserve(character.shadingGroups.count);
            for (uint64_t g = 0; g < character.shadingGroups.count; ++g) {
                known.engines.push_back(&enginesFor(character.shadingGroups[g].name.c_str()));
            }
        }
        return known.engines;
    }

  private:
    struct CharacterGroups {
        const mvk::ShadingGroup* storage = nullptr;
        std::vector<const std::vector<ResolvedEngine>*> engines;
    };

    void resolve(const char* groupName, std::vector<ResolvedEngine>& engines) {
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
                ResolvedEngine resolved;
                resolved.engine = connected[e];
                m_engineFn.setObject(resolved.engine);
                resolved.name = m_engineFn.name().asChar();
                resolved.uniqueName = uniqueShadingEngineName(resolved.engine).asUTF8();
                resolved.message = "Adding shading engine " + resolved.name +
                                   " to available materials for Redshift.";
                engines.push_back(std::move(resolved));
            }
            connected.release();
        }
    }

    MFnDependencyNode m_engineFn;
    std::unordered_map<std::string, std::vector<ResolvedEngine>> m_resolved;
    std::unordered_map<const mvk::MirvakCharacter*, CharacterGroups> m_characters;
};

void offerEngine(const ResolvedEngine& resolved, MObjectArray& materials,
                 ShadingEngineMap& shadingEngines) {
    materials.append(resolved.engine);

    mvk::MvkString key = makeShadingEngineString(resolved.name);
    auto entry = shadingEngines.lower_bound(key);
    if (entry == shadingEngines.end() || key < entry->first) {
        // The key made for the lookup becomes the entry's own.
        entry = shadingEngines.emplace_hint(entry, std::move(key),
                                            mvk::MvkString(mvk::getStringAllocator()));
    }
    entry->second = resolved.uniqueName;

    logText(kLogProgress, kEngineAddedLine, kFunctionName, resolved.message);
}

void queryContext(RedShiftContext& context, EngineResolver& resolver, MObjectArray& materials) {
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
        for (const std::vector<ResolvedEngine>* engines : resolver.groupsOf(*character)) {
            for (const ResolvedEngine& engine : *engines) {
                offerEngine(engine, materials, context.shadingEngines);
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
        for (uint64_t i = 0; i < visited; ++i) {
            queryContext(container[i], resolver, materials);
        }
    });
}
