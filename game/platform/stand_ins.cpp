#include "game/platform/stand_ins.h"

#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/platform/ad_networks.h"
#include "game/platform/analytics.h"
#include "game/platform/line_queue.h"
#include "game/platform/main_thread.h"
#include "game/platform/services.h"

namespace game::platform {
namespace {

struct BannerState;

// What every stand-in shares: the engine's clock, trace and overlays, and
// whether each network fills requests. Handles given to the facade keep only
// a weak reference, so a handle that outlives the stand-ins does nothing.
struct Core {
    engine::Engine* engine;
    StandInConfig config;

    // The networks' own clock: it goes on while the game stands still under a card.
    double now() const { return engine->runTime(); }
    void trace(nlohmann::ordered_json fields) { engine->events().emit("ad", std::move(fields)); }
    void everyFrame();
    // Weak, so the list never keeps a banner alive after the facade drops its handle; everyFrame
    // removes the expired entries.
    std::vector<std::weak_ptr<BannerState>> banners;

    // Whatever is not "pelican" or "harbor" gets Vista's setting, so a new network needs its own
    // line here.
    bool ready(std::string_view network) const {
        if (network == "pelican") return config.pelicanReady;
        if (network == "harbor") return config.harborReady;
        return config.vistaReady;
    }
};

nlohmann::ordered_json requestFields(const char* network, const char* kind, const Audience& audience) {
    return {{"network", network},
            {"kind", kind},
            {"action", "request"},
            {"childDirected", audience.childDirected},
            {"maxContentRating", audience.maxContentRating}};
}

void showBanner(Core& core) {
    core.engine->overlays().show({.id = kPelicanBannerCard, .title = "Advert", .kind = engine::OverlayKind::TopStrip});
}

// A full-screen advert: the card, and the trace's "close" with how long the
// game stood still under it, in run seconds and frames. `length` is when a
// card that closes by itself goes (0: when its close button first works).
void showFullScreen(Core& core, const char* id, const char* network, const char* kind, double closableAfter,
                    double length = 0, std::function<void()> onClosed = {}) {
    // The closing callback keeps this reference and the network and kind pointers until the card
    // goes, so the engine must outlive the card and the callers pass string literals, not
    // temporary text.
    engine::Engine& e = *core.engine;
    double shownAt = core.now();
    std::uint64_t frameAt = e.frame();
    auto closed = [&e, network, kind, shownAt, frameAt, then = std::move(onClosed)] {
        e.events().emit("ad", [&] {
            return engine::EventFields{{"network", network},
                                       {"kind", kind},
                                       {"action", "close"},
                                       {"seconds", e.runTime() - shownAt},
                                       {"frames", e.frame() - frameAt}};
        });
        // The caller's callback comes after the "close" event, so anything it traces follows the
        // close in the log.
        if (then) then();
    };
    engine::Overlay card{.id = id,
                         .title = "Advert",
                         .kind = engine::OverlayKind::FullScreen,
                         .closableAt = shownAt + closableAfter,
                         .onClosed = std::move(closed)};
    // A rewarded video passes 2 and 5: its button works from 2 seconds, but alone it closes at
    // max(2, 5) = 5, late enough to count as watched. An interstitial passes 3 and the default 0,
    // so it closes at 3.
    if (core.config.cardsCloseThemselves) card.closesAt = shownAt + std::max(closableAfter, length);
    e.overlays().show(std::move(card));
    e.events().emit("ad", {{"network", network}, {"kind", kind}, {"action", "show"}});
}

// One advert that loads after the simulated delay when its network fills it.
struct Load {
    bool filled = false;
    double readyAt = 0;

    // Whether the advert fills is settled here, at request time. A request at 10.0 with the
    // default delay of 1.5 is ready from 11.5; asking again starts the delay over. Without any
    // request filled stays false and nothing ever counts as loaded.
    void request(const Core& core, std::string_view network) {
        filled = core.ready(network);
        readyAt = core.now() + core.config.loadSeconds;
    }
    // The small allowance keeps rounding in the summed clock from delaying an advert by a frame
    // when it is due exactly now.
    bool loaded(const Core& core) const { return filled && core.now() + 1e-9 >= readyAt; }
};

// The banner strip appears once the banner has loaded and is wanted; the
// stand-ins look at every live banner each frame.
struct BannerState {
    Load load;
    bool wanted = false;
    bool up = false;

