// The flags of each MEL command the reader knows, and finding one by its short or long name.

#include "CommandFlags.h"

#include <vector>

namespace mayaascii::detail {

namespace {

constexpr FlagDef kAddAttr[] = {
    {"at", "attributeType", 1},
    {"bt", "binaryTag", 1},
    {"ci", "cachedInternally", 1},
    {"ct", "category", 1},
    {"dt", "dataType", 1},
    {"dv", "defaultValue", 1},
    {"dcb", "disconnectBehaviour", 1},
    {"en", "enumName", 1},
    {"ex", "exists", 1},
    {"fp", "fromPlugin", 1},
    {"hxv", "hasMaxValue", 1},
    {"hnv", "hasMinValue", 1},
    {"hsx", "hasSoftMaxValue", 1},
    {"hsn", "hasSoftMinValue", 1},
    {"h", "hidden", 1},
    {"im", "indexMatters", 1},
    {"is", "internalSet", 1},
    {"k", "keyable", 1},
    {"ln", "longName", 1},
    {"max", "maxValue", 1},
    {"min", "minValue", 1},
    {"m", "multi", 0},
    {"nn", "niceName", 1},
    {"nc", "numberOfChildren", 1},
    {"p", "parent", 1},
    {"pxy", "proxy", 1},
    {"r", "readable", 1},
    {"sn", "shortName", 1},
    {"smx", "softMaxValue", 1},
    {"smn", "softMinValue", 1},
    {"s", "storable", 1},
    {"uac", "usedAsColor", 0},
    {"uaf", "usedAsFilename", 0},
    {"uap", "usedAsProxy", 0},
    {"ws", "worldSpace", 1},
    {"w", "writable", 1},
};

constexpr FlagDef kSetAttr[] = {
    {"av", "alteredValue", 0}, {"ca", "caching", 1}, {"ch", "capacityHint", 1},
    {"cb", "channelBox", 1},   {"c", "clamp", 0},    {"k", "keyable", 1},
    {"l", "lock", 1},          {"s", "size", 1},     {"typ", "type", 1},
};

constexpr FlagDef kCreateNode[] = {
    {"n", "name", 1}, {"p", "parent", 1}, {"s", "shared", 0}, {"ss", "skipSelect", 0}};

constexpr FlagDef kConnectAttr[] = {
    {"f", "force", 0}, {"l", "lock", 1}, {"na", "nextAvailable", 0}, {"rd", "referenceDest", 1}};

constexpr FlagDef kDisconnectAttr[] = {{"na", "nextAvailable", 0}};

constexpr FlagDef kParent[] = {
    {"a", "absolute", 0},     {"add", "addObject", 0}, {"nc", "noConnections", 0},
    {"nis", "noInvScale", 0}, {"r", "relative", 0},    {"rm", "removeObject", 0},
    {"s", "shape", 0},        {"w", "world", 0},
};

constexpr FlagDef kRename[] = {{"is", "ignoreShape", 0}, {"uid", "uuid", 0}};

constexpr FlagDef kSelect[] = {
    {"add", "add", 0},
    {"af", "addFirst", 0},
    {"all", "all", 0},
    {"ado", "allDagObjects", 0},
    {"adn", "allDependencyNodes", 0},
    {"cl", "clear", 0},
    {"cc", "containerCentric", 0},
    {"d", "deselect", 0},
    {"hi", "hierarchy", 0},
    {"ne", "noExpand", 0},
    {"r", "replace", 0},
    {"sym", "symmetry", 0},
    {"sys", "symmetrySide", 1},
    {"tgl", "toggle", 0},
    {"vis", "visible", 0},
};

constexpr FlagDef kLockNode[] = {{"ic", "ignoreComponents", 0},
                                 {"l", "lock", 1},
                                 {"ln", "lockName", 1},
                                 {"lu", "lockUnpublished", 1}};

constexpr FlagDef kRelationship[] = {{"b", "break", 0}, {"rd", "relationshipData", 1}};

constexpr FlagDef kFile[] = {
    {"an", "absoluteName", 0},
    {"a", "activate", 0},
    {"ap", "activeProxy", 0},
    {"add", "add", 0},
    {"amf", "anyModified", 0},
    {"at", "applyTo", 1},
    {"bls", "buildLoadSettings", 0},
    {"chn", "channels", 1},
    {"cr", "cleanReference", 1},
    {"c", "command", 2},
    {"cmp", "compress", 0},
    {"con", "constraints", 1},
    {"ch", "constructionHistory", 1},
    {"cnl", "copyNumberList", 0},
    {"de", "defaultExtensions", 1},
    {"dns", "defaultNamespace", 0},
    {"dr", "deferReference", 1},
    {"ec", "editCommand", 1},
    {"err", "errorStatus", 0},
    {"esn", "executeScriptNodes", 1},
    {"ex", "exists", 0},
    {"exn", "expandName", 0},
    {"ea", "exportAll", 0},
    {"ean", "exportAnim", 0},
    {"eaf", "exportAnimFromReference", 0},
    {"ear", "exportAsReference", 0},
    {"eas", "exportAsSegment", 0},
    {"es", "exportSelected", 0},
    {"esa", "exportSelectedAnim", 0},
    {"esf", "exportSelectedAnimFromReference", 0},
    {"esr", "exportSelectedNoReference", 0},
    {"ess", "exportSelectedStrict", 0},
    {"esc", "exportSnapshotCallback", 2},
    {"eur", "exportUnloadedReferences", 0},
    {"exp", "expressions", 1},
    {"fmd", "fileMetaData", 0},
    {"fr", "flushReference", 1},
    {"f", "force", 0},
    {"gl", "groupLocator", 0},
    {"gn", "groupName", 1},
    {"gr", "groupReference", 0},
    {"iv", "ignoreVersion", 0},
    {"i", "import", 0},
    {"ifr", "importFrameRate", 1},
    {"ir", "importReference", 0},
    {"itr", "importTimeRange", 1},
    {"lfo", "lastFileOption", 0},
    {"ltf", "lastTempFile", 0},
    {"l", "list", 0},
    {"lad", "loadAllDeferred", 1},
    {"lar", "loadAllReferences", 0},
    {"lnr", "loadNoReferences", 0},
    {"lr", "loadReference", 1},
    {"lrd", "loadReferenceDepth", 1},
    {"lrp", "loadReferencePreview", 1},
    {"ls", "loadSettings", 1},
    {"loc", "location", 0},
    {"lcu", "lockContainerUnpublished", 1},
    {"lf", "lockFile", 1},
    {"lck", "lockReference", 0},
    {"mpn", "mapPlaceHolderNamespace", 2},
    {"mbl", "mergeBaseAnimLayer", 1},
    {"mnp", "mergeNamespaceWithParent", 0},
    {"mnr", "mergeNamespaceWithRoot", 0},
    {"mnc", "mergeNamespacesOnClash", 1},
    {"mf", "modified", 1},
    {"mvs", "moveSelected", 0},
    {"ns", "namespace", 1},
    {"new", "newFile", 0},
    {"o", "open", 0},
    {"op", "options", 1},
    {"pns", "parentNamespace", 0},
    {"pos", "postSaveScript", 1},
    {"prs", "preSaveScript", 1},
    {"pn", "preserveName", 0},
    {"pr", "preserveReferences", 0},
    {"pv", "preview", 0},
    {"pmt", "prompt", 1},
    {"pm", "proxyManager", 1},
    {"ptg", "proxyTag", 1},
    {"r", "reference", 0},
    {"rdi", "referenceDepthInfo", 1},
    {"rfn", "referenceNode", 1},
    {"rdn", "removeDuplicateNetworks", 1},
    {"rr", "removeReference", 0},
    {"rn", "rename", 1},
    {"ra", "renameAll", 1},
    {"rts", "renameToSave", 1},
    {"rpr", "renamingPrefix", 1},
    {"rpl", "renamingPrefixList", 0},
    {"rpn", "replaceName", 2},
    {"rer", "resetError", 0},
    {"rnn", "returnNewNodes", 0},
    {"s", "save", 0},
    {"sdc", "saveDiskCache", 1},
    {"sr", "saveReference", 0},
    {"sru", "saveReferencesUnloaded", 0},
    {"stx", "saveTextures", 1},
    {"sn", "sceneName", 0},
    {"seg", "segment", 1},
    {"sa", "selectAll", 0},
    {"sh", "shader", 1},
    {"shd", "sharedNodes", 1},
    {"srf", "sharedReferenceFile", 0},
    {"shn", "shortName", 0},
    {"str", "strict", 0},
    {"swp", "swapNamespace", 2},
    {"typ", "type", 1},
    {"uc", "uiConfiguration", 1},
    {"ur", "unloadReference", 1},
    {"un", "unresolvedName", 0},
    {"uns", "usingNamespaces", 1},
    {"wcn", "withoutCopyNumber", 0},
    {"w", "writable", 0},
};

constexpr FlagDef kRequires[] = {{"dt", "dataType", 1}, {"nt", "nodeType", 1}};

constexpr FlagDef kCurrentUnit[] = {{"a", "angle", 1},
                                    {"f", "fullName", 0},
                                    {"l", "linear", 1},
                                    {"t", "time", 1},
                                    {"ua", "updateAnimation", 1}};

constexpr FlagDef kFileInfo[] = {{"rm", "remove", 1}};

constexpr FlagDef kWorkspace[] = {
    {"act", "active", 0},
    {"bw", "baseWorkspace", 1},
    {"cr", "create", 1},
    {"dir", "directory", 1},
    {"en", "expandName", 1},
    {"fr", "fileRule", 2},
    {"fre", "fileRuleEntry", 1},
    {"frl", "fileRuleList", 0},
    {"f", "filter", 0},
    {"fn", "fullName", 0},
    {"l", "list", 0},
    {"lfw", "listFullWorkspaces", 0},
    {"lw", "listWorkspaces", 0},
    {"n", "newWorkspace", 0},
    {"ot", "objectType", 2},
    {"ote", "objectTypeEntry", 1},
    {"otl", "objectTypeList", 0},
    {"o", "openWorkspace", 0},
    {"pp", "projectPath", 1},
    {"rfr", "removeFileRuleEntry", 1},
    {"rve", "removeVariableEntry", 1},
    {"rt", "renderType", 2},
    {"rte", "renderTypeEntry", 1},
    {"rtl", "renderTypeList", 0},
    {"rd", "rootDirectory", 0},
    {"s", "saveWorkspace", 0},
    {"sn", "shortName", 0},
    {"u", "update", 0},
    {"ua", "updateAll", 0},
    {"v", "variable", 2},
    {"ve", "variableEntry", 1},
    {"vl", "variableList", 0},
};

constexpr FlagDef kDataStructure[] = {
    {"af", "asFile", 1},  {"as", "asString", 1},         {"dt", "dataType", 0},
    {"fmt", "format", 1}, {"lmn", "listMemberNames", 1}, {"n", "name", 1},
    {"rem", "remove", 0}, {"ra", "removeAll", 0},
};

constexpr FlagDef kInstanceable[] = {{"a", "allow", 1}, {"r", "recursive", 0}, {"s", "shape", 1}};

constexpr FlagDef kApplyMetadata[] = {{"fmt", "format", 1}, {"scn", "scene", 0}, {"v", "value", 1}};

template <size_t N>
constexpr CommandDef command(std::string_view name, const FlagDef (&flags)[N]) {
    return CommandDef{name, flags, N};
}

constexpr CommandDef kCommands[] = {
    command("setAttr", kSetAttr),
    command("connectAttr", kConnectAttr),
    command("createNode", kCreateNode),
    command("rename", kRename),
    command("addAttr", kAddAttr),
    command("select", kSelect),
    command("relationship", kRelationship),
    command("parent", kParent),
    command("disconnectAttr", kDisconnectAttr),
    command("fileInfo", kFileInfo),
    command("requires", kRequires),
    command("currentUnit", kCurrentUnit),
    command("file", kFile),
    command("lockNode", kLockNode),
    command("instanceable", kInstanceable),
    command("dataStructure", kDataStructure),
    command("applyMetadata", kApplyMetadata),
    command("workspace", kWorkspace),
};

}  // namespace

const CommandDef* findCommand(std::string_view name) {
    for (const CommandDef& entry : kCommands) {
        if (sameText(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

namespace {

// Each command's names of up to seven bytes in an open-addressing table, so that a flag is
// found in about one probe instead of a walk over the command's list.
struct NameIndex {
    std::vector<uint64_t> keys;  // packed names; 0 for an empty slot
    std::vector<const FlagDef*> flags;
    unsigned shift = 0;

    size_t slotOf(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ULL) >> shift); }

    void add(uint64_t key, const FlagDef* flag) {
        if (key == 0) {
            return;
        }
        const size_t mask = keys.size() - 1;
        size_t slot = slotOf(key);
        while (keys[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        keys[slot] = key;
        flags[slot] = flag;
    }

    const FlagDef* find(uint64_t key) const {
        const size_t mask = keys.size() - 1;
        for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
            if (keys[slot] == key) {
                return flags[slot];
            }
            if (keys[slot] == 0) {
                return nullptr;
            }
        }
    }
};

NameIndex indexOf(const CommandDef& command) {
    // At most half full: probes stay short, and an empty slot always ends a search.
    unsigned bits = 2;
    while ((size_t(1) << bits) < 4 * command.flagCount) {
        ++bits;
    }
    NameIndex index;
    index.keys.assign(size_t(1) << bits, 0);
    index.flags.assign(size_t(1) << bits, nullptr);
    index.shift = 64 - bits;
    for (size_t i = 0; i < command.flagCount; ++i) {
        index.add(command.flags[i].shortKey, &command.flags[i]);
        index.add(command.flags[i].longKey, &command.flags[i]);
    }
    return index;
}

constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

const NameIndex* indexFor(const CommandDef& command) {
    static const std::vector<NameIndex> indexes = [] {
        std::vector<NameIndex> all;
        for (const CommandDef& entry : kCommands) {
            all.push_back(indexOf(entry));
        }
        return all;
    }();
    const size_t at = size_t(&command - kCommands);
    return &command >= kCommands && at < kCommandCount ? &indexes[at] : nullptr;
}

}  // namespace

const FlagDef* findFlag(const CommandDef& command, std::string_view flag) {
    if (flag.size() < 2 || flag[0] != '-') {
        return nullptr;
    }
    const std::string_view name = flag.substr(1);
    const uint64_t key = packedName(name);
    if (key != 0) {
        if (const NameIndex* index = indexFor(command)) {
            return index->find(key);
        }
        for (size_t i = 0; i < command.flagCount; ++i) {
            const FlagDef& def = command.flags[i];
            if (def.shortKey == key || def.longKey == key) {
                return &def;
            }
        }
        return nullptr;
    }
    for (size_t i = 0; i < command.flagCount; ++i) {
        const FlagDef& def = command.flags[i];
        if (def.longName == name || def.shortName == name) {
            return &def;
        }
    }
    return nullptr;
}

const CommandDef* allCommands(size_t& count) {
    count = sizeof kCommands / sizeof kCommands[0];
    return kCommands;
}

}  // namespace mayaascii::detail
