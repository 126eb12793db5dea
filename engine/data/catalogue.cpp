/*
 * Builds the tables of images and sounds from an assets folder. For each of the two kinds, a JSON
 * catalogue is used if there is one; otherwise the source files are scanned and named by their
 * stems. Entries are checked as they are read, and the first one refused throws an error that
 * begins with the file's path, so load never returns a half-filled catalogue in that case.
 * Afterwards images and sounds are looked up by name.
 */
#include "engine/data/catalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"

#include "engine/input/camera.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Being noreturn lets functions such as parseJson and rootTag end in a call to it without
// returning a value.
[[noreturn]] void fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

std::string readAll(const fs::path& file) { return readFile(file, kMaxDataFileBytes); }

json parseJson(const fs::path& file) {
    try {
        // Only JSON errors are reworded below; any other exception from reading the file passes
        // through unchanged.
        return json::parse(readAll(file));
    } catch (const json::exception& e) {
        fail(file, std::string("not valid JSON: ") + e.what());
    }
}

// A number within the range any size or pivot can sensibly take.
std::optional<float> number(const json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // The test is made on the double, before it is narrowed to float.
    if (!(d >= -1e6 && d <= 1e6)) return std::nullopt;
    return static_cast<float>(d);
}

// [a, b] of two numbers, or nothing.
std::optional<Vec2> pair(const json& v) {
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    auto a = number(v[0]), b = number(v[1]);
    if (!a || !b) return std::nullopt;
    return Vec2{*a, *b};
}

bool validPivot(Vec2 p) { return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1; }

void readImageCatalogue(Catalogue& cat, const fs::path& file) {
    json doc = parseJson(file);
    if (!doc.is_object() || !doc.contains("images") || !doc["images"].is_object())
        fail(file, "needs an object \"images\"");
    for (auto& [name, entry] : doc["images"].items()) {
        if (!entry.is_object()) fail(file, "images." + name + ": not an object");
        // The pivot given here, the centre, stands unless the entry has its own. The size is only
        // a placeholder, as an entry without a valid one is refused.
        ImageInfo info{name, {1, 1}, {0.5f, 0.5f}};
        auto size = entry.contains("size") ? pair(entry["size"]) : std::nullopt;
        // pair() gives nothing for a wrong type, a wrong count or a number out of range, so this
        // one test covers those as well as a missing size.
        if (!size || size->x <= 0 || size->y <= 0) fail(file, "images." + name + ".size: needs two positive numbers");
        info.size = *size;
        if (entry.contains("pivot")) {
            auto pivot = pair(entry["pivot"]);
            if (!pivot || !validPivot(*pivot)) fail(file, "images." + name + ".pivot: needs two numbers from 0 to 1");
            info.pivot = *pivot;
        }
        cat.addImage(info);
    }
}

// "clips" (optional) gives each built clip, by file stem, its category and gain:
// {"sounds": {"tapSound": "click.ogg"}, "clips": {"click": {"category": "interface", "gain": -2.5}}}
void readSoundCatalogue(Catalogue& cat, const fs::path& file) {
    json doc = parseJson(file);
    if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object())
        fail(file, "needs an object \"sounds\"");
    const bool hasClips = doc.contains("clips");
    if (hasClips && !doc["clips"].is_object()) fail(file, "\"clips\" must be an object");
    for (auto& [name, entry] : doc["sounds"].items()) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            fail(file, "sounds." + name + ": needs a file name");
        SoundInfo info{entry.get<std::string>()};
        // Without "clips", sounds keep SoundInfo's own category and gain. With it, each sound
        // needs a complete entry, while clips that no sound uses are not looked at.
        if (hasClips) {
            // The folder and extension are dropped, so "ui/click.ogg" and "click.ogg" share the
            // entry "click".
            const std::string clip = fs::path(info.file).stem().string();
            const json& clips = doc["clips"];
            if (!clips.contains(clip) || !clips[clip].is_object())
                fail(file, "sounds." + name + ": its clip \"" + clip + "\" has no entry in \"clips\"");
            const json& c = clips[clip];
            auto category = c.contains("category") && c["category"].is_string()
                                ? categoryNamed(c["category"].get<std::string>())
                                : std::nullopt;
            if (!category) fail(file, "clips." + clip + ".category: needs music, voice, effects or interface");
            auto gain = c.contains("gain") ? number(c["gain"]) : std::nullopt;
            if (!gain || *gain < -60 || *gain > 60) fail(file, "clips." + clip + ".gain: needs decibels from -60 to 60");
            info.category = *category;
            info.gainDb = *gain;
        }
        cat.addSound(name, std::move(info));
    }
}

// The opening tag of the SVG root: everything from "<svg" to its closing '>'.
std::string rootTag(const std::string& text, const fs::path& file) {
    // Each pass examines the next '<'. A comment is skipped as a whole because it may contain
    // tags. For a declaration such as "<?xml", stepping over the '<' is enough, since the next
    // search moves on to the tag after it. The first ordinary tag decides: it is the root, and it
    // must be svg.
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) break;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            ++at;
            continue;
        }
        // The name must end after "svg", with white space or '>', or a longer name that merely
        // starts the same way would pass.
        if (text.compare(at, 4, "<svg") != 0 || (at + 4 < text.size() && !std::isspace(static_cast<unsigned char>(text[at + 4])) && text[at + 4] != '>'))
            fail(file, "the root element is not <svg>");
        std::size_t end = text.find('>', at);
        if (end == std::string::npos) fail(file, "the <svg> tag is not closed");
        // Returns just the attributes: <svg width="64px"> gives ' width="64px"', with the leading
        // space.
        return text.substr(at + 4, end - at - 4);
    }
    fail(file, "has no <svg> root");
}

