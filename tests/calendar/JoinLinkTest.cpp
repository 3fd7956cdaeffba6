#include "calendar/JoinLink.h"

#include <gtest/gtest.h>

namespace sunpane {
namespace {

TEST(JoinLink, FindsTheFirstLinkToAMeetingServiceInText) {
    struct Case {
        std::string text;
        std::string link;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"no link: http://zoom.us/j/1, zoom.us/j/1", ""},
        {"https://zoom.us/j/1?pwd=a#b", "https://zoom.us/j/1?pwd=a#b"},
        {"https://meet.google.com/abc", "https://meet.google.com/abc"},
        {"https://teams.microsoft.com/l/x%20y", "https://teams.microsoft.com/l/x%20y"},
        {"https://teams.live.com/meet/1", "https://teams.live.com/meet/1"},
        {"https://acme.webex.com/meet/jo", "https://acme.webex.com/meet/jo"},
        {"https://whereby.com/room", "https://whereby.com/room"},
        {"https://meet.jit.si/Room", "https://meet.jit.si/Room"},
        {"https://google.com https://jit.si https://microsoft.com", ""},
        {"see https://docs.example/a then https://us02web.zoom.us/j/2 and https://zoom.us/j/3",
         "https://us02web.zoom.us/j/2"},
        // Where a link ends.
        {"(https://zoom.us/j/1)", "https://zoom.us/j/1"},
        {"[https://zoom.us/j/1]", "https://zoom.us/j/1"},
        {"<https://zoom.us/j/1>", "https://zoom.us/j/1"},
        {"href=\"https://zoom.us/j/1\"", "https://zoom.us/j/1"},
        {"'https://zoom.us/j/1'", "https://zoom.us/j/1"},
        {"https://zoom.us/j/1\r\nnext", "https://zoom.us/j/1"},
        {"https://zoom.us/j/1\u00A0next", "https://zoom.us/j/1"},
        {"https://zoom.us/j/1\u2028next", "https://zoom.us/j/1"},
        {"https://zoom.us/j/ü,ok", "https://zoom.us/j/ü,ok"},
        {"https://zoom.us/j/1.", "https://zoom.us/j/1."},
        {"https://zoom.us/j/1\u200B", "https://zoom.us/j/1"},
        {"https://zoom.us\u200B\uFEFF\U000E0041 next", "https://zoom.us"},
        {"https://zoom.us/j/ü\u2060", "https://zoom.us/j/ü"},
        // What has to be escaped and is not.
        {"https://teams.microsoft.com/l/a|b?context={`Tid`:^1}\\[2]",
         "https://teams.microsoft.com/l/a%7Cb?context=%7B%60Tid%60:%5E1%7D%5C%5B2"},
        {"https://zoom.us/j/1%7C|#a|b", "https://zoom.us/j/1%7C%7C#a%7Cb"},
        {"xhttps://zoom.us", "https://zoom.us"},
        {"https://<https://zoom.us", "https://zoom.us"},
        // One link, to a host named "https".
        {"https://https://zoom.us/j/1", ""},
        {"::https:/ :https://zoom.us", "https://zoom.us"},
        {"HTTPS://zoom.us https://Zoom.us", ""},
    };
    for (const auto& [text, link] : cases)
        EXPECT_EQ(joinURL(std::string_view(text)).value_or(""), link) << text;
}

TEST(JoinLink, IsNotFooledByHostsThatOnlyLookLikeAService) {
    for (const char* link : {
             "https://zoom.us@evil.example/",
             "https://zoom.us:443@evil.example/",
             "https://evil.example/https://zoom.us",
             "https://evil.example?zoom.us",
             "https://evil.example#.zoom.us",
             "https://evil.example\\.zoom.us/",
             "https://evil.example\\@zoom.us/",
             "https://a@evil.example@zoom.us/",
             "https://notzoom.us/j/1",
             "https://zoom.us.evil.example/",
             "https://zoom.us./j/1",
             "https://zoom%2Eus/j/1",
             "https://evil.example%2F.zoom.us/",
             "https://evil.c\u2100.zoom.us/",
             "https://\uFF5A\uFF4F\uFF4F\uFF4D.us/",
             "https://zoom.us:port/",
             "https://zoom.us:99999/",
             "https://zoom.us/%",
             "https://zoom.us/%4",
             "https://zoom.us/%zz",
             "https://zoom.us\\@evil.example/",
             "https://zoom.us|evil.example/",
             "https://zoom.us{/",
             "https://evil.example\u200B.zoom.us/",
             "https:///zoom.us/",
             "https://[zoom.us",
             "https://\x01zoom.us/",
             "https://zoom.us/\u009B31m",
             "https://zoom.us/\u202Egpj",
             "https://zoom.us/j/1\u200B2",
             "https://zoom.us/j/1\u009B\u200B",
             "https://zoom.us/\u202Egpj\u200B",
             "https://zoom.us/\u2066a",
             "https://zoom.us/\U000E0041a",
         }) {
        EXPECT_EQ(joinURL(std::string_view(link)), std::nullopt) << link;
    }
    for (const char* link :
         {"https://zoom.us:8443/j/1", "https://a.b.zoom.us", "https://jo@zoom.us/", "https://zoom.us:/"})
        EXPECT_EQ(joinURL(std::string_view(link)), link);
}

TEST(JoinLink, LooksAtTheURLThenTheLocationThenTheNotes) {
    CalendarEvent event;
    EXPECT_EQ(joinURL(event), std::nullopt);
    event.notes = "https://zoom.us/j/3";
    EXPECT_EQ(joinURL(event), "https://zoom.us/j/3");
    event.location = "Room 4, https://zoom.us/j/2";
    EXPECT_EQ(joinURL(event), "https://zoom.us/j/2");
    event.url = "https://example.org/calendar";
    EXPECT_EQ(joinURL(event), "https://zoom.us/j/2");
    event.url = "https://zoom.us/j/1";
    EXPECT_EQ(joinURL(event), "https://zoom.us/j/1");
}

TEST(JoinLink, SurvivesHostileSizes) {
    const std::string longLink = "https://zoom.us/" + std::string(maximumLinkBytes, 'a');
    EXPECT_EQ(joinURL(std::string_view(longLink + " https://zoom.us/j/2")), "https://zoom.us/j/2");
    // Escaping must not lengthen one past the bound.
    const std::string growing = "https://zoom.us/" + std::string(maximumLinkBytes / 2, '|');
    EXPECT_EQ(joinURL(std::string_view(growing)), std::nullopt);
    std::string prefixes;
    while (prefixes.size() < 1 << 20)
        prefixes += "https://";
    EXPECT_EQ(joinURL(std::string_view(prefixes)), std::nullopt);
}

TEST(JoinLink, KnowsAddressesOfTheWeb) {
    for (const char* address : {"https://zoom.us/j/1", "http://example.org", "https://example.org:1/a?b#c"})
        EXPECT_TRUE(isWebAddress(address)) << address;
    for (const char* other :
         {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "zoom.us", " https://zoom.us",
          "https://zoom.us/a b", "https://zoom.us\n", "https://zoom.us/\u009B", "http://example.org/\u202Ea"}) {
        EXPECT_FALSE(isWebAddress(other)) << other;
    }
}

}  // namespace
}  // namespace sunpane