    // Called after load, after show and once a frame, so load and show may come in either order.
    // The up flag makes the repeated calls harmless: the card and its trace event appear once
    // until hide clears it.
    void refresh(Core& core) {
        if (up || !wanted || !load.loaded(core)) return;
        up = true;
        showBanner(core);
        core.trace({{"network", "pelican"}, {"kind", "banner"}, {"action", "show"}});
    }
};

class BannerStandIn final : public PelicanBanner {
public:
    explicit BannerStandIn(std::weak_ptr<Core> core) : core_(std::move(core)) {
        if (auto c = core_.lock()) c->banners.push_back(state_);
    }

    void load(const AdRequest& request) override {
        auto core = core_.lock();
        if (!core) return;
        core->trace(requestFields("pelican", "banner", request.audience));
        state_->load.request(*core, "pelican");
        state_->refresh(*core);
    }
    void show() override {
        state_->wanted = true;
        if (auto core = core_.lock()) state_->refresh(*core);
    }
    // Only the wish and the up flag are cleared, not the load, so a later show brings the same
    // advert back at once without a new request.
    void hide() override {
        state_->wanted = false;
        state_->up = false;
        if (auto core = core_.lock()) core->engine->overlays().close(kPelicanBannerCard);
    }

private:
    std::weak_ptr<Core> core_;
    std::shared_ptr<BannerState> state_ = std::make_shared<BannerState>();
};

// Defined down here because refresh needs the complete BannerState, which Core only knows by its
// forward declaration. Expired entries go first, and lock still checks each remaining one before
// use.
void Core::everyFrame() {
    std::erase_if(banners, [](const std::weak_ptr<BannerState>& b) { return b.expired(); });
    for (auto& weak : banners)
        if (auto banner = weak.lock()) banner->refresh(*this);
}

class InterstitialStandIn final : public PelicanInterstitial {
public:
    explicit InterstitialStandIn(std::weak_ptr<Core> core) : core_(std::move(core)) {}

    void load(const AdRequest& request) override {
        auto core = core_.lock();
        if (!core) return;
        core->trace(requestFields("pelican", "interstitial", request.audience));
        load_.request(*core, "pelican");
        // A new load makes the interstitial showable again. Each load allows one showing: show
        // sets shown_, and isLoaded then stays false until the next load.
        shown_ = false;
    }
    bool isLoaded() const override {
        auto core = core_.lock();
        return core && !shown_ && load_.loaded(*core);
    }
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        shown_ = true;
        showFullScreen(*core, kPelicanInterstitialCard, "pelican", "interstitial", kInterstitialClosableAfter);
    }

private:
    std::weak_ptr<Core> core_;
    Load load_;
    bool shown_ = false;
};

class PelicanStandIn final : public PelicanNetwork {
public:
    explicit PelicanStandIn(std::weak_ptr<Core> core) : core_(std::move(core)) {}