std::optional<std::string> attribute(const std::string& tag, std::string_view key) {
    std::size_t at = 0;
    while ((at = tag.find(key, at)) != std::string::npos) {
        // A hit counts only at the start of a word and, below, when '=' follows. Looking for width
        // in 'stroke-width="2" width="64"', the first hit comes after '-' and is passed over, and
        // the second gives 64.
        bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
        std::size_t p = at + key.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                // The closing quote must match the opening one, so a value in double quotes may
                // contain an apostrophe. If it is never closed, the attribute counts as absent.
                std::size_t close = tag.find(tag[p], p + 1);
                if (close == std::string::npos) return std::nullopt;
                return tag.substr(p + 1, close - p - 1);
            }
        }
        at += key.size();
    }
    return std::nullopt;
}

std::vector<float> numbers(std::string text) {
    // Commas and white space both separate numbers, so "0.5,1" and "0.5 1" give the same two
    // values.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<float> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;
        float v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        // One bad item empties the whole result, so callers need only check the count: "0.5,x"
        // gives no numbers, not one. from_chars can also accept "nan" and "inf", which the range
        // test turns away.
        if (ec != std::errc() || !(v >= -1e6f && v <= 1e6f)) return {};
        out.push_back(v);
        p = next;
    }
    return out;
}

float lengthPx(const std::string& tag, std::string_view key, const fs::path& file) {
    auto value = attribute(tag, key);
    if (!value) fail(file, "the root has no " + std::string(key));
    std::string v = *value;
    // "px" is the one unit understood: "64px" is cut to "64", while "64mm" stays as it is and
    // fails in numbers(). The error message quotes the uncut value.
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0) v.resize(v.size() - 2);
    auto n = numbers(v);
    if (n.size() != 1 || !(n[0] > 0)) fail(file, std::string(key) + "=\"" + *value + "\" is not a positive length in px");
    return n[0];
}

ImageInfo readSvg(const fs::path& file) {
    std::string tag = rootTag(readAll(file), file);
    ImageInfo info{file.stem().string(), {}, {0.5f, 0.5f}};
    // World sizes are in units, so a picture kPixelsPerUnit pixels wide comes out 1 unit wide.
    info.size = {lengthPx(tag, "width", file) / kPixelsPerUnit, lengthPx(tag, "height", file) / kPixelsPerUnit};
    if (auto pivot = attribute(tag, "data-pivot")) {
        auto n = numbers(*pivot);
        // The count is tested first, so n[0] and n[1] are read only when both exist.
        if (n.size() != 2 || !validPivot({n[0], n[1]}))
            fail(file, "data-pivot=\"" + *pivot + "\" must be two numbers from 0 to 1");
        info.pivot = {n[0], n[1]};
    }
    return info;
}

// Files under dir with one of the extensions, sorted so that scans repeat.
std::vector<fs::path> filesUnder(const fs::path& dir, const std::vector<std::string>& extensions) {
    std::vector<fs::path> out;
    // The calls taking ec report file system errors without throwing. A missing folder gives an
    // empty list, and an error while walking ends the walk with the files found so far.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Includes the dot and is compared exactly, so "star.SVG" does not match ".svg".
        std::string ext = it->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void scanArt(Catalogue& cat, const fs::path& dir) {
    // Names ignore folders, so "ui/star.svg" and "game/star.svg" clash. As the files come sorted,
    // the later path is the one reported, on each run.
    std::map<std::string, fs::path> seen;
    for (const fs::path& svg : filesUnder(dir, {".svg"})) {
        std::string name = svg.stem().string();
        if (auto [it, fresh] = seen.emplace(name, svg); !fresh)
            fail(svg, "image name \"" + name + "\" is used twice (also " + it->second.string() + ")");
        cat.addImage(readSvg(svg));
    }
}

// Sound recipes: effects (.sox), voice lines (.txt) and music (.notes), named by file stem, each
// in the folder of its category.
void scanAudio(Catalogue& cat, const fs::path& dir) {
    std::map<std::string, fs::path> seen;
    for (const fs::path& recipe : filesUnder(dir, {".sox", ".txt", ".notes"})) {
        std::string name = recipe.stem().string();
        if (auto [it, fresh] = seen.emplace(name, recipe); !fresh)
            fail(recipe, "sound name \"" + name + "\" is used twice (also " + it->second.string() + ")");
        SoundInfo info{name + ".ogg"};
        // Only the innermost folder counts: "voice/hello.txt" gives the sound "hello", with file
        // "hello.ogg", in the voice category. A folder name that is no category falls back to
        // effects.
        info.category = categoryNamed(recipe.parent_path().filename().string()).value_or(SoundCategory::Effects);
        cat.addSound(name, std::move(info));
    }
}

}  // namespace

Catalogue Catalogue::load(const fs::path& assetsDir) {
    Catalogue cat;
    const fs::path images = assetsDir / "art" / "catalogue.json";
    const fs::path sounds = assetsDir / "audio" / "sounds.json";
    // With an error code, a failed existence check does not throw; it counts as no catalogue and
    // leads to the scan.
    std::error_code ec;
    if (fs::exists(images, ec))
        readImageCatalogue(cat, images);
    else
        scanArt(cat, assetsDir / "art");
    if (fs::exists(sounds, ec))
        readSoundCatalogue(cat, sounds);
    else
        scanAudio(cat, assetsDir / "audio");
    return cat;
}

const ImageInfo* Catalogue::image(std::string_view name) const {
    auto it = images_.find(name);
    // The pointer leads into the catalogue's own table, so it must not outlive the catalogue.
    return it == images_.end() ? nullptr : &it->second;
}

bool Catalogue::hasSound(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

const SoundInfo* Catalogue::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace engine
