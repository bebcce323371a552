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
#include <utility>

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

// Hands one shading engine to the plug-in and records it in the context. Everything is asked of
// the scene again at each reach: whatever ran since the last one (the log's sink, the crowd core)
// may have renamed or replaced the engine.
void offerEngine(const MObject& engine, MFnDependencyNode& engineFn, MObjectArray& materials,
                 ShadingEngineMap& shadingEngines, MessageComposer& messages) {
    engineFn.setObject(engine);
    materials.append(engine);

    mvk::MvkString key = makeShadingEngineString(engineFn.name().asChar());
    auto entry = shadingEngines.lower_bound(key);
    if (entry == shadingEngines.end() || key < entry->first) {
        // The key made for the lookup becomes the entry's own.
        entry = shadingEngines.emplace_hint(entry, std::move(key),
                                            mvk::MvkString(mvk::getStringAllocator()));
    }
    entry->second = uniqueShadingEngineName(engine).asUTF8();

    messages.emitPlain(kLogProgress, kEngineAddedLine, kFunctionName,
                       [&](MessageComposer::PlainText& s) {
                           s << "Adding shading engine " << engineFn.name().asChar()
                             << " to available materials for Redshift.";
                       });
}

// The shading engines behind one shading group name, each offered as it is met.
void offerGroup(const char* groupName, MFnDependencyNode& engineFn, MObjectArray& materials,
                ShadingEngineMap& shadingEngines, MessageComposer& messages) {
    MObject holder;
    MSelectionList list;
    // Characters name their groups without the namespace a reference put them under.
    list.add(MString(groupName), true);
    if (list.isEmpty() || list.length() == 0) {
        return;
    }
    for (unsigned int k = 0; k < list.length(); ++k) {
        list.getDependNode(k, holder);
        ConnectedNodeArray engines;
        collectConnectedNodes(holder, MFn::kShadingEngine, engines);
        for (uint64_t e = 0; e < engines.count; ++e) {
            offerEngine(engines[e], engineFn, materials, shadingEngines, messages);
        }
        engines.release();
    }
}

void queryContext(RedShiftContext& context, MFnDependencyNode& engineFn, MObjectArray& materials,
                  MessageComposer& messages) {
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
            offerGroup(character->shadingGroups[g].name.c_str(), engineFn, materials,
                       context.shadingEngines, messages);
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
        MFnDependencyNode engineFn;
        MessageComposer messages;
        for (uint64_t i = 0; i < visited; ++i) {
            queryContext(container[i], engineFn, materials, messages);
        }
    });
}
