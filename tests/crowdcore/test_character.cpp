// Tests of character files: loading, namespaces, failures and the resolved path memory.

#include <mvkCore/Character.h>
#include <mvkCore/Log.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mvk::MirvakCharacter;
using mvk::MvkString;
using mvk::PODArray;

class CharacterFiles : public testing::Test {
  protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() / ("mvk_characters_" + std::to_string(stamp));
        fs::create_directories(folder_);
        mvk::clearCharacterCache();
        mvk::setCharacterBaseFolder(folder_.u8string());
    }
    void TearDown() override {
        characters_.release();
        mvk::clearCharacterCache();
        mvk::setCharacterBaseFolder("");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void write(const std::string& name, const std::string& contents) {
        fs::create_directories((folder_ / name).parent_path());
        std::ofstream out(folder_ / name, std::ios::binary);
        out << contents;
    }

    PODArray<MirvakCharacter*>& load(const char* files, const char* namespaces = "") {
        characters_.release();
        mvk::loadCharacterFiles(characters_, MvkString(files, mvk::getDefaultAllocator()),
                                MvkString(namespaces, mvk::getDefaultAllocator()));
        return characters_;
    }

    static std::vector<std::string> groups(const MirvakCharacter* character) {
        std::vector<std::string> names;
        for (uint64_t i = 0; i < character->shadingGroups.count; ++i) {
            names.push_back(character->shadingGroups.storage[i].name.c_str());
        }
        return names;
    }

    fs::path folder_;
    PODArray<MirvakCharacter*> characters_;
};

const char* const kSoldier = R"({"character": "soldier", "shadingGroups": ["skinSG", "clothSG"]})";

