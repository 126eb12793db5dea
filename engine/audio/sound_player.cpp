/*
 * Turns the state of the scene's sound sources into mixer voices, once a frame. The engine's
 * listener only queues play and stop requests; update() later settles them against the live
 * sources and records each source's voice in a binding keyed by serial. Clips are cached by file,
 * filled either by a synchronous decode at first play or ahead of time through the optional
 * decoder. A file on the decoder's side moves from being decoded to the cache, or to a set of
 * files left for the first play, and ready() waits for one or the other.
 */
#include "engine/audio/sound_player.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/read_ahead.h"

namespace engine {

// The listener holds the queue by shared pointer and never touches this object, so a command sent
// after the player is gone finds the flag down and is dropped.
SoundPlayer::SoundPlayer(Engine& engine, Mixer& mixer, Reporter report, ClipDecoder* decoder)
    : engine_(&engine),
      mixer_(&mixer),
      report_(std::move(report)),
      audioDir_(engine.config().assetsDir / "audio"),
      queue_(std::make_shared<Queue>()),
      decoder_(decoder) {
    engine.sounds().listen([q = queue_](const SoundCommand& c) {
        if (q->alive) q->requests.push_back({c.source, c.action == SoundCommand::Action::Play, c.def});
    });
}

// Tickets exist only when there is a decoder, since decode() is reached only past a null check, so
// the pointer needs no test here.
SoundPlayer::~SoundPlayer() {
    queue_->alive = false;
    for (auto& [source, b] : bound_) mixer_->stop(b.handle);
    for (auto& [file, ticket] : decoding_) decoder_->release(ticket);
}

// A failed decode leaves a null entry in the cache: later plays find it, report nothing again and
// hand the mixer a null clip, which it answers with handle 0.
std::shared_ptr<const SoundClip> SoundPlayer::clip(const SoundInfo& info) {
    // Wanted before the decoder is done with it: decoded here and now instead.
    if (auto d = decoding_.find(info.file); d != decoding_.end()) {
        // Letting the ticket go matters: if its result still turns up, takeDecoded() finds no file
        // for it and skips it.
        decoder_->release(d->second);
        required_.erase(info.file);
        decoding_.erase(d);
    }
    auto [it, fresh] = clips_.try_emplace(info.file);
    if (fresh) {
        try {
            const std::filesystem::path file = audioDir_ / info.file;
            it->second = source_ ? source_(file) : std::make_shared<const SoundClip>(decodeClip(file));
        } catch (const SoundClipError& e) {
            if (report_) report_(std::string("sound ") + e.what() + "; played as silence");
        }
    }
    return it->second;
}

// A sound counts as used by a scene when its catalogue name appears among the scene file's
// strings. Several names may share one file, so files are listed once. The returned reference
// stays valid as more scenes are added, as unordered_map does not move its elements.
const std::vector<std::string>& SoundPlayer::filesOf(int index) {
    auto [it, fresh] = filesOf_.try_emplace(index);
    if (!fresh) return it->second;
    const Catalogue& catalogue = engine_->catalogue();
    for (const SceneListEntry& e : engine_->sceneList()) {
        if (e.index != index || e.file.empty()) continue;
        for (const std::string& name : *engine_->sceneStrings()->of(engine_->config().assetsDir / "scenes" / e.file)) {
            if (!catalogue.hasSound(name)) continue;
            const std::string& file = catalogue.sound(name)->file;
            if (std::find(it->second.begin(), it->second.end(), file) == it->second.end()) it->second.push_back(file);
        }
    }
    return it->second;
}

// Marking the file as required comes before the check for a running decode, so a decode begun
// ahead is upgraded when a scene starts to wait for it. A file already cached, even as unreadable,
// is not asked for again.
void SoundPlayer::decode(const std::string& file, bool required) {
    if (clips_.contains(file) || decodeHere_.contains(file)) return;
    if (required) required_.insert(file);
    if (decoding_.contains(file)) return;
    int ticket = nextTicket_++;
    decoding_.emplace(file, ticket);
    decoder_->start(ticket, audioDir_ / file);
}

void SoundPlayer::takeDecoded() {
    if (!decoder_) return;
    // A decoded clip's samples are copied in: a fraction of a millisecond for a second of sound.
    for (ClipDecoder::Done& done : decoder_->finished()) {
        auto d =
            std::find_if(decoding_.begin(), decoding_.end(), [&](const auto& f) { return f.second == done.ticket; });
        if (d == decoding_.end()) continue;  // let go meanwhile
        // Copied, because the erase below destroys the key.
        const std::string file = d->first;
        decoding_.erase(d);
        bool required = required_.erase(file) > 0;
        if (!done.error.empty() || done.samples == 0) {
            // Three outcomes: missing and not required leaves no trace, so a later request starts
            // afresh; missing but required, or present and undecodable, goes to the first-play
            // set, which stops ready() from waiting for it.
            decoder_->release(done.ticket);
            // Not there yet: a later plan asks again. Where the browser
            // cannot decode it, the game's own decoder will, at the first play.
            if (!done.missing || required) decodeHere_.insert(file);
            continue;
        }
        clips_[file] = std::make_shared<const SoundClip>(SoundClip{decoder_->take(done.ticket)});
    }
}

// The plan is rebuilt only when what is being prepared changes or replan() cleared it, so most of
// the work is skipped on a frame like the last. Names given to keepAlways() after a plan was made
// wait for the next one.
void SoundPlayer::readAhead() {
    if (!decoder_) return;
    takeDecoded();
    std::optional<Preparing> now = preparing(*engine_);
    if (!now || now == preparedFor_) return;
    preparedFor_ = now;
    std::vector<const SceneListEntry*> scenes = scenesToKeep(engine_->sceneList(), now->coming, now->shown);
    // Before the first frame only the first scene's clips: the rest would compete with it.
    if (!now->shown && !scenes.empty()) scenes = {scenes.front()};
    for (const SceneListEntry* e : scenes)
        for (const std::string& file : filesOf(e->index)) decode(file, false);
    // A tap's click and a drag's pick are played by name, from no scene's file.
    for (const auto& [name, info] : engine_->catalogue().sounds())
        if (info.category == SoundCategory::Interface) decode(info.file, false);
    for (const std::string& name : keptAlways_)
        if (const SoundInfo* info = engine_->catalogue().sound(name)) decode(info->file, false);
}

// Finished decodes are taken in first, then whatever is still absent is requested as required. A
// scene that names no sounds is ready at once.
bool SoundPlayer::ready(int index) {
    if (!decoder_) return true;
    readAhead();
    const std::vector<std::string>& files = filesOf(index);
    for (const std::string& file : files) decode(file, true);
    return std::all_of(files.begin(), files.end(),
                       [&](const std::string& f) { return clips_.contains(f) || decodeHere_.contains(f); });
}

// The catalogue's decibels and the source's linear volume multiply: -6 dB at volume 0.5 gives
// about 0.25.
Mixer::Play SoundPlayer::how(const SoundInfo& info, float volume, bool loop) const {
    return {.category = info.category, .gain = dbToGain(info.gainDb) * volume, .loop = loop};
}

// A source whose clip name is unknown is still bound, with handle 0. Without a binding update()
// would try to start it every frame; with one, a non-looping source is told it finished, and a
// looping one stays silent.
void SoundPlayer::start(SoundSource& source, Mixer::Handle replacing) {
    const SoundDef& def = source.def();
    const SoundInfo* info = engine_->catalogue().sound(def.clip);
    if (!info) {
        bound_[source.serial()] = {0, def.loop, SoundCategory::Effects};
        return;
    }
    Mixer::Handle h = mixer_->restart(replacing, clip(*info), how(*info, def.volume, def.loop));
    bound_[source.serial()] = {h, def.loop, info->category};
}

// False for an unknown name too, so a caller that got true may use the catalogue entry without a
// null check.
bool SoundPlayer::ringsOut(const SoundDef& def) const {
    const SoundInfo* info = engine_->catalogue().sound(def.clip);
    return info && !def.loop && info->category == SoundCategory::Interface;
}

// The order matters: switches first, then voices of vanished sources, then the queued requests,
// then a pass over all live sources for changes that came without a request.
void SoundPlayer::update() {
    takeDecoded();
    for (SoundCategory c : kEverySoundCategory) mixer_->setOn(c, engine_->sounds().on(c));
    // Swapped out, so a command queued while this runs waits for the next update instead of
    // growing the list under the loop.
    std::vector<Request> requests;
    requests.swap(queue_->requests);
    // In the scene's order, so that the clips start, and add up, the same way every run.
    std::vector<SoundSource*> sources;
    // Serials, not pointers, tie bindings to sources, so a binding can outlive its source without
    // pointing at it. With no scene the map is empty and every binding is dropped.
    std::unordered_map<std::uint64_t, SoundSource*> live;
    if (engine_->hasScene()) {
        for (Object* o : engine_->scene().objects())
            if (SoundSource* s = o->sound()) sources.push_back(s), live.emplace(s->serial(), s);
    }
    // Sources gone with their scene stop first; a short interface sound rings out.
    for (auto it = bound_.begin(); it != bound_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        const Binding& b = it->second;
        // Loop and category come from the binding because the source can no longer be asked. An
        // interface sound spared here loses its binding, and its voice ends by itself.
        if (b.loop || b.category != SoundCategory::Interface) mixer_->stop(b.handle);
        it = bound_.erase(it);
    }
    for (const Request& r : requests) {
        auto found = live.find(r.source);
        if (found == live.end()) {
            // Played in the frame its scene went: only a tap's click is still heard.
            const SoundInfo* info = engine_->catalogue().sound(r.def.clip);
            if (r.play && ringsOut(r.def)) mixer_->play(clip(*info), how(*info, r.def.volume, false));
            continue;
        }
        SoundSource& s = *found->second;
        auto b = bound_.find(r.source);
        if (!r.play) {
            if (b != bound_.end()) mixer_->stop(b->second.handle), bound_.erase(b);
            continue;
        }
        const SoundDef& def = s.def();
        // Skipped only while its voice still sounds; music whose voice has ended or never started
        // goes on to a normal start.
        bool music = def.loop && def.playOnCreate;
        if (b != bound_.end() && music && mixer_->playing(b->second.handle)) continue;
        Mixer::Handle old = b != bound_.end() ? b->second.handle : 0;
        // The source's state now outweighs the request: played and then stopped within one frame,
        // it is not started, and its older voice is stopped.
        if (s.playing())
            start(s, old);
        else if (b != bound_.end())
            mixer_->stop(old), bound_.erase(b);
    }
    for (SoundSource* s : sources) {
        auto b = bound_.find(s->serial());
        if (b == bound_.end()) {
            // The new binding is first checked for its end on the next update.
            if (s->playing()) start(*s, 0);
            continue;
        }
        if (!s->playing()) {
            mixer_->stop(b->second.handle);
            // Handle 0 counts as not playing, so a clip the mixer refused or that could not be
            // read also finishes its source. Loops are left bound, and nothing is reported
            // finished during a pause.
            bound_.erase(b);
        } else if (!b->second.loop && !paused_ && !mixer_->playing(b->second.handle)) {
            s->finished();
            bound_.erase(b);
        }
    }
}

// Repeated calls with the same value do nothing. The flag is kept here as well because update()
// needs it to hold back finish notices.
void SoundPlayer::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    mixer_->setPaused(on);
}

}  // namespace engine
