/*
 * Gathers the distinct string values of a scene file and of the blocks it names, and keeps the
 * result per file. stringsInScene works through a growing list of paths and runs a Collector over
 * each text, which hands back new strings and further block names. SceneStrings::of puts a
 * mutex-guarded cache in front of that and lets go of the lock while it scans.
 */
#include "engine/data/scene_strings.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

namespace engine {

namespace {

// Takes the string values of one file as the parser meets them, building no
// document: the blocks it names (the strings of its top-level "blocks" array)
// are noted for reading next.
class Collector : public nlohmann::json_sax<nlohmann::json> {
public:
    Collector(std::vector<std::string>& out, std::unordered_set<std::string>& seen, std::vector<std::string>& blocks)
        : out_(out), seen_(seen), blocks_(blocks) {}

    bool string(string_t& s) override {
        // The root object is depth 1 and its "blocks" array depth 2, so a string nested deeper in
        // that array is not taken as a block name. This comes before the duplicate test because a
        // name already met as an ordinary string must still be queued.
        if (depth_ == 2 && inBlocks_) blocks_.push_back(s);
        if (seen_.insert(s).second) out_.push_back(s);
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ == 1) topKey_ = k;
        return true;
    }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(depth_ == 1 && topKey_ == "blocks"); }
    bool end_array() override { return close(); }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open(bool blocks) {
        if (++depth_ == 2) inBlocks_ = blocks;
        return true;
    }
    bool close() {
        if (depth_-- == 2) inBlocks_ = false;
        return true;
    }

    std::vector<std::string>& out_;
    std::unordered_set<std::string>& seen_;
    std::vector<std::string>& blocks_;
    int depth_ = 0;
    bool inBlocks_ = false;
    std::string topKey_;
};

}  // namespace

std::vector<std::string> stringsInScene(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    std::vector<std::filesystem::path> files{file};
    std::unordered_set<std::string> read;
    // By index, since the body appends to files and would invalidate iterators.
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Blocks may name themselves or each other; a path already taken is skipped, so such a
        // cycle ends.
        if (!read.insert(files[i].string()).second) continue;
        std::string text;
        try {
            text = readFile(files[i]);
        } catch (const FileError&) {
            continue;
        }
        // What a file held before a parse fault stays out: the file names none.
        std::vector<std::string> strings;
        // A copy, so that a file that fails to parse marks nothing as met: if a broken block and a
        // later good one both hold "a", the good one still adds it.
        std::unordered_set<std::string> fileSeen = seen;
        std::vector<std::string> blocks;
        Collector collect(strings, fileSeen, blocks);
        if (!nlohmann::json::sax_parse(text, &collect)) continue;
        seen = std::move(fileSeen);
        out.insert(out.end(), strings.begin(), strings.end());
        // Resolved against the scene's folder even when a block names the block: for
        // scenes/x.json, "y" gives scenes/blocks/y.json.
        for (const std::string& block : blocks) files.push_back(file.parent_path() / "blocks" / (block + ".json"));
    }
    return out;
}

SceneStrings::Strings SceneStrings::of(const std::filesystem::path& file) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = byFile_.find(file.string()); it != byFile_.end()) return it->second;
    }
    // Scanned unlocked: another thread may scan it too meanwhile, to the same strings.
    auto strings = std::make_shared<const std::vector<std::string>>(stringsInScene(file));
    std::lock_guard lock(mutex_);
    // If two threads scanned the same file, the first to store wins and both return that one list.
    return byFile_.try_emplace(file.string(), std::move(strings)).first->second;
}

}  // namespace engine