TEST_F(CharacterFiles, GoodFileGivesItsShadingGroupsInOrder) {
    write("soldier.json", kSoldier);
    mvk::LogCapture log;
    const auto& characters = load("soldier.json");
    ASSERT_EQ(characters.count, 1u);
    ASSERT_NE(characters[0], nullptr);
    EXPECT_STREQ(characters[0]->name.c_str(), "soldier");
    EXPECT_EQ(groups(characters[0]), (std::vector<std::string>{"skinSG", "clothSG"}));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(CharacterFiles, NamespacesMatchFilesByPosition) {
    write("soldier.json", kSoldier);
    write("horse.json", R"({"character": "horse", "shadingGroups": ["hideSG"]})");
    write("flag.json", R"({"shadingGroups": ["clothSG"]})");
    const auto& characters = load(" soldier.json ;; horse.json;flag.json;", "charA; ;charB:lod0");
    ASSERT_EQ(characters.count, 3u);
    EXPECT_EQ(groups(characters[0]), (std::vector<std::string>{"charA:skinSG", "charA:clothSG"}));
    EXPECT_EQ(groups(characters[1]), (std::vector<std::string>{"hideSG"}));
    EXPECT_EQ(groups(characters[2]), (std::vector<std::string>{"charB:lod0:clothSG"}));
    EXPECT_STREQ(characters[2]->name.c_str(), "");
}

TEST_F(CharacterFiles, EmptyListGivesNoEntriesAndNoMessage) {
    mvk::LogCapture log;
    EXPECT_EQ(load("").count, 0u);
    EXPECT_EQ(load(" ; ;\t", "ns").count, 0u);
    EXPECT_EQ(characters_.storage, nullptr);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(CharacterFiles, UnreadableOrMalformedFileGivesNullAndOneMessageNamingIt) {
    struct Case {
        const char* file;
        const char* contents;  // null: the file is not written
        std::string reason;
    };
    const Case cases[] = {
        // The system's own reason for a file that is not there.
        {"missing.json", nullptr, std::generic_category().message(ENOENT)},
        {"truncated.json", R"({"shadingGroups": ["skinSG")", "malformed JSON"},
        {"empty.json", "", "malformed JSON"},
        {"array.json", R"(["skinSG"])", "not a JSON object"},
        {"nogroups.json", R"({"character": "soldier"})", "\"shadingGroups\" is missing"},
        {"groupstext.json", R"({"shadingGroups": "skinSG"})", "not an array"},
        {"groupnumber.json", R"({"shadingGroups": ["skinSG", 7]})", "[1] is not a non-empty"},
        {"groupempty.json", R"({"shadingGroups": [""]})", "[0] is not a non-empty"},
        {"name.json", R"({"character": 3, "shadingGroups": []})", "\"character\" is not"},
        {"utf8.json", "{\"shadingGroups\": [\"sk\xff\"]}", "malformed JSON"},
        {"folder.json", nullptr, "folder"},
    };
    fs::create_directories(folder_ / "folder.json");
    for (const Case& c : cases) {
        if (c.contents != nullptr) {
            write(c.file, c.contents);
        }
        mvk::LogCapture log;
        const std::string list = std::string(c.file) + ";soldier.json";
        write("soldier.json", kSoldier);
        const auto& characters = load(list.c_str());
        ASSERT_EQ(characters.count, 2u) << c.file;
        EXPECT_EQ(characters[0], nullptr) << c.file;
        EXPECT_NE(characters[1], nullptr) << c.file;
        ASSERT_EQ(log.records().size(), 1u) << c.file;
        const mvk::LogRecord& record = log.records()[0];
        EXPECT_EQ(record.severity, mvk::kLogSerious);
        EXPECT_EQ(record.function, "loadCharacterFiles");
        EXPECT_NE(record.text.find((folder_ / c.file).lexically_normal().u8string()),
                  std::string::npos)
            << record.text;
        EXPECT_NE(record.text.find(c.reason), std::string::npos) << record.text;
    }
}

TEST_F(CharacterFiles, EachFileIsParsedOncePerProcess) {
    write("soldier.json", kSoldier);
    const uint64_t before = mvk::characterFileParseCount();
    const MirvakCharacter* first = load("soldier.json")[0];
    const MirvakCharacter* again = load("./sub/../soldier.json")[0];
    const MirvakCharacter* absolute = load((folder_ / "soldier.json").u8string().c_str())[0];
    const MirvakCharacter* spaced = load("soldier.json", "charA")[0];
    EXPECT_EQ(mvk::characterFileParseCount(), before + 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, absolute);
    EXPECT_NE(first, spaced);
    EXPECT_EQ(groups(spaced)[0], "charA:skinSG");
    EXPECT_EQ(mvk::cachedCharacterCount(), 2u);
}

TEST_F(CharacterFiles, FailedFileIsTriedAgainOnTheNextLoad) {
    mvk::LogCapture log;
    EXPECT_EQ(load("late.json")[0], nullptr);
    write("late.json", kSoldier);
    EXPECT_NE(load("late.json")[0], nullptr);
    EXPECT_EQ(log.records().size(), 1u);
}

TEST_F(CharacterFiles, RelativePathsResolveAgainstTheBaseFolder) {
    write("chars/soldier.json", kSoldier);
    ASSERT_NE(load("chars/soldier.json")[0], nullptr);
    EXPECT_EQ(fs::u8path(characters_[0]->path.c_str()),
              (folder_ / "chars" / "soldier.json").lexically_normal());

    mvk::setCharacterBaseFolder((folder_ / "chars").u8string());
    EXPECT_NE(load("soldier.json")[0], nullptr);
#if defined(_WIN32)
    mvk::setCharacterBaseFolder(folder_.u8string());
    EXPECT_NE(load("chars\\soldier.json")[0], nullptr);
#endif
}

// Resolved paths are remembered; each setting that takes part in resolving must make them go.
TEST_F(CharacterFiles, APathResolvesAfreshAfterEverySettingChange) {
    write("a/soldier.json", kSoldier);
    write("b/soldier.json", kSoldier);
    const auto pathOf = [&](const char* files) {
        const MirvakCharacter* character = load(files)[0];
        return character != nullptr ? fs::u8path(character->path.c_str()) : fs::path();
    };
    mvk::setCharacterBaseFolder((folder_ / "a").u8string());
    EXPECT_EQ(pathOf("soldier.json"), (folder_ / "a" / "soldier.json").lexically_normal());
    mvk::setCharacterBaseFolder((folder_ / "b").u8string());
    EXPECT_EQ(pathOf("soldier.json"), (folder_ / "b" / "soldier.json").lexically_normal());

    mvk::setCharacterPathMappings({{"chars", (folder_ / "a").u8string()}});
    EXPECT_EQ(pathOf("chars/soldier.json"), (folder_ / "a" / "soldier.json").lexically_normal());
    mvk::setCharacterPathMappings({{"chars", (folder_ / "b").u8string()}});
    EXPECT_EQ(pathOf("chars/soldier.json"), (folder_ / "b" / "soldier.json").lexically_normal());
    mvk::setCharacterPathMappings({});

    mvk::setCharacterBaseFolder((folder_ / "missing").u8string());
    EXPECT_EQ(pathOf("soldier.json"), fs::path());
    mvk::setCharacterSearchFolders({(folder_ / "a").u8string()});
    EXPECT_EQ(pathOf("soldier.json"), (folder_ / "a" / "soldier.json").lexically_normal());
    mvk::setCharacterSearchFolders({});
    EXPECT_EQ(pathOf("soldier.json"), fs::path());
}

// A path written on another site is looked for below each search folder by every trailing part
// of it, longest first, then by name; a UNC path that is found nowhere keeps its two slashes.
TEST_F(CharacterFiles, SearchFoldersTryEachTrailingPartOfAWrittenPath) {
    write("s/assets/chars/soldier.json", kSoldier);
    write("s/chars/guard.json", kSoldier);
    write("s/medic.json", kSoldier);
    write("s/caches/march/x", "");
    mvk::setCharacterBaseFolder((folder_ / "scene").u8string());
    mvk::setCharacterSearchFolders({(folder_ / "s").u8string()});
    const std::string s = (folder_ / "s").u8string();
    const struct {
        const char* written;
        bool folder;
        std::string expected;
    } cases[] = {
        {"//studio/proj/assets/chars/soldier.json", false,
         (fs::u8path(s) / "assets/chars/soldier.json").lexically_normal().u8string()},
        {"//studio/proj/assets/chars/guard.json", false,
         (fs::u8path(s) / "chars/guard.json").lexically_normal().u8string()},
        {"\\\\studio\\proj\\medic.json", false,
         (fs::u8path(s) / "medic.json").lexically_normal().u8string()},
        {"//studio/proj/caches/march", true,
         (fs::u8path(s) / "caches/march").lexically_normal().u8string()},
        {"//studio/proj/caches/march", false, "//studio/proj/caches/march"},
        {"//studio/proj/../gone.json", false, "//studio/gone.json"},
        {"../up/assets/chars/soldier.json", false,
         (fs::u8path(s) / "assets/chars/soldier.json").lexically_normal().u8string()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mvk::resolveCrowdPath(c.written, c.folder), c.expected) << c.written;
    }
    const MirvakCharacter* guard = load("//studio/proj/assets/chars/guard.json")[0];
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(std::string(guard->path.c_str()), cases[1].expected);
    mvk::setCharacterSearchFolders({});
}

TEST_F(CharacterFiles, TheLoadObserverHearsOfEveryCall) {
    std::vector<std::string> heard;
    mvk::setCharacterLoadObserver(
        [](void* user, const char* files) {
            static_cast<std::vector<std::string>*>(user)->push_back(files);
        },
        &heard);
    load("missing.json");
    load("");
    mvk::setCharacterLoadObserver(nullptr, nullptr);
    load("other.json");
    EXPECT_EQ(heard, (std::vector<std::string>{"missing.json", ""}));
}

TEST_F(CharacterFiles, ClearingTheCacheReleasesEveryString) {
    write("soldier.json", kSoldier);
    mvk::MemoryAllocator* allocator = mvk::getDefaultAllocator();
    const uint64_t live = allocator->liveAllocations();
    load("soldier.json;soldier.json", "a;b");
    characters_.release();
    EXPECT_GT(allocator->liveAllocations(), live);
    mvk::clearCharacterCache();
    EXPECT_EQ(mvk::cachedCharacterCount(), 0u);
    EXPECT_EQ(allocator->liveAllocations(), live);
}

}  // namespace
