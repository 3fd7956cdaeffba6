#include "nowplaying/ChromeTabs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nowplaying/ReplyText.h"

namespace sunpane::chrome_tabs {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Tab tabAt(const std::string& url, const std::string& title = "Title") {
    const auto tabs = parse("1|||1|||0|||5|||" + url + "|||" + title);
    return tabs.empty() ? Tab{} : tabs.front();
}

TEST(ChromeTabsTest, ReadsTheLinesOfAScanAndSkipsOthers) {
    EXPECT_THAT(parse("1|||2|||1|||77|||https://www.vimeo.com/1|||A film\n"
                      "\n"
                      "1|||3|||0|||78|||https://x.org/\n"              // five parts
                      "x|||3|||0|||78|||https://x.org/|||No window\n"  // not decimal
                      "1|||3.5|||0|||78|||https://x.org/|||No tab\n"
                      "1|||3|||0|||0x4e|||https://x.org/|||No id\n"
                      "1|||3|||0||| 78|||https://x.org/|||No id\n"
                      "1|||3|||0|||99999999999999999999|||https://x.org/|||No id\n"
                      "2|||1|||yes|||-9|||about:blank||||||more"),
                ElementsAre(Tab{1, 2, true, 77, "https://www.vimeo.com/1", "A film", "vimeo.com"},
                            Tab{2, 1, false, -9, "about:blank", "", ""}));
    EXPECT_THAT(parse(""), IsEmpty());
}

TEST(ChromeTabsTest, TakesTheHostOutOfAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.twitch.tv/someone", "twitch.tv"},
        {"https://www.www.nts.live", "nts.live"},
        {"https://awww.b.www.c/", "ab.c"},
        {"https://user:secret@vimeo.com:8443?x#y", "vimeo.com"},
        {"https://evil.example#@vimeo.com", "evil.example"},
        {"https://evil.example\\@vimeo.com", "evil.example"},
        {"app://a&b=vimeo.com/", ""},
        {"app://a b.vimeo.com/", ""},
        {"about:blank", ""},
        {"file:///home/a.mp3", ""},
        {"", ""},
    };
    for (const auto& [url, host] : cases) {
        EXPECT_EQ(tabAt(url).host, host) << url;
    }
}

TEST(ChromeTabsTest, KnowsMediaPages) {
    for (const char* url :
         {"https://untitled.stream/x", "https://soundcloud.com/a", "https://some.bandcamp.com/album/x",
          "https://open.spotify.com/", "https://music.youtube.com/", "https://www.mixcloud.com/", "https://tidal.com/",
          "https://listen.tidal.com/", "https://www.deezer.com/", "https://www.nts.live/1", "https://www.twitch.tv/a",
          "https://vimeo.com/1", "https://www.youtube.com/watch?v=1", "https://m.youtube.com/watch"}) {
        EXPECT_TRUE(isMedia(tabAt(url))) << url;
    }
    for (const char* url : {"https://www.youtube.com/", "https://www.youtube.com/feed", "https://spotify.com/",
                            "https://vimeo.com.example/", "https://example.com/vimeo.com", "about:blank"}) {
        EXPECT_FALSE(isMedia(tabAt(url))) << url;
    }
}

TEST(ChromeTabsTest, PicksTheTabThatMostLikelyPlays) {
    const std::string article = "|||https://news.example/|||Article\n";
    const std::string music = "|||https://soundcloud.com/a|||Song\n";
    const std::string film = "|||https://vimeo.com/1|||Film\n";
    const std::string video = "|||https://www.youtube.com/watch?v=a|||Video\n";
    const struct {
        const char* what;
        std::string scan;
        std::int64_t picked;
    } cases[] = {
        {"the shown media tab before a video", "1|||1|||0|||10" + video + "1|||2|||1|||11" + music, 11},
        {"a video in the back before a music tab",
         "1|||1|||1|||10" + article + "1|||2|||0|||11" + music + "2|||1|||1|||12" + video, 12},
        {"the first of two videos", "1|||1|||1|||10" + article + "1|||2|||0|||11" + video + "2|||1|||1|||12" + video,
         11},
        {"the first media tab", "1|||1|||1|||10" + article + "1|||2|||0|||11" + film + "2|||1|||1|||12" + music, 11},
        {"what window 2 shows is nothing special", "2|||1|||1|||10" + music + "2|||2|||0|||11" + video, 11},
        {"no media", "1|||1|||1|||10" + article, 0},
    };
    for (const auto& [what, scan, picked] : cases) {
        const auto tabs = parse(scan);
        const Tab* tab = pick(tabs);
        EXPECT_EQ(tab == nullptr ? 0 : tab->id, picked) << what;
    }
}

TEST(ChromeTabsTest, MakesATrackOfAVideo) {
    EXPECT_EQ(trackOf(parse("2|||3|||0|||9|||https://www.youtube.com/watch?t=1&v=dQ_w-4&x|||Song - YouTube").at(0)),
              (Track{"Song", "YouTube", true, "https://i.ytimg.com/vi/dQ_w-4/hqdefault.jpg", Player::youtube, 2, 3, 9,
                     "https://www.youtube.com/watch?t=1&v=dQ_w-4&x"}));
    const std::pair<const char*, const char*> titles[] = {{"Song", "Song"},
                                                          {" - YouTube", ""},
                                                          {"YouTube", "YouTube"},
                                                          {"A - YouTube - YouTube", "A - YouTube"},
                                                          {"A - YouTube Music", "A - YouTube Music"},
                                                          {"A - YouTube ", "A - YouTube "}};
    for (const auto& [title, shown] : titles) {
        EXPECT_EQ(trackOf(tabAt("https://www.youtube.com/watch", title)).title, shown);
    }
    for (const char* query : {"", "?", "?x=v=1", "?v", "?v=", "?v=..%2F..%2Fx", "?v=../../x", "?v=a b", "#?v=abc",
                              "?list=1#v=abc", "?V=abc"}) {
        EXPECT_EQ(trackOf(tabAt(std::string("https://www.youtube.com/watch") + query)).artworkURL, std::nullopt)
            << query;
    }
}

TEST(ChromeTabsTest, MakesATrackOfAnotherPage) {
    const Track track = trackOf(tabAt("https://www.nts.live/1", "NTS - YouTube"));
    EXPECT_EQ(track.title, "NTS - YouTube");
    EXPECT_EQ(track.artist, "nts.live");
    EXPECT_EQ(track.artworkURL, "https://www.google.com/s2/favicons?domain=nts.live&sz=128");
}

TEST(ChromeTabsTest, BoundsWhatPagesSay) {
    std::string title = "x";
    while (title.size() < maximumReplyText + 10)
        title += "ü";
    const Tab tab = tabAt("https://vimeo.com/", title);
    EXPECT_EQ(tab.title.size(), maximumReplyText - 1) << "whole code points only";
    EXPECT_EQ(tab.title, title.substr(0, maximumReplyText - 1));
    const std::string prefix = "https://vimeo.com/";
    const std::string longest = prefix + std::string(maximumAddress - prefix.size(), 'a');
    EXPECT_EQ(tabAt(longest).id, 5);
    EXPECT_EQ(tabAt(longest + "a").id, 0);
    std::string scan;
    for (std::size_t i = 0; i <= maximumTabs; ++i)
        scan += "1|||1|||0|||5|||https://vimeo.com/|||t\n";
    EXPECT_EQ(parse(scan).size(), maximumTabs);
}

}  // namespace
}  // namespace sunpane::chrome_tabs