    std::unique_ptr<PelicanBanner> createBanner(const std::string&, BannerSize, BannerPosition) override {
        return std::make_unique<BannerStandIn>(core_);
    }
    std::unique_ptr<PelicanInterstitial> createInterstitial(const std::string&) override {
        return std::make_unique<InterstitialStandIn>(core_);
    }

private:
    std::weak_ptr<Core> core_;
};

class HarborStandIn final : public HarborNetwork {
public:
    explicit HarborStandIn(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    void cacheInterstitial(const std::string& location, const Audience& audience) override {
        auto fields = requestFields("harbor", "interstitial", audience);
        fields["location"] = location;
        core_->trace(std::move(fields));
        cached_.request(*core_, "harbor");
    }
    // There is one cached advert whatever the location: the name is traced when caching but does
    // not choose what is shown.
    void showInterstitial(const std::string&) override {
        if (!cached_.loaded(*core_)) {
            core_->trace({{"network", "harbor"}, {"kind", "interstitial"}, {"action", "nothing"}});
            return;
        }
        // Showing uses the advert up; another showInterstitial traces "nothing" until
        // cacheInterstitial has been called again and its delay has passed.
        cached_.filled = false;
        showFullScreen(*core_, kHarborCard, "harbor", "interstitial", kInterstitialClosableAfter);
    }

private:
    std::shared_ptr<Core> core_;
    Load cached_;
};

class VistaStandIn final : public VistaNetwork {
public:
    explicit VistaStandIn(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    bool isSupported() const override { return core_->config.vistaSupported; }
    void initialize(const std::string&, bool testMode, const Audience& audience) override {
        auto fields = requestFields("vista", "video", audience);
        // Replaces the "request" that requestFields put in, so the trace has one initialize event
        // even though the first video starts loading here too.
        fields["action"] = "initialize";
        fields["testMode"] = testMode;
        core_->trace(std::move(fields));
        initialized_ = true;
        cache_.request(*core_, "vista");
    }
    bool isReady(const std::string&) const override {
        // Before initialize, readyAt is still 0 and would already count as past, so initialized_
        // has to be checked as well.
        return initialized_ && core_->config.vistaReady && core_->now() + 1e-9 >= cache_.readyAt;
    }
    void show(const std::string& placement, ResultCallback onResult) override {
        bool rewarded = placement == kRewardedPlacement;
        const char* kind = rewarded ? "rewarded" : "video";
        if (!isReady(placement)) {
            core_->trace({{"network", "vista"}, {"kind", kind}, {"action", "nothing"}});
            // A rewarded request that cannot be shown still answers, with Failed (0), so the
            // caller is not left waiting. A plain video reports no result on any path.
            if (rewarded) deliver(onResult, static_cast<int>(ShowResult::Failed));
            return;
        }
        // The network caches its next video as soon as one starts.
        cache_.request(*core_, "vista");
        if (!rewarded) {
            showFullScreen(*core_, kVistaVideoCard, "vista", kind, kVideoClosableAfter);
            return;
        }
        double shownAt = core_->now();
        std::weak_ptr<Core> weak = core_;
        showFullScreen(*core_, kVistaRewardedCard, "vista", kind, kRewardedClosableAfter, kRewardedLength,
                 [weak, shownAt, onResult] {
                     auto core = weak.lock();
                     if (!core) return;
                     // Closed by hand after 3 seconds the video gives Skipped (1); closed at 5 or
                     // later it gives Finished (2).
                     bool watched = core->now() - shownAt + 1e-9 >= kRewardedLength;
                     deliver(onResult, static_cast<int>(watched ? ShowResult::Finished : ShowResult::Skipped));
                 });
    }

private:
    // A real network reports from its own thread; so does the stand-in, so
    // that the caller's hand-over to the main thread is always exercised.
    static void deliver(const ResultCallback& onResult, int result) {
        if (!onResult) return;
        std::thread reporter([onResult, result] { onResult(result); });
        // Joining means the callback has returned before deliver does. The calling thread is
        // blocked meanwhile, so a callback must post its work and return; one that waited for this
        // thread would hang both.
        reporter.join();
    }

    std::shared_ptr<Core> core_;
    Load cache_;
    bool initialized_ = false;
};

// Progression events queued one JSON object per line in a local file; the
// file is the whole of the "service": nothing leaves the device.
class QueuedAnalytics final : public AnalyticsClient {
public:
    QueuedAnalytics(engine::Engine& engine, std::filesystem::path file) : engine_(&engine), queue_(std::move(file)) {}

    void initialize() override {
        ++initializations_;
        engine_->events().emit("analytics", [&] {
            return engine::EventFields{{"action", "initialize"}, {"count", initializations_}};
        });
    }
    void addProgressionEvent(ProgressionStatus status, const std::string& progression) override {
        queue({{"status", statusName(status)}, {"progression", progression}});
    }
    void addProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override {
        queue({{"status", statusName(status)}, {"progression", progression}, {"score", score}});
    }
    const std::filesystem::path& file() const { return queue_.file(); }

private:
    static const char* statusName(ProgressionStatus s) {
        switch (s) {
            case ProgressionStatus::Undefined: return "undefined";
            case ProgressionStatus::Start: return "start";
            case ProgressionStatus::Complete: return "complete";
            case ProgressionStatus::Fail: return "fail";
        }
        return "undefined";
    }

