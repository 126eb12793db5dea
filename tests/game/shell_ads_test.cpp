// The advertising facade on the stand-in networks: once-per-process set-up,
// which advert is shown, rewarded results on the main thread, and what every
// request says about its audience.
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "game/platform/analytics.h"
#include "game/platform/main_thread.h"
#include "game/shell/exhibit_ads.h"
#include "game/shell/splash.h"
#include "game/settings.h"
#include "shell_fixture.h"

namespace {

using game::ExhibitAds;
using shelltest::Launch;
namespace gp = game::platform;

// A bare scene carrying AdvertisementScript, as the splash and the menu do.
struct Ads : Launch {
    // Launch by itself defaults to noneReady(); these tests mostly need adverts to show, so the
    // default here is every network ready.
    explicit Ads(gp::StandInConfig ads = shelltest::allReady()) : Launch(ads) {}
    // The identifiers are set before the step because that first frame starts the script, which
    // hands them to ExhibitAds. Set after it, they would miss the banner and interstitial requests
    // made at start.
    void startScene(int index, const char* banner = "banner-a", const char* interstitial = "inter-a") {
        engine::Scene& s = h.engine().startEmptyScene(index, "Holder");
        auto& script = s.create("Holder").addComponent<game::AdvertisementScript>();
        script.PelicanBannerID = banner;
        script.PelicanInterstitialID = interstitial;
        h.step();
    }
    // Searches all the overlays that are up, so it finds the banner strip, which does not block
    // the game, as well as full-screen cards. Use blocking() to ask whether the game is held.
    bool cardUp(const char* id) {
        for (const auto& o : h.engine().overlays().shown())
            if (o.id == id) return true;
        return false;
    }
    void waitForLoads() { h.stepSeconds(2); }
};

TEST(ExhibitAds, InitialisesOncePerProcessButCopiesIdentifiersEveryTime) {
    Ads a;
    a.startScene(0);
    EXPECT_TRUE(ExhibitAds::Instance().isForemost);
    EXPECT_EQ(a.count("ad", {{"action", "request"}}), 3);  // harbor, banner, interstitial
    EXPECT_EQ(a.count("ad", {{"network", "vista"}, {"action", "initialize"}, {"testMode", false}}), 1);

    // Marks the place before the second scene, so the empty filter below means no advert event of
    // any kind since then: the new identifiers are copied, but nothing is initialised or requested
    // again.
    std::size_t mark = a.h.mark();
    a.startScene(11, "banner-b", "inter-b");
    EXPECT_EQ(ExhibitAds::Instance().intsPelicanBanner, "banner-b");
    EXPECT_EQ(ExhibitAds::Instance().intsPelicanIntstl, "inter-b");
    EXPECT_TRUE(a.h.find("ad", {}, mark).empty());
}

TEST(ExhibitAds, BannerStripComesUpOnceLoaded) {
    Ads a;
    a.startScene(0);
    // Only the starting frame has run, so the banner has been requested but not loaded.
    EXPECT_FALSE(a.cardUp(gp::kPelicanBannerCard));
    a.waitForLoads();
    EXPECT_TRUE(a.cardUp(gp::kPelicanBannerCard));
    EXPECT_FALSE(a.h.engine().overlays().blocking());
}

TEST(ExhibitAds, WhichAdvertThePlayButtonShows) {
    struct Case {
        const char* name;
        // Harbor is not a column: the configuration starts from noneReady(), so it stays unready
        // in every row and cannot be what fills the screen.
        bool pelican, vista;
        const char* card;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {"pelican ready", true, true, gp::kPelicanInterstitialCard},
        {"pelican not ready, vista ready", false, true, gp::kVistaVideoCard},
        {"neither ready", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gp::StandInConfig config = shelltest::noneReady();
        config.pelicanReady = c.pelican;
        config.vistaReady = c.vista;
        // A fresh launch for each row resets the process state. Otherwise the once-per-process
        // set-up would leave the later rows on the first row's networks.
        Ads a(config);
        a.startScene(0);
        a.waitForLoads();
        ExhibitAds::Instance().ShowPelicanInterstitialAd();
        // Checked in both directions: a card in the row means the game is held, and nullptr means
        // it must run on, so a play button with no advert to show never stalls the player.
        EXPECT_EQ(a.h.engine().overlays().blocking(), c.card != nullptr);
        if (c.card) { EXPECT_TRUE(a.cardUp(c.card)); }
    }
}

TEST(ExhibitAds, ShownInterstitialIsNotRequestedAgainSoTheVideoStandsIn) {
    Ads a;
    a.startScene(0);
    a.waitForLoads();
    ExhibitAds::Instance().ShowPelicanInterstitialAd();
    // This press comes in the card's first frames, before its close button works. The one three
    // seconds later takes the card down, and the assertion after it makes sure that the next card
    // seen is a new one.
    a.closeAdvert();
    a.h.stepSeconds(3);
    a.closeAdvert();
    ASSERT_FALSE(a.h.engine().overlays().blocking());
    // Pelican's single interstitial is used up and no new one was requested, so this call ends
    // like the "pelican not ready, vista ready" row above.
    ExhibitAds::Instance().ShowPelicanInterstitialAd();
    EXPECT_TRUE(a.cardUp(gp::kVistaVideoCard));
}

TEST(ExhibitAds, InterstitialCardClosesOnlyAfterItsWaitOfAtMostFiveSeconds) {
    Ads a;
    a.startScene(0);
    a.waitForLoads();
    ExhibitAds::Instance().ShowPelicanInterstitialAd();
    a.closeAdvert();
    EXPECT_TRUE(a.h.engine().overlays().blocking());  // too early
    EXPECT_LE(gp::kInterstitialClosableAfter, 5);
    EXPECT_LE(gp::kVideoClosableAfter, 5);
    // closeAdvert() has already run two frames, one for the press and one for the lift, so after
    // this full wait the card is safely past its limit and not right on it.
    a.h.stepSeconds(gp::kInterstitialClosableAfter);
    a.closeAdvert();
    EXPECT_FALSE(a.h.engine().overlays().blocking());
}

// Every full-screen advert says "close" as it goes, with how long the game stood
// still under it; with nobody at the screen each closes by itself when its close
// button would first work, the rewarded video once it has been watched.
TEST(ExhibitAds, FullScreenAdvertsTraceTheirCloseAndTheirLength) {
    struct Case {
        const char* name;
        // A function and not a result, because the advert must be shown after each launch has
        // reset the process state and loaded its adverts.
        std::function<void()> show;
        const char* network;
        const char* kind;
        double closesItselfAfter;
    };
    const Case cases[] = {
        {"interstitial", [] { ExhibitAds::Instance().ShowPelicanInterstitialAd(); }, "pelican", "interstitial",
         gp::kInterstitialClosableAfter},
        {"harbor", [] { ExhibitAds::Instance().ShowHarborAd(); }, "harbor", "interstitial", gp::kInterstitialClosableAfter},
        {"video", [] { ExhibitAds::Instance().ShowVistaAdvertisement(); }, "vista", "video", gp::kVideoClosableAfter},
        {"rewarded", [] { ExhibitAds::Instance().ShowVistaRewardedAd(); }, "vista", "rewarded", gp::kRewardedLength},
    };
    for (const Case& c : cases) {
        for (bool itself : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (itself ? ", closing by itself" : ", closed by a player at 6 s"));
            gp::StandInConfig config;
            config.cardsCloseThemselves = itself;
            Ads a(config);
            a.startScene(0);
            a.waitForLoads();
            // The game's clock as the card goes up. The close event must carry this same time,
            // since the clock does not advance under a full-screen advert; the length is therefore
            // reported in the event's own fields.
            const double shownAt = a.h.engine().time();
            std::size_t mark = a.h.mark();
            c.show();
            ASSERT_TRUE(a.h.engine().overlays().blocking());
            if (itself) {
                // Stops in the very frame the card goes, so the measured length is the card's own.
                // The 10 s limit only ends a run in which it never closes.
                ASSERT_TRUE(a.h.stepUntil([&] { return !a.h.engine().overlays().blocking(); }, 10));
            } else {
                // Six seconds is past the wait of every kind in the table, so the press that
                // follows is accepted, and the rewarded video counts as watched to its end.
                a.h.stepSeconds(6);
                EXPECT_TRUE(a.h.engine().overlays().blocking()) << "waits for its close button";
                a.closeAdvert();
            }
            auto closes = a.h.find("ad", {{"network", c.network}, {"kind", c.kind}, {"action", "close"}}, mark);
            ASSERT_EQ(closes.size(), 1u);
            // A player's close is taken in the frame after the six seconds: 6 + 1/60 s, or 361
            // frames. With the tolerance of one and a half frames below, 360 to 362 pass.
            const double up = itself ? c.closesItselfAfter : 6 + 1.0 / 60;
            EXPECT_NEAR(closes[0].fields["seconds"].get<double>(), up, 1.5 / 60);
            EXPECT_NEAR(closes[0].fields["frames"].get<double>(), up * 60, 1.5);
            EXPECT_DOUBLE_EQ(closes[0].t, shownAt) << "the game's clock stood still";
            if (std::string(c.kind) == "rewarded") {
                // A rewarded result goes through the main thread's queue, which a frame runs. When
                // the card closed by itself, no frame has followed the close yet, so one is given
                // here.
                a.h.step();
                EXPECT_TRUE(a.h.saw("log", {{"message", "Video completed - Offer a reward to the player"}}, mark));
            }
        }
    }
}

TEST(ExhibitAds, UnsupportedVistaIsSkippedAndTheOthersStillStart) {
    gp::StandInConfig config;
    config.vistaSupported = false;
    Ads a(config);
    a.startScene(0);
    // No filter on the action: an unsupported network must leave no event at all, not even an
    // initialisation.
    EXPECT_FALSE(a.h.saw("ad", {{"network", "vista"}}));
    EXPECT_EQ(a.count("ad", {{"network", "harbor"}, {"action", "request"}}), 1);
    EXPECT_EQ(a.count("ad", {{"network", "pelican"}, {"action", "request"}}), 2);
}

TEST(ExhibitAds, EveryRequestIsChildDirectedWithTheMostGeneralRating) {
    Ads a;
    a.startScene(0);
    // Asks for an interstitial a second time, so that a request made outside the first set-up is
    // checked too.
    ExhibitAds::Instance().InitializePelicanInterstitialAd();
    auto requests = a.h.find("ad", {{"action", "request"}});
    auto inits = a.h.find("ad", {{"action", "initialize"}});
    requests.insert(requests.end(), inits.begin(), inits.end());
    // Three requests at start, one more from the call above and one initialisation make five. The
    // exact count also keeps the loop from passing on an empty list.
    ASSERT_EQ(requests.size(), 5u);
    for (const auto& e : requests) {
        EXPECT_EQ(e.fields["childDirected"], true) << e.toJsonLine();
        EXPECT_EQ(e.fields["maxContentRating"], "G") << e.toJsonLine();
    }
}

TEST(ExhibitAds, RewardedResultsAreLoggedOnTheMainThread) {
    struct Case {
        const char* name;
        double watched;
        const char* level;
        const char* message;
    };
    // The two times lie on either side of the video's length: at 2.5 s the close button already
    // works but the video is unfinished, and at 5.5 s it has been watched.
    const Case cases[] = {
        {"skipped", 2.5, "warning", "Video was skipped - Do NOT reward the player"},
        {"finished", 5.5, "message", "Video completed - Offer a reward to the player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads a;
        a.startScene(0);
        a.waitForLoads();
        ExhibitAds::Instance().ShowVistaRewardedAd();
        a.h.stepSeconds(c.watched);
        // Taken after the watching and before the close, so the message found must have come from
        // closing the card.
        std::size_t mark = a.h.mark();
        a.closeAdvert();
        auto logs = a.h.find("log", {{"level", c.level}, {"message", c.message}}, mark);
        EXPECT_EQ(logs.size(), 1u);
        // An empty queue shows that the result has been run and that no second one is waiting to
        // be logged later.
        EXPECT_EQ(gp::mainThread().pending(), 0u);
    }
}

TEST(ExhibitAds, ResultFromAnotherThreadWaitsForTheNextFrame) {
    Ads a;
    a.startScene(0);
    std::thread network([] { gp::mainThread().post([] { ExhibitAds::Instance().HandleShowResult(0); }); });
    // Joining first guarantees that the result is already queued, so the missing log line below is
    // due to the queue waiting for a frame and not to a slow thread.
    network.join();
    EXPECT_FALSE(a.h.saw("log", {{"message", "Video failed to show"}}));
    a.h.step();
    EXPECT_TRUE(a.h.saw("log", {{"level", "error"}, {"message", "Video failed to show"}}));
    std::size_t mark = a.h.mark();
    // Called directly on the main thread, without the queue, so no step is needed before looking:
    // a message would be there at once.
    ExhibitAds::Instance().HandleShowResult(7);  // not a result value: ignored
    EXPECT_TRUE(a.h.find("log", {}, mark).empty());
}

TEST(ExhibitAds, LogsNoIdentifier) {
    Ads a;
    // Both identifiers contain the same word, so one search of each event line catches either of
    // them.
    a.startScene(0, "unit-banner-secret", "unit-inter-secret");
    a.waitForLoads();
    auto& script = *a.h.object("Holder").getComponent<game::AdvertisementScript>();
    script.ShowPelicanInterstitialAd();
    script.ShowHarborAds();
    std::vector<std::string> messages;
    for (const auto& e : a.h.eventsOfType("log")) messages.push_back(e.fields["message"]);
    // The whole list is compared, so an extra message fails the test as surely as a missing or
    // reordered one.
    EXPECT_EQ(messages, (std::vector<std::string>{"Show Pelican Interstitial Called!", "Show Harbor Called!"}));
    // Goes through events of every type, since an identifier could slip into an advert event's
    // fields as easily as into a log message.
    for (const auto& e : a.h.events()) {
        std::string line = e.toJsonLine();
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(game::gameSettings(a.h.engine().settings()).vistaGameId), std::string::npos) << line;
    }
}

TEST(ExhibitAds, WithoutNetworksEveryOperationIsQuiet) {
    game::resetProcessState();
    ExhibitAds& ads = ExhibitAds::Instance();
    ads.InitializeAllAds();
    ads.ShowPelicanInterstitialAd();
    ads.ShowHarborAd();
    ads.ShowVistaRewardedAd();
    // There is no banner object to act on here, so both banner calls must cope with a null
    // pointer.
    ads.RevealPelicanBanner();
    ads.ConcealPelicanBanner();
    EXPECT_EQ(ads.banner, nullptr);
    EXPECT_EQ(ads.interstitial, nullptr);
}

TEST(StandIns, AdsOptionPicksTheReadyNetworks) {
    struct Case {
        std::vector<std::string> list;
        bool pelican, harbor, vista;
    };
    const Case cases[] = {
        {{}, true, true, true},
        {{"ready"}, true, true, true},
        {{"none"}, false, false, false},
        {{"vista"}, false, false, true},
        {{"pelican", "harbor"}, true, true, false},
    };
    for (const Case& c : cases) {
        // An empty list means the same as "ready". Once networks are named, those left out are not
        // ready: {"pelican", "harbor"} leaves vista off.
        gp::StandInConfig config = gp::standInConfig(c.list);
        EXPECT_EQ(config.pelicanReady, c.pelican);
        EXPECT_EQ(config.harborReady, c.harbor);
        EXPECT_EQ(config.vistaReady, c.vista);
    }
    // A misspelt network is refused, since ignoring it would silently run with the wrong adverts.
    EXPECT_THROW(gp::standInConfig({"pelcan"}), std::invalid_argument);
}

TEST(StandIns, AnalyticsQueuesProgressionLinesBesideTheStore) {
    // The process number keeps test runs going on at the same time out of each other's files; the
    // removal that follows clears a leftover directory under the same number.
    auto dir = std::filesystem::temp_directory_path() / ("jf-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    headless::HarnessConfig config = Launch::withGame();
    config.storeFile = dir / "store.json";
    {
        // The launch lives in its own block so that it has ended before the file is read back.
        Launch run(shelltest::noneReady(), config);
        EXPECT_EQ(run.standIns.analyticsFile(), dir / "analytics.jsonl");
        gp::analytics().initialize();
        gp::analytics().addProgressionEvent(gp::ProgressionStatus::Start, "game");
        gp::analytics().addProgressionEvent(gp::ProgressionStatus::Complete, "game", 1);
        EXPECT_EQ(run.count("analytics", {{"action", "progression"}}), 2);
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::string first, second;
    // One JSON object to a line. The first line is already the "start" progression, so
    // initialize() queues none of its own.
    std::getline(in, first);
    std::getline(in, second);
    auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["status"], "start");
    EXPECT_EQ(a["progression"], "game");
    // The first event was sent without a score, and the field is left out altogether instead of
    // being written as zero.
    EXPECT_FALSE(a.contains("score"));
    EXPECT_EQ(b["status"], "complete");
    EXPECT_EQ(b["score"], 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