    // Takes the fields by value because it adds to them after copying. The file line is built
    // first, as in {"t":2.5,"status":"start","progression":"game"}; "action" is added afterwards
    // and so reaches only the trace.
    void queue(nlohmann::ordered_json fields) {
        nlohmann::ordered_json line = {{"t", engine_->time()}};
        line.update(fields);
        fields["action"] = "progression";
        engine_->events().emit("analytics", fields);
        // With no place to write, events still appear in the trace.
        if (queue_.file().empty()) return;
        // The dump is compact and escapes newlines inside strings, which keeps one object to one
        // line as LineQueue expects. Invalid UTF-8 is replaced, where the default handler would
        // throw.
        auto why = queue_.append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        if (why && !failed_) {
            failed_ = true;  // said once; the game goes on, and later lines still try
            engine_->reportError("analytics queue " + queue_.file().string() + ": cannot write: " + *why);
        }
    }

    engine::Engine* engine_;
    LineQueue queue_;
    int initializations_ = 0;
    bool failed_ = false;
};

// The queue goes beside the store file when one is set, otherwise in the preferences folder. A
// bare store name such as "save.json" has an empty parent but is still a place, giving
// "analytics.jsonl" in the working folder; only when both are empty is the result empty, which
// turns the file off.
std::filesystem::path queueFile(engine::Engine& engine) {
    std::filesystem::path dir = engine.config().storeFile.parent_path();
    if (engine.config().storeFile.empty()) dir = engine.platform().preferencesDir();
    if (dir.empty() && engine.config().storeFile.empty()) return {};
    return dir / "analytics.jsonl";
}

}  // namespace

StandInConfig standInConfig(const std::vector<std::string>& adsReady) {
    StandInConfig config;
    if (adsReady.empty()) return config;
    // Naming anything starts from all off, and entries then apply from left to right: "none",
    // "pelican" leaves Pelican on, while "pelican", "none" leaves all three off. The other
    // settings keep their defaults.
    config.pelicanReady = config.harborReady = config.vistaReady = false;
    for (const std::string& entry : adsReady) {
        if (entry == "ready" || entry == "all") {
            config.pelicanReady = config.harborReady = config.vistaReady = true;
        } else if (entry == "none") {
            config.pelicanReady = config.harborReady = config.vistaReady = false;
        } else if (entry == "pelican") {
            config.pelicanReady = true;
        } else if (entry == "harbor") {
            config.harborReady = true;
        } else if (entry == "vista") {
            config.vistaReady = true;
        } else {
            throw std::invalid_argument("--ads: unknown network \"" + entry +
                                        "\" (pelican, harbor, vista, ready, all or none)");
        }
    }
    return config;
}

struct StandIns::Impl {
    std::shared_ptr<Core> core;
    std::unique_ptr<PelicanStandIn> pelican;
    std::unique_ptr<HarborStandIn> harbor;
    std::unique_ptr<VistaStandIn> vista;
    std::unique_ptr<QueuedAnalytics> analytics;
};

StandIns::StandIns(engine::Engine& engine, StandInConfig config) : impl_(std::make_unique<Impl>()) {
    impl_->core = std::make_shared<Core>(Core{&engine, config, {}});
    impl_->pelican = std::make_unique<PelicanStandIn>(impl_->core);
    impl_->harbor = std::make_unique<HarborStandIn>(impl_->core);
    impl_->vista = std::make_unique<VistaStandIn>(impl_->core);
    impl_->analytics = std::make_unique<QueuedAnalytics>(engine, queueFile(engine));

    Services& s = services();
    s.engine = &engine;
    s.pelican = impl_->pelican.get();
    s.harbor = impl_->harbor.get();
    s.vista = impl_->vista.get();
    s.analytics = impl_->analytics.get();
    // A weak reference, so the process-wide record does not prolong the Core's life; once it is
    // gone the hook does nothing.
    s.everyFrame = [core = std::weak_ptr<Core>(impl_->core)] {
        if (auto c = core.lock()) c->everyFrame();
    };
    installPlatformPump(engine);
}

StandIns::~StandIns() {
    // This body runs before impl_ is destroyed, so the waiting work and the published pointers are
    // cleared while the objects they refer to still exist.
    mainThread().discard();
    services() = Services{};
}

const std::filesystem::path& StandIns::analyticsFile() const { return impl_->analytics->file(); }

}  // namespace game::platform
